#pragma once
// Colour over 0..1 from up to 8 colour keys and 8 alpha keys, evaluated independently.
#include <cstddef>
#include <string>
#include <vector>

#include <string>
#include "platform/math/Color.h"

namespace daub {

struct GradientColorKey {
    Color color;  // alpha ignored
    float time = 0.0f;
    friend bool operator==(const GradientColorKey&, const GradientColorKey&) = default;
};

struct GradientAlphaKey {
    float alpha = 1.0f;
    float time = 0.0f;
    friend bool operator==(const GradientAlphaKey&, const GradientAlphaKey&) = default;
};

enum class GradientMode {
    Blend,  // linear between neighbouring keys
    Fixed,  // the key at or after t
};

class Gradient {
public:
    static constexpr std::size_t kMaxKeys = 8;

    // White to white, alpha 1 to 1.
    Gradient();

    // Keys are sorted by time, times clamped to 0..1. More than kMaxKeys of either kind: logs an error,
    // keeps the old keys and returns false.
    // More than kMaxKeys of either kind is refused: false, the keys unchanged, and a reason in `error`.
    bool SetKeys(const std::vector<GradientColorKey>& colorKeys,
                 const std::vector<GradientAlphaKey>& alphaKeys, std::string* error = nullptr);
    const std::vector<GradientColorKey>& ColorKeys() const { return _colorKeys; }
    const std::vector<GradientAlphaKey>& AlphaKeys() const { return _alphaKeys; }
    GradientMode Mode() const { return _mode; }
    void SetMode(GradientMode mode) { _mode = mode; }

    // t clamped to 0..1. Without colour keys the colour is white; without alpha keys alpha is 1.
    Color Evaluate(float t) const;

    friend bool operator==(const Gradient&, const Gradient&) = default;

private:
    void AssignKeys(const std::vector<GradientColorKey>& colorKeys,
                    const std::vector<GradientAlphaKey>& alphaKeys);

    std::vector<GradientColorKey> _colorKeys;
    std::vector<GradientAlphaKey> _alphaKeys;
    GradientMode _mode = GradientMode::Blend;
};

}  // namespace daub
