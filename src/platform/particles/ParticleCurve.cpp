/*
 * Piecewise-linear curve over a normalised 0..1 axis. SetKeys clamps and sorts the keys, and
 * Evaluate relies on that order to find the segment around `t` and blend its two ends.
 */
#include <algorithm>
#include <cmath>

#include "platform/math/Math.h"
#include "platform/particles/ParticleTypes.h"

namespace daub {

ParticleCurve::ParticleCurve(std::vector<ParticleCurveKey> keys, float multiplier) : _multiplier(multiplier) {
    SetKeys(std::move(keys));
}

void ParticleCurve::SetKeys(std::vector<ParticleCurveKey> keys) {
    for (auto& k : keys)
        k.time = std::isnan(k.time) ? 0.0f : Mathf::Clamp01(k.time);
    // Keys of equal time keep their given order, which makes a step: at that exact time the first
    // of them counts, just after it the last.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const ParticleCurveKey& a, const ParticleCurveKey& b) { return a.time < b.time; });
    _keys = std::move(keys);
}

float ParticleCurve::Evaluate(float t) const {
    if (_keys.empty())
        return _multiplier;
    t = std::isnan(t) ? 0.0f : Mathf::Clamp01(t);
    const auto next =
        std::find_if(_keys.begin(), _keys.end(), [t](const ParticleCurveKey& k) { return k.time >= t; });
    if (next == _keys.end())
        return _keys.back().value * _multiplier;
    if (next == _keys.begin())
        return next->value * _multiplier;
    // Keys (0, 0) and (0.5, 2) at t = 0.25 give f = 0.5, hence 1 before the multiplier.
    const ParticleCurveKey& prev = *(next - 1);
    // prev.time < t <= next->time, so the span is positive.
    const float f = (t - prev.time) / (next->time - prev.time);
    return Mathf::LerpUnclamped(prev.value, next->value, f) * _multiplier;
}

}  // namespace daub
