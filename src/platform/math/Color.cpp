/*
 * Converts float colours to bytes, and to and from hue, saturation and value. ToRGBA8 sends the
 * four components through one helper, so alpha is rounded like the rest. The two HSV functions
 * split the hue circle into the same six sectors, and neither carries alpha across: HSVToRGB sets
 * it to 1.
 */
#include "platform/math/Color.h"

#include <algorithm>
#include <cmath>

namespace daub {

namespace {
std::uint8_t ToByte(float component) {
    // NaN has to be replaced first, because clamp would pass it on to lround. 0.5 gives 127.5,
    // which rounds up to 128.
    const float c = std::clamp(std::isnan(component) ? 0.0f : component, 0.0f, 1.0f);
    return static_cast<std::uint8_t>(std::lround(c * 255.0f));
}
}  // namespace

ColorRGBA8 Color::ToRGBA8() const {
    return {ToByte(r), ToByte(g), ToByte(b), ToByte(a)};
}

Color Color::HSVToRGB(float h, float s, float v, bool hdr) {
    Color out{v, v, v, 1.0f};
    if (s != 0.0f && v != 0.0f) {
        const float h6 = h * 6.0f;
        const float sector = std::floor(h6);
        const float f = h6 - sector;
        const float p = v * (1.0f - s);
        const float q = v * (1.0f - s * f);
        const float t = v * (1.0f - s * (1.0f - f));
        // The double modulo wraps negative hues: h = -0.1 gives sector -1, f = 0.4 and so case 5.
        const int i = ((static_cast<int>(sector) % 6) + 6) % 6;
        switch (i) {
            case 0:
                out = {v, t, p};
                break;
            case 1:
                out = {q, v, p};
                break;
            case 2:
                out = {p, v, t};
                break;
            case 3:
                out = {p, q, v};
                break;
            case 4:
                out = {t, p, v};
                break;
            default:
                out = {v, p, q};
                break;
        }
    }
    if (!hdr) {
        out.r = std::clamp(out.r, 0.0f, 1.0f);
        out.g = std::clamp(out.g, 0.0f, 1.0f);
        out.b = std::clamp(out.b, 0.0f, 1.0f);
    }
    return out;
}

void Color::RGBToHSV(const Color& rgb, float& h, float& s, float& v) {
    const float max = std::max({rgb.r, rgb.g, rgb.b});
    const float min = std::min({rgb.r, rgb.g, rgb.b});
    const float delta = max - min;
    v = max;
    s = max > 0.0f ? delta / max : 0.0f;
    if (delta <= 0.0f) {
        h = 0.0f;
        return;
    }
    float sixths;
    if (max == rgb.r)
        sixths = (rgb.g - rgb.b) / delta;
    else if (max == rgb.g)
        sixths = 2.0f + (rgb.b - rgb.r) / delta;
    else
        sixths = 4.0f + (rgb.r - rgb.g) / delta;
    h = sixths / 6.0f;
    if (h < 0.0f)
        h += 1.0f;
    // A tiny negative hue plus 1 can round to exactly 1, which is the same hue as 0.
    if (h >= 1.0f)
        h -= 1.0f;
}

}  // namespace daub
