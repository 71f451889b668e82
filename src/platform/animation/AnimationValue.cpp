/*
 * Names the kinds of animated value, counts the floats each one uses and mixes two values of the
 * same kind. Blend does not clamp the weight, so numbers and vectors extrapolate outside 0..1.
 */
#include "platform/animation/AnimationValue.h"

#include "platform/math/Math.h"

namespace daub {

std::string_view ToString(AnimValueKind kind) {
    switch (kind) {
        case AnimValueKind::Float:
            return "float";
        case AnimValueKind::Vector2:
            return "vector2";
        case AnimValueKind::Vector3:
            return "vector3";
        case AnimValueKind::Vector4:
            return "vector4";
        case AnimValueKind::Quaternion:
            return "rotation";
        case AnimValueKind::Bool:
            return "bool";
    }
    return "?";
}

int ComponentCount(AnimValueKind kind) {
    switch (kind) {
        case AnimValueKind::Float:
        case AnimValueKind::Bool:
            return 1;
        case AnimValueKind::Vector2:
            return 2;
        case AnimValueKind::Vector3:
            return 3;
        case AnimValueKind::Vector4:
        case AnimValueKind::Quaternion:
            return 4;
    }
    return 4;
}

AnimValue Blend(AnimValueKind kind, const AnimValue& a, const AnimValue& b, float weight) {
    if (kind == AnimValueKind::Quaternion)
        return AnimValue::Of(Quat::SlerpUnclamped(a.AsQuaternion(), b.AsQuaternion(), weight));
    // A flag has no middle: a weight of 0.49 returns `a`, and exactly 0.5 already returns `b`.
    if (kind == AnimValueKind::Bool)
        return weight < 0.5f ? a : b;
    AnimValue out;
    // Mixes all four floats whatever the kind; those that are zero in both inputs stay zero. Going
    // from 2 to 6 at weight 0.25 gives 3.
    for (int i = 0; i < 4; ++i)
        out.v[i] = a.v[i] + (b.v[i] - a.v[i]) * weight;
    return out;
}

}  // namespace daub
