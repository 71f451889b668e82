#pragma once
// A curve of keys over time. Step holds each key until the next; linear interpolates (rotations
// along the shorter arc, normalised); smooth eases numbers and vectors through the keys with
// continuous speed (flat at the first and last key) and turns rotations spherically.
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimationValue.h"

namespace daub {

enum class Interpolation : std::uint8_t { Step, Linear, Smooth };

std::string_view ToString(Interpolation interpolation);

class AnimationCurve {
public:
    AnimationCurve() = default;
    AnimationCurve(AnimValueKind kind, Interpolation interpolation)
        : _kind(kind), _interpolation(interpolation) {}

    AnimValueKind Kind() const { return _kind; }
    Interpolation GetInterpolation() const { return _interpolation; }
    void SetInterpolation(Interpolation interpolation) { _interpolation = interpolation; }

    // Keys must come in increasing time order; Validate says when they do not.
    AnimationCurve& Key(float time, const AnimValue& value);
    AnimationCurve& Key(float time, float value) { return Key(time, AnimValue::Of(value)); }
    AnimationCurve& Key(float time, const Vector2& value) { return Key(time, AnimValue::Of(value)); }
    AnimationCurve& Key(float time, const Vector3& value) { return Key(time, AnimValue::Of(value)); }
    AnimationCurve& Key(float time, const Quaternion& value) { return Key(time, AnimValue::Of(value)); }
    AnimationCurve& Key(float time, const Color& value) { return Key(time, AnimValue::Of(value)); }
    AnimationCurve& KeyBool(float time, bool value) { return Key(time, AnimValue::OfBool(value)); }

    std::size_t KeyCount() const { return _times.size(); }
    float KeyTime(std::size_t i) const { return _times[i]; }
    const AnimValue& KeyValue(std::size_t i) const { return _values[i]; }
    float EndTime() const { return _times.empty() ? 0.0f : _times.back(); }

    // Before the first key: the first value; after the last: the last value.
    AnimValue Sample(float time) const;

    // At least one key, finite times in strictly increasing order, finite values.
    bool Validate(std::string& error) const;

private:
    AnimValue Smooth(std::size_t i, float u) const;

    AnimValueKind _kind = AnimValueKind::Float;
    Interpolation _interpolation = Interpolation::Linear;
    std::vector<float> _times;
    std::vector<AnimValue> _values;
};

}  // namespace daub
