/*
 * Holds a float colour for calculation and a byte colour for compact storage, with the conversions
 * between them. Bytes become floats by division by 255, and ToRGBA8 reverses that, so a byte
 * colour survives the round trip while a float colour loses anything outside 0..1 and finer than a
 * byte step. Blending and arithmetic work component by component, alpha included, and do not
 * clamp, so intermediate results may leave 0..1.
 */
#pragma once
// Linear RGBA colour, components nominally 0..1. A default-constructed colour is (0, 0, 0, 0).
#include <cstdint>

#include "platform/math/Types.h"

namespace daub {

struct ColorRGBA8 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const ColorRGBA8&, const ColorRGBA8&) = default;
};

struct Color {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;

    constexpr Color() = default;
    // Three values give an opaque colour, unlike the default constructor, whose alpha is 0.
    // HSVToRGB relies on this when it assigns its sector results.
    constexpr Color(float red, float green, float blue, float alpha = 1.0f)
        : r(red), g(green), b(blue), a(alpha) {}

    static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Color Red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color Blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Color Yellow() { return {1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f}; }
    static constexpr Color Cyan() { return {0.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Magenta() { return {1.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }

    // t outside 0..1 extrapolates: from 0.2 to 0.6 with t = 1.5 gives 0.8.
    static constexpr Color LerpUnclamped(const Color& x, const Color& y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    static constexpr Color Lerp(const Color& x, const Color& y, float t) {
        return LerpUnclamped(x, y, t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t));
    }

    static constexpr Color FromVector4(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }
    constexpr Vector4 ToVector4() const { return {r, g, b, a}; }

    static constexpr Color FromRGBA8(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                                     std::uint8_t alpha = 255) {
        return {red / 255.0f, green / 255.0f, blue / 255.0f, alpha / 255.0f};
    }
    static constexpr Color FromRGBA8(const ColorRGBA8& c) { return FromRGBA8(c.r, c.g, c.b, c.a); }
    // Each component clamped to 0..1 and rounded to the nearest of 0..255.
    ColorRGBA8 ToRGBA8() const;

    // Hue, saturation and value in 0..1; with hdr false the result is clamped to 0..1.
    static Color HSVToRGB(float h, float s, float v, bool hdr = true);
    // Hue in [0, 1), saturation and value in 0..1 (value may exceed 1 for bright colours). Alpha is ignored.
    static void RGBToHSV(const Color& rgb, float& h, float& s, float& v);

    // Alpha is summed too, so adding two opaque colours gives alpha 2.
    friend constexpr Color operator+(const Color& x, const Color& y) {
        return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
    }
    friend constexpr Color operator-(const Color& x, const Color& y) {
        return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
    }
    friend constexpr Color operator*(const Color& x, const Color& y) {
        return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
    }
    // Scales alpha as well: White() * 0.5f has alpha 0.5, whereas Gray() is opaque.
    friend constexpr Color operator*(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a * k}; }
    friend constexpr Color operator*(float k, const Color& c) { return c * k; }
    friend constexpr Color operator/(const Color& c, float k) { return {c.r / k, c.g / k, c.b / k, c.a / k}; }
    // Exact float comparison, so colours that differ only by rounding are unequal.
    friend constexpr bool operator==(const Color&, const Color&) = default;
};

}  // namespace daub
