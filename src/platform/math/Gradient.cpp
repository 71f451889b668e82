/*
 * Stores colour and alpha keys in time order and samples them at a given time. SetKeys checks the
 * counts, then AssignKeys copies, clamps and sorts, which establishes the order that Evaluate
 * depends on. Evaluate runs the same key search once for colour and once for alpha, then joins the
 * results.
 */
#include "platform/math/Gradient.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Math.h"

namespace daub {

namespace {

// Clamp01 would let NaN through, and a NaN time would break both the ordering in the sort and the
// key search.
float ClampTime(float t) {
    return std::isnan(t) ? 0.0f : Mathf::Clamp01(t);
}

// Times are clamped before sorting because clamping can create ties. The stable sort leaves tied
// keys in the caller's order, which decides the colours on either side of a hard step.
template <typename Key>
void SortedClamped(std::vector<Key>& keys) {
    for (Key& k : keys)
        k.time = ClampTime(k.time);
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

// Evaluates keys with `value(key)` at t; keys are sorted and non-empty.
template <typename Key, typename Value, typename Mix>
auto EvaluateKeys(const std::vector<Key>& keys, float t, GradientMode mode, Value value, Mix mix) {
    const auto next = std::find_if(keys.begin(), keys.end(), [t](const Key& k) { return k.time >= t; });
    if (next == keys.end())
        return value(keys.back());
    // At or before the first key its value holds. In Fixed mode with keys at 0.25 and 0.75, t =
    // 0.5 takes the 0.75 key.
    if (next == keys.begin() || mode == GradientMode::Fixed)
        return value(*next);
    const Key& prev = *(next - 1);
    // prev.time < t <= next->time, so the span is positive.
    const float f = (t - prev.time) / (next->time - prev.time);
    return mix(value(prev), value(*next), f);
}

}  // namespace

Gradient::Gradient()
    : _colorKeys{{Color::White(), 0.0f}, {Color::White(), 1.0f}}, _alphaKeys{{1.0f, 0.0f}, {1.0f, 1.0f}} {}

void Gradient::AssignKeys(const std::vector<GradientColorKey>& colorKeys,
                          const std::vector<GradientAlphaKey>& alphaKeys) {
    _colorKeys = colorKeys;
    _alphaKeys = alphaKeys;
    SortedClamped(_colorKeys);
    SortedClamped(_alphaKeys);
}

Color Gradient::Evaluate(float t) const {
    t = ClampTime(t);
    Color out = Color::White();
    if (!_colorKeys.empty()) {
        out = EvaluateKeys(
            _colorKeys, t, _mode, [](const GradientColorKey& k) { return k.color; },
            [](const Color& a, const Color& b, float f) { return Color::LerpUnclamped(a, b, f); });
    }
    // Discards the alpha that came from the colour keys.
    out.a = 1.0f;
    if (!_alphaKeys.empty()) {
        out.a = EvaluateKeys(
            _alphaKeys, t, _mode, [](const GradientAlphaKey& k) { return k.alpha; },
            [](float a, float b, float f) { return Mathf::LerpUnclamped(a, b, f); });
    }
    return out;
}

bool Gradient::SetKeys(const std::vector<GradientColorKey>& colorKeys,
                       const std::vector<GradientAlphaKey>& alphaKeys, std::string* error) {
    // Both counts are tested before either list changes, so a refusal cannot leave half an update.
    if (colorKeys.size() > kMaxKeys || alphaKeys.size() > kMaxKeys) {
        if (error)
            *error = "at most " + std::to_string(kMaxKeys) + " colour keys and " + std::to_string(kMaxKeys) +
                     " alpha keys are allowed, got " + std::to_string(colorKeys.size()) +
                     " colour keys and " + std::to_string(alphaKeys.size()) + " alpha keys";
        return false;
    }
    AssignKeys(colorKeys, alphaKeys);
    return true;
}

}  // namespace daub
