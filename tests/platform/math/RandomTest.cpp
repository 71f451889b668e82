/*
 * Checks the random generator on two levels: the functions that map raw bits to floats are tried
 * at their extreme inputs, and the drawing functions are tested for bounds, repeatability and even
 * spread. All draws advance one shared state, so each test that draws calls InitState first, and
 * within a test the number and order of draws matter. The fixed seeds also make the statistical
 * tests repeatable: a given generator passes or fails them the same way on each run.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <vector>

#include "platform/math/Math.h"
#include "platform/math/Random.h"

namespace daub {
namespace {

// Mixed calls so that every mapping takes part in the comparison.
std::vector<float> Draw(int count) {
    std::vector<float> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(Random::Value());
        out.push_back(static_cast<float>(Random::Range(0, 1000)));
        out.push_back(Random::Range(-5.0f, 5.0f));
        out.push_back(Random::OnUnitSphere().x);
    }
    return out;
}

double ChiSquare(const std::vector<int>& counts, int total) {
    // Each bin adds its squared deviation divided by the expected count, so equal counts give 0.
    // With 10000 expected, a bin holding 10100 adds 100 * 100 / 10000 = 1.
    const double expected = static_cast<double>(total) / static_cast<double>(counts.size());
    double chi = 0.0;
    for (int c : counts)
        chi += (c - expected) * (c - expected) / expected;
    return chi;
}

TEST(Random, TheSameSeedGivesTheSameSequence) {
    Random::InitState(42);
    const auto first = Draw(200);
    Random::InitState(42);
    EXPECT_EQ(Draw(200), first);
    Random::InitState(43);
    EXPECT_NE(Draw(200), first);
}

// The bits are those the C++ standard fixes for mt19937: its 10000th output from seed 5489 is 4123659995.
TEST(Random, BitsComeFromTheStandardGenerator) {
    Random::InitState(5489);
    // Skips 9999 outputs so that the next one is the 10000th. This works only while Value takes
    // exactly one output per call.
    for (int i = 0; i < 9999; ++i)
        Random::Value();
    EXPECT_EQ(Random::Value(), Random::UnitFromBits(4123659995u));
}

TEST(Random, SavedStateReplaysTheSequence) {
    Random::InitState(7);
    // Moves away from the seed first, so the saved state is one from the middle of a sequence.
    Draw(10);
    const Random::State saved = Random::GetState();
    const auto expected = Draw(50);
    // Draws past the recorded part, so SetState has to bring the state back from a different
    // position.
    Draw(3);
    Random::SetState(saved);
    // Compared before the next Draw, which would change the current state again.
    EXPECT_EQ(Random::GetState(), saved);
    EXPECT_EQ(Draw(50), expected);
}

TEST(Random, IntRangeExcludesTheUpperEndAndCoversTheRest) {
    struct Case {
        int a, b;
    } cases[] = {{0, 10}, {-5, 5}, {7, 8}, {-3, -1}, {1000, 1003}};
    Random::InitState(11);
    for (const Case& c : cases) {
        std::set<int> seen;
        // With at most ten possible values, 2000 draws leave practically no chance of missing one,
        // so the set's size shows that the whole range is reached.
        for (int i = 0; i < 2000; ++i) {
            const int v = Random::Range(c.a, c.b);
            ASSERT_GE(v, c.a);
            ASSERT_LT(v, c.b);
            seen.insert(v);
        }
        EXPECT_EQ(static_cast<int>(seen.size()), c.b - c.a) << c.a << ".." << c.b;
    }
}

TEST(Random, IntRangeWithoutRoomGivesTheLowerEnd) {
    Random::InitState(1);
    EXPECT_EQ(Random::Range(5, 5), 5);
    // Reversed bounds are not swapped: the first argument comes back, just as for an empty range.
    EXPECT_EQ(Random::Range(5, 2), 5);
    EXPECT_EQ(Random::Range(INT_MAX, INT_MIN), INT_MAX);
    for (int i = 0; i < 1000; ++i) {
        // The width of this range is 4294967295, too large for an int, so computing it in signed
        // arithmetic would overflow.
        const int v = Random::Range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
    }
}

TEST(Random, IntRangeIsUniform) {
    Random::InitState(2024);
    std::vector<int> counts(10, 0);
    const int total = 100000;
    for (int i = 0; i < total; ++i)
        ++counts[static_cast<std::size_t>(Random::Range(0, 10))];
    // 9 degrees of freedom: 40 is exceeded by chance with probability below 1e-5.
    EXPECT_LT(ChiSquare(counts, total), 40.0);
}

TEST(Random, ValueIsUniformInZeroToOne) {
    Random::InitState(99);
    std::vector<int> counts(20, 0);
    const int total = 100000;
    for (int i = 0; i < total; ++i) {
        const float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        // Value can return exactly 1, which would give index 20; such a draw is counted in the
        // last bin.
        ++counts[std::min<std::size_t>(19, static_cast<std::size_t>(v * 20.0f))];
    }
    // 19 degrees of freedom: 60 is exceeded by chance with probability below 1e-5.
    EXPECT_LT(ChiSquare(counts, total), 60.0);
}

TEST(Random, ExtremeBitsMapExactlyOntoBothEnds) {
    EXPECT_EQ(Random::UnitFromBits(0u), 0.0f);
    EXPECT_EQ(Random::UnitFromBits(0xFFFFFFFFu), 1.0f);
    // The table includes a descending range, a very narrow one and one of zero width. The top bits
    // must give b exactly, whereas a + (b - a) can miss b through rounding.
    struct Case {
        float a, b;
    } cases[] = {{0.1f, 0.7f}, {-3.3f, 1e6f}, {5.0f, 2.0f}, {-1.0f, 1.0f}, {1e-7f, 3e-7f}, {4.0f, 4.0f}};
    for (const Case& c : cases) {
        EXPECT_EQ(Random::RangeFromBits(0u, c.a, c.b), c.a) << c.a << ".." << c.b;
        EXPECT_EQ(Random::RangeFromBits(0xFFFFFFFFu, c.a, c.b), c.b) << c.a << ".." << c.b;
        // 0xFFFFFFFE does not fit a float's 24 significant bits and rounds up to 2 to the power
        // 32, so inputs near the top could overshoot the range.
        for (std::uint32_t bits : {1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFEu, 0xFFFFFF00u}) {
            const float v = Random::RangeFromBits(bits, c.a, c.b);
            // min and max are needed because a may be the larger end, as in {5, 2}.
            ASSERT_GE(v, std::min(c.a, c.b));
            ASSERT_LE(v, std::max(c.a, c.b));
        }
    }
}

TEST(Random, FloatRangeStaysWithinBothEnds) {
    Random::InitState(3);
    for (int i = 0; i < 10000; ++i) {
        const float v = Random::Range(0.1f, 0.7f);
        ASSERT_GE(v, 0.1f);
        ASSERT_LE(v, 0.7f);
    }
}

TEST(Random, SpherePointsAreInsideOrOnTheSphereAndSpreadEvenly) {
    Random::InitState(5);
    const int total = 20000;
    Vector3 insideSum{0.0f}, onSum{0.0f};
    int innerHalf = 0;
    float onZSquares = 0.0f;
    for (int i = 0; i < total; ++i) {
        const Vector3 in = Random::InsideUnitSphere();
        ASSERT_LE(Vec3::Magnitude(in), 1.0f + 1e-6f);
        // The inner ball should hold (1/2) cubed = 1/8 of the points. Drawing the radius evenly
        // would put half of them here and crowd the centre.
        if (Vec3::Magnitude(in) < 0.5f)
            ++innerHalf;
        insideSum += in;
        const Vector3 on = Random::OnUnitSphere();
        ASSERT_NEAR(Vec3::Magnitude(on), 1.0f, 1e-5f);
        onSum += on;
        onZSquares += on.z * on.z;
    }
    EXPECT_LT(Vec3::Magnitude(insideSum / static_cast<float>(total)), 0.03f);
    EXPECT_LT(Vec3::Magnitude(onSum / static_cast<float>(total)), 0.03f);
    // The squares of x, y and z add up to 1, so with no favoured axis each averages 1/3. The mean
    // above cannot show points gathered at both poles, since they cancel out.
    EXPECT_NEAR(onZSquares / total, 1.0f / 3.0f, 0.02f);
    EXPECT_NEAR(static_cast<float>(innerHalf) / total, 1.0f / 8.0f,
                0.02f);  // volume of the inner half-radius ball
}

TEST(Random, CirclePointsFillTheDisc) {
    Random::InitState(6);
    const int total = 20000;
    int innerHalf = 0;
    Vector2 sum{0.0f};
    for (int i = 0; i < total; ++i) {
        const Vector2 p = Random::InsideUnitCircle();
        ASSERT_LE(glm::length(p), 1.0f + 1e-6f);
        if (glm::length(p) < 0.5f)
            ++innerHalf;
        sum += p;
    }
    EXPECT_LT(glm::length(sum / static_cast<float>(total)), 0.03f);
    // Half the radius covers (1/2) squared = 1/4 of the area; an evenly drawn radius would give
    // one half.
    EXPECT_NEAR(static_cast<float>(innerHalf) / total, 0.25f, 0.02f);
}

TEST(Random, RotationsAreUnitAndPointEverywhere) {
    Random::InitState(8);
    const int total = 20000;
    Vector3 forwardSum{0.0f};
    float forwardZSquares = 0.0f;
    for (int i = 0; i < total; ++i) {
        const Quaternion q = Random::RotationUniform();
        ASSERT_NEAR(glm::length(q), 1.0f, 1e-5f);
        // Looks at where each rotation sends the forward axis: for evenly spread rotations these
        // directions cover the sphere evenly, so the mean and the squares of z are judged as for
        // points on the sphere.
        const Vector3 f = Quat::Forward(q);
        forwardSum += f;
        forwardZSquares += f.z * f.z;
    }
    EXPECT_LT(Vec3::Magnitude(forwardSum / static_cast<float>(total)), 0.03f);
    EXPECT_NEAR(forwardZSquares / total, 1.0f / 3.0f, 0.02f);
}

TEST(Random, ColorHSVStaysInTheGivenRanges) {
    Random::InitState(9);
    for (int i = 0; i < 2000; ++i) {
        // The arguments are pairs of limits for hue, saturation, value and alpha. Saturation and
        // value stay well above 0, so the colour is never grey or black and its hue can be
        // recovered.
        const Color c = Random::ColorHSV(0.1f, 0.3f, 0.5f, 1.0f, 0.4f, 0.9f, 0.2f, 0.6f);
        float h, s, v;
        Color::RGBToHSV(c, h, s, v);
        ASSERT_GE(h, 0.1f - 1e-4f);
        ASSERT_LE(h, 0.3f + 1e-4f);
        ASSERT_GE(s, 0.5f - 1e-4f);
        ASSERT_LE(v, 0.9f + 1e-5f);
        ASSERT_GE(v, 0.4f - 1e-5f);
        // Alpha takes no part in the HSV conversion, so its limits need no slack for rounding.
        ASSERT_GE(c.a, 0.2f);
        ASSERT_LE(c.a, 0.6f);
    }
}

}  // namespace
}  // namespace daub
