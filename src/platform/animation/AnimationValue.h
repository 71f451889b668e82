#pragma once
// The value an animation curve carries: up to four floats, read as a number, a vector, a
// rotation, a colour or a flag. Rotations are stored as (x, y, z, w).
#include <cstdint>
#include <string_view>

#include "platform/math/Color.h"
#include "platform/math/Types.h"

namespace daub {

// gcc 12 takes scoped enumerators for shadows of the types of the same name.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
enum class AnimValueKind : std::uint8_t { Float, Vector2, Vector3, Vector4, Quaternion, Bool };
#pragma GCC diagnostic pop

std::string_view ToString(AnimValueKind kind);
int ComponentCount(AnimValueKind kind);

struct AnimValue {
    float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};

    static AnimValue Of(float f) { return {{f, 0.0f, 0.0f, 0.0f}}; }
    static AnimValue Of(const Vector2& p) { return {{p.x, p.y, 0.0f, 0.0f}}; }
    static AnimValue Of(const Vector3& p) { return {{p.x, p.y, p.z, 0.0f}}; }
    static AnimValue Of(const Vector4& p) { return {{p.x, p.y, p.z, p.w}}; }
    static AnimValue Of(const Quaternion& q) { return {{q.x, q.y, q.z, q.w}}; }
    static AnimValue Of(const Color& c) { return {{c.r, c.g, c.b, c.a}}; }
    static AnimValue OfBool(bool b) { return {{b ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f}}; }

    float AsFloat() const { return v[0]; }
    Vector2 AsVector2() const { return {v[0], v[1]}; }
    Vector3 AsVector3() const { return {v[0], v[1], v[2]}; }
    Vector4 AsVector4() const { return {v[0], v[1], v[2], v[3]}; }
    Quaternion AsQuaternion() const { return Quaternion(v[3], v[0], v[1], v[2]); }
    Color AsColor() const { return {v[0], v[1], v[2], v[3]}; }
    bool AsBool() const { return v[0] >= 0.5f; }
};

// Linear for numbers, vectors and colours, spherical for rotations; a flag switches halfway.
AnimValue Blend(AnimValueKind kind, const AnimValue& a, const AnimValue& b, float weight);

}  // namespace daub
