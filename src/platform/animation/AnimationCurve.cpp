/*
 * Stores keys as parallel arrays of times and values and computes the value at a given time.
 * Sampling clamps outside the keys, finds the enclosing segment by binary search, and then holds,
 * blends or eases according to the interpolation and the kind of value. Key accepts times in any
 * order, but the search and the divisions need strictly rising ones, so Validate should pass
 * before Sample is used.
 */
#include "platform/animation/AnimationCurve.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Math.h"

namespace daub {

std::string_view ToString(Interpolation interpolation) {
    switch (interpolation) {
        case Interpolation::Step:
            return "step";
        case Interpolation::Linear:
            return "linear";
        case Interpolation::Smooth:
            return "smooth";
    }
    return "?";
}

AnimationCurve& AnimationCurve::Key(float time, const AnimValue& value) {
    AnimValue stored = value;
    // Rotations are stored at unit length, so sampling can interpolate them without normalising
    // the keys each time.
    if (_kind == AnimValueKind::Quaternion)
        stored = AnimValue::Of(Quat::Normalize(value.AsQuaternion()));
    _times.push_back(time);
    _values.push_back(stored);
    return *this;
}

AnimValue AnimationCurve::Sample(float time) const {
    if (_times.empty())
        return {};
    // Written as a negation so that a NaN time also ends here, at the first value, and does not
    // reach the search.
    if (!(time > _times.front()))
        return _values.front();
    if (time >= _times.back())
        return _values.back();
    // The segment [i, i + 1] holds `time`.
    const std::size_t i =
        static_cast<std::size_t>(std::upper_bound(_times.begin(), _times.end(), time) - _times.begin()) - 1;
    // A bool has nothing between its two values, so it steps whatever interpolation is set.
    if (_interpolation == Interpolation::Step || _kind == AnimValueKind::Bool)
        return _values[i];
    const float u = (time - _times[i]) / (_times[i + 1] - _times[i]);
    const AnimValue& a = _values[i];
    const AnimValue& b = _values[i + 1];
    if (_kind == AnimValueKind::Quaternion) {
        const Quaternion qa = a.AsQuaternion();
        const Quaternion qb = b.AsQuaternion();
        return AnimValue::Of(_interpolation == Interpolation::Smooth ? Quat::SlerpUnclamped(qa, qb, u)
                                                                     : Quat::LerpUnclamped(qa, qb, u));
    }
    if (_interpolation == Interpolation::Smooth)
        return Smooth(i, u);
    return Blend(_kind, a, b, u);
}

AnimValue AnimationCurve::Smooth(std::size_t i, float u) const {
    // Cubic Hermite with Catmull-Rom slopes inside and flat slopes at the ends.
    const std::size_t last = _times.size() - 1;
    // Slopes are per second while u runs from 0 to 1 across the segment, so they are scaled by dt
    // below.
    const float dt = _times[i + 1] - _times[i];
    const float u2 = u * u;
    const float u3 = u2 * u;
    const float h00 = 2.0f * u3 - 3.0f * u2 + 1.0f;
    const float h10 = u3 - 2.0f * u2 + u;
    const float h01 = -2.0f * u3 + 3.0f * u2;
    const float h11 = u3 - u2;
    AnimValue out;
    for (int c = 0; c < 4; ++c) {
        auto slope = [&](std::size_t k) {
            // The end keys have a neighbour on one side only, so this test also keeps k - 1 and k
            // + 1 inside the arrays.
            if (k == 0 || k == last)
                return 0.0f;
            return (_values[k + 1].v[c] - _values[k - 1].v[c]) / (_times[k + 1] - _times[k - 1]);
        };
        // With values 0, 1, 4 at times 0, 1, 2, the slope at the middle key is (4 - 0) / 2 = 2. At
        // time 0.5 the weights are 0.5, 0.125, 0.5 and -0.125, giving 0.5 * 1 - 0.125 * 2 = 0.25.
        out.v[c] =
            h00 * _values[i].v[c] + h10 * dt * slope(i) + h01 * _values[i + 1].v[c] + h11 * dt * slope(i + 1);
    }
    return out;
}

bool AnimationCurve::Validate(std::string& error) const {
    if (_times.empty()) {
        error = "a curve needs at least one key";
        return false;
    }
    const int components = ComponentCount(_kind);
    for (std::size_t i = 0; i < _times.size(); ++i) {
        if (!std::isfinite(_times[i])) {
            error = "key " + std::to_string(i) + " has a time that is not a finite number";
            return false;
        }
        // Equal times are rejected too: they would make a segment of zero length, by which Sample
        // and Smooth divide.
        if (i > 0 && !(_times[i] > _times[i - 1])) {
            error = "key " + std::to_string(i) + " is not later than the key before it";
            return false;
        }
        // Only the components that the kind uses are checked.
        for (int c = 0; c < components; ++c)
            if (!std::isfinite(_values[i].v[c])) {
                error = "key " + std::to_string(i) + " has a value that is not finite";
                return false;
            }
    }
    return true;
}

}  // namespace daub
