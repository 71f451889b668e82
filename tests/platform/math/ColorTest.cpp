/*
 * Pins down the arithmetic, interpolation and conversions of a float color with alpha, including
 * its trips through bytes, Vector4 and HSV. Results that involve rounding are compared through
 * NearColor with a tolerance; values that must come out exactly use plain equality.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/math/Color.h"

namespace daub {
namespace {

::testing::AssertionResult NearColor(const Color& a, const Color& b, float tolerance = 1e-5f) {
    // All four channels must be within the tolerance. A NaN fails the check, since comparisons
    // with NaN are false.
    if (std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
        std::fabs(a.b - b.b) <= tolerance && std::fabs(a.a - b.a) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << a.r << ", " << a.g << ", " << a.b << ", " << a.a << ") vs (" << b.r << ", " << b.g
           << ", " << b.b << ", " << b.a << ")";
}

TEST(Color, DefaultIsTransparentBlackAndThreeComponentsAreOpaque) {
    EXPECT_EQ(Color(), Color(0, 0, 0, 0));
    EXPECT_EQ(Color(), Color::Clear());
    EXPECT_EQ(Color(0.2f, 0.3f, 0.4f).a, 1.0f);
    EXPECT_EQ(Color::White(), Color(1, 1, 1, 1));
    EXPECT_EQ(Color::Black(), Color(0, 0, 0, 1));
    EXPECT_NE(Color::Red(), Color::Green());
}

TEST(Color, OperatorsAreComponentwise) {
    const Color a{0.1f, 0.2f, 0.3f, 0.4f};
    const Color b{0.5f, 0.25f, 1.0f, 0.5f};
    // The blue sum of 1.3 shows that arithmetic does not clamp to 1.
    EXPECT_TRUE(NearColor(a + b, {0.6f, 0.45f, 1.3f, 0.9f}));
    EXPECT_TRUE(NearColor(b - a, {0.4f, 0.05f, 0.7f, 0.1f}));
    EXPECT_TRUE(NearColor(a * b, {0.05f, 0.05f, 0.3f, 0.2f}));
    EXPECT_TRUE(NearColor(a * 2.0f, {0.2f, 0.4f, 0.6f, 0.8f}));
    EXPECT_TRUE(NearColor(2.0f * a, a * 2.0f, 0.0f));
    EXPECT_TRUE(NearColor(a / 2.0f, {0.05f, 0.1f, 0.15f, 0.2f}));
}

TEST(Color, LerpIsClampedAndLerpUnclampedIsNot) {
    const Color a = Color::Black();
    const Color b{1.0f, 0.5f, 0.0f, 0.0f};
    EXPECT_TRUE(NearColor(Color::Lerp(a, b, 0.5f), {0.5f, 0.25f, 0.0f, 0.5f}));
    EXPECT_EQ(Color::Lerp(a, b, 3.0f), b);
    EXPECT_EQ(Color::Lerp(a, b, -3.0f), a);
    // At t = 2 red is 0 + (1 - 0) * 2 = 2 and alpha is 1 + (0 - 1) * 2 = -1, so both ends of the
    // range are passed.
    EXPECT_TRUE(NearColor(Color::LerpUnclamped(a, b, 2.0f), {2.0f, 1.0f, 0.0f, -1.0f}));
}

TEST(Color, Vector4RoundTrip) {
    const Color c{0.1f, 0.2f, 0.3f, 0.4f};
    EXPECT_EQ(c.ToVector4(), Vector4(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(Color::FromVector4(c.ToVector4()), c);
}

TEST(Color, EveryByteSurvivesTheRoundTrip) {
    for (int v = 0; v <= 255; ++v) {
        const auto byte = static_cast<std::uint8_t>(v);
        // The channels differ so that mix-ups show: v = 200 gives 200, 55, 200, 100.
        const ColorRGBA8 in{byte, static_cast<std::uint8_t>(255 - v), byte, static_cast<std::uint8_t>(v / 2)};
        ASSERT_EQ(Color::FromRGBA8(in).ToRGBA8(), in) << v;
    }
    EXPECT_EQ(Color::FromRGBA8(255, 0, 128), Color(1.0f, 0.0f, 128.0f / 255.0f, 1.0f));
}

TEST(Color, ToRGBA8ClampsAndRounds) {
    // 0.5 * 255 = 127.5 rounds up to 128, and 0.999 * 255 = 254.7 rounds to 255.
    EXPECT_EQ(Color(1.5f, -0.5f, 0.5f, 0.999f).ToRGBA8(), (ColorRGBA8{255, 0, 128, 255}));
    // NaN becomes 0. Around the first rounding step, 0.002 * 255 = 0.51 gives 1 and 0.0019 * 255 =
    // 0.48 gives 0.
    EXPECT_EQ(Color(std::numeric_limits<float>::quiet_NaN(), 0.002f, 0.0019f, 1.0f).ToRGBA8(),
              (ColorRGBA8{0, 1, 0, 255}));
}

TEST(Color, HSVToRGBCoversTheHueCircle) {
    struct Case {
        float h, s, v;
        Color expected;
    } cases[] = {
        {0.0f, 1.0f, 1.0f, {1, 0, 0}},          {1.0f / 6.0f, 1.0f, 1.0f, {1, 1, 0}},
        {1.0f / 3.0f, 1.0f, 1.0f, {0, 1, 0}},   {0.5f, 1.0f, 1.0f, {0, 1, 1}},
        {2.0f / 3.0f, 1.0f, 1.0f, {0, 0, 1}},   {5.0f / 6.0f, 1.0f, 1.0f, {1, 0, 1}},
        {1.0f, 1.0f, 1.0f, {1, 0, 0}},          {0.25f, 0.0f, 0.4f, {0.4f, 0.4f, 0.4f}},
        {0.0f, 0.5f, 0.8f, {0.8f, 0.4f, 0.4f}}, {0.7f, 1.0f, 0.0f, {0, 0, 0}},
    };
    // Hue is a fraction of the full circle, so 1 is red again like 0. With s = 0.5 and v = 0.8 the
    // lower channels are 0.8 * (1 - 0.5) = 0.4.
    for (const Case& c : cases)
        EXPECT_TRUE(NearColor(Color::HSVToRGB(c.h, c.s, c.v), c.expected)) << c.h;
}

TEST(Color, HSVToRGBClampsOnlyWithoutHdr) {
    EXPECT_TRUE(NearColor(Color::HSVToRGB(0.0f, 0.5f, 2.0f, true), {2.0f, 1.0f, 1.0f, 1.0f}));
    // The clamp applies to the finished color: {2, 1, 1} becomes white. Clamping v first would
    // give {1, 0.5, 0.5} instead.
    EXPECT_TRUE(NearColor(Color::HSVToRGB(0.0f, 0.5f, 2.0f, false), {1.0f, 1.0f, 1.0f, 1.0f}));
}

TEST(Color, RGBToHSVInvertsHSVToRGB) {
    for (float h = 0.0f; h < 1.0f; h += 0.05f) {
        // Saturation and value start above 0, because grey has no hue to recover and black has
        // neither hue nor saturation.
        for (float s : {0.2f, 0.6f, 1.0f}) {
            for (float v : {0.1f, 0.5f, 1.0f}) {
                float h2, s2, v2;
                Color::RGBToHSV(Color::HSVToRGB(h, s, v), h2, s2, v2);
                // A hue a rounding below 1 can come back as a rounding above 0: compare on the circle.
                const float dh = std::fabs(h2 - h);
                // For h = 0.99999 and h2 = 0, dh is 0.99999 but the distance around the circle is
                // only 0.00001.
                ASSERT_LT(std::fmin(dh, 1.0f - dh), 1e-4f) << h << " " << s << " " << v;
                ASSERT_NEAR(s2, s, 1e-4f);
                ASSERT_NEAR(v2, v, 1e-5f);
                ASSERT_GE(h2, 0.0f);
                ASSERT_LT(h2, 1.0f);
            }
        }
    }
    float h, s, v;
    // With equal channels the hue is undefined, and is reported as 0.
    Color::RGBToHSV({0.3f, 0.3f, 0.3f, 0.0f}, h, s, v);
    EXPECT_EQ(h, 0.0f);
    EXPECT_EQ(s, 0.0f);
    EXPECT_FLOAT_EQ(v, 0.3f);
}

}  // namespace
}  // namespace daub
