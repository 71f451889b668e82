/*
 * Checks the colour gradient through its public calls: keys go in through SetKeys, the mode
 * through SetMode, and colours come out of Evaluate. Colour keys and alpha keys are separate
 * tracks, so an expected colour takes its r, g and b from one track and its a from the other at
 * the same t. Blended results go through NearColor, which allows for rounding. Each test builds
 * its own gradient, so no state passes between tests.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/Gradient.h"

namespace daub {
namespace {

::testing::AssertionResult NearColor(const Color& a, const Color& b, float tolerance = 1e-5f) {
    // Each channel must be within the tolerance on its own. A NaN channel makes its comparison
    // false and so reports a failure.
    if (std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
        std::fabs(a.b - b.b) <= tolerance && std::fabs(a.a - b.a) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << a.r << ", " << a.g << ", " << a.b << ", " << a.a << ") vs (" << b.r << ", " << b.g
           << ", " << b.b << ", " << b.a << ")";
}

// The times step by 0.1, so nine keys end at 0.8 and stay inside 0 to 1. Only the number of keys
// can then be the cause of a refusal.
std::vector<GradientColorKey> ColorKeys(std::size_t n) {
    std::vector<GradientColorKey> keys;
    for (std::size_t i = 0; i < n; ++i)
        keys.push_back({Color::Red(), static_cast<float>(i) / 10.0f});
    return keys;
}

std::vector<GradientAlphaKey> AlphaKeys(std::size_t n) {
    std::vector<GradientAlphaKey> keys;
    for (std::size_t i = 0; i < n; ++i)
        keys.push_back({0.5f, static_cast<float>(i) / 10.0f});
    return keys;
}

TEST(Gradient, DefaultIsOpaqueWhiteEverywhere) {
    const Gradient g;
    ASSERT_EQ(g.ColorKeys().size(), 2u);
    ASSERT_EQ(g.AlphaKeys().size(), 2u);
    EXPECT_EQ(g.Mode(), GradientMode::Blend);
    for (float t : {-1.0f, 0.0f, 0.3f, 1.0f, 2.0f})
        EXPECT_EQ(g.Evaluate(t), Color::White()) << t;
}

TEST(Gradient, KeysAreSortedAndTheirTimesClamped) {
    Gradient g;
    // Times 2 and -1 must be stored as 1 and 0. Both lists arrive out of order, so each track
    // shows its own sorting.
    ASSERT_TRUE(g.SetKeys({{Color::Blue(), 2.0f}, {Color::Red(), -1.0f}, {Color::Green(), 0.5f}},
                          {{0.2f, 0.9f}, {0.8f, 0.1f}}));
    const std::vector<GradientColorKey> expectedColors{
        {Color::Red(), 0.0f}, {Color::Green(), 0.5f}, {Color::Blue(), 1.0f}};
    const std::vector<GradientAlphaKey> expectedAlphas{{0.8f, 0.1f}, {0.2f, 0.9f}};
    EXPECT_EQ(g.ColorKeys(), expectedColors);
    EXPECT_EQ(g.AlphaKeys(), expectedAlphas);
}

TEST(Gradient, TooManyKeysAreRefusedWithAnErrorAndTheOldKeysStay) {
    // The limit holds for each track separately: 8 and 8 pass together, while a ninth key in
    // either track refuses the whole call. Empty lists are valid.
    struct Case {
        std::size_t colors, alphas;
        bool accepted;
    } cases[] = {{8, 8, true}, {9, 2, false}, {2, 9, false}, {0, 0, true}};
    for (const Case& c : cases) {
        Gradient g;
        // Starts from keys unlike the defaults, so a refused call that cleared or reset the
        // gradient would no longer equal the copy taken here.
        g.SetKeys({{Color::Blue(), 0.5f}}, {{0.25f, 0.5f}});
        const Gradient before = g;
        std::string text;
        EXPECT_EQ(g.SetKeys(ColorKeys(c.colors), AlphaKeys(c.alphas), &text), c.accepted)
            << c.colors << "/" << c.alphas;
        if (c.accepted) {
            EXPECT_EQ(g.ColorKeys().size(), c.colors);
            EXPECT_TRUE(text.empty());
        } else {
            EXPECT_EQ(g, before);
            EXPECT_NE(text.find("at most 8"), std::string::npos) << text;
            // The message gives both counts, including the one within the limit: {9, 2} must
            // report 9 colour keys and 2 alpha keys.
            EXPECT_NE(text.find("got " + std::to_string(c.colors) + " colour keys and " +
                                std::to_string(c.alphas) + " alpha keys"),
                      std::string::npos)
                << text;
        }
    }
}

TEST(Gradient, BlendInterpolatesBetweenNeighboursAndHoldsTheEnds) {
    Gradient g;
    ASSERT_TRUE(g.SetKeys({{Color::Red(), 0.2f}, {Color::Blue(), 0.8f}, {Color::Green(), 1.0f}},
                          {{0.0f, 0.0f}, {1.0f, 0.5f}}));
    // At t = 0.35 the colour is (0.35 - 0.2) / 0.6 = 0.25 of the way from red to blue, giving 0.75
    // red and 0.25 blue, while the alpha is 0.35 / 0.5 = 0.7. Before the first key and after the
    // last one the end value holds, so the alpha stays 1 from t = 0.5 on.
    struct Case {
        float t;
        Color expected;
    } cases[] = {
        {-1.0f, {1, 0, 0, 0}},      {0.0f, {1, 0, 0, 0}}, {0.2f, {1, 0, 0, 0.4f}},
        {0.5f, {0.5f, 0, 0.5f, 1}}, {0.8f, {0, 0, 1, 1}}, {0.9f, {0, 0.5f, 0.5f, 1}},
        {1.0f, {0, 1, 0, 1}},       {7.0f, {0, 1, 0, 1}}, {0.35f, {0.75f, 0, 0.25f, 0.7f}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(NearColor(g.Evaluate(c.t), c.expected)) << "t = " << c.t;
}

TEST(Gradient, FixedTakesTheFirstKeyAtOrAfterT) {
    Gradient g;
    ASSERT_TRUE(g.SetKeys({{Color::Red(), 0.2f}, {Color::Green(), 0.5f}, {Color::Blue(), 0.8f}},
                          {{0.1f, 0.3f}, {0.9f, 0.6f}}));
    g.SetMode(GradientMode::Fixed);
    EXPECT_EQ(g.Mode(), GradientMode::Fixed);
    // A key covers the times up to and including its own: t = 0.2 is still red and 0.21 is already
    // green. The alpha changes just after 0.3, apart from the colour steps. Past the last key, as
    // at t = 0.9, that key's value holds.
    struct Case {
        float t;
        Color expected;
    } cases[] = {
        {0.0f, {1, 0, 0, 0.1f}}, {0.2f, {1, 0, 0, 0.1f}},  {0.21f, {0, 1, 0, 0.1f}}, {0.3f, {0, 1, 0, 0.1f}},
        {0.5f, {0, 1, 0, 0.9f}}, {0.79f, {0, 0, 1, 0.9f}}, {0.9f, {0, 0, 1, 0.9f}},  {1.0f, {0, 0, 1, 0.9f}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(NearColor(g.Evaluate(c.t), c.expected)) << "t = " << c.t;
}

TEST(Gradient, MissingKeysMeanWhiteAndOpaque) {
    Gradient g;
    // Each empty track falls back on its own: no colour keys mean white, no alpha keys mean an
    // alpha of 1. A single key applies at times other than its own too.
    ASSERT_TRUE(g.SetKeys({}, {}));
    EXPECT_EQ(g.Evaluate(0.5f), Color::White());
    ASSERT_TRUE(g.SetKeys({{Color::Red(), 0.0f}}, {}));
    EXPECT_EQ(g.Evaluate(0.5f), Color(1, 0, 0, 1));
    ASSERT_TRUE(g.SetKeys({}, {{0.25f, 0.0f}}));
    EXPECT_EQ(g.Evaluate(0.5f), Color(1, 1, 1, 0.25f));
}

TEST(Gradient, KeysAtTheSameTimeNeverDivideByZero) {
    Gradient g;
    // Both tracks have two keys with no time between them, so a blend factor of (t - t0) / (t1 -
    // t0) would be 0 / 0 here.
    ASSERT_TRUE(g.SetKeys({{Color::Red(), 0.5f}, {Color::Blue(), 0.5f}}, {{0.0f, 0.5f}, {1.0f, 0.5f}}));
    for (float t : {0.0f, 0.5f, 0.50001f, 1.0f}) {
        const Color c = g.Evaluate(t);
        EXPECT_TRUE(std::isfinite(c.r) && std::isfinite(c.b) && std::isfinite(c.a)) << t;
    }
    // Before the shared time the key listed first holds, after it the one listed second, so
    // sorting must keep the given order of keys with equal times.
    EXPECT_EQ(g.Evaluate(0.25f), Color(1, 0, 0, 0));
    EXPECT_EQ(g.Evaluate(0.75f), Color(0, 0, 1, 1));
}

TEST(Gradient, EqualityComparesKeysAndMode) {
    Gradient a, b;
    EXPECT_EQ(a, b);
    b.SetMode(GradientMode::Fixed);
    EXPECT_NE(a, b);
    // The mode goes back to Blend first, so that only the keys can make the last comparison
    // unequal.
    b.SetMode(GradientMode::Blend);
    b.SetKeys({{Color::Red(), 0.0f}}, {{1.0f, 0.0f}});
    EXPECT_NE(a, b);
}

}  // namespace
}  // namespace daub
