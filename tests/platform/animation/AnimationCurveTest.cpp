/*
 * Checks how AnimationCurve turns keys into values: scalar samples from a table first, then flags,
 * vectors and rotations, and last the key lists that Validate refuses. Key adds a key and returns
 * the curve, so calls chain; Sample returns a value that is read through the accessor of its kind.
 * Outside the keys the end values hold. Rotations follow rules of their own, since they turn along
 * an arc instead of blending plain numbers.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/animation/AnimationCurve.h"
#include "platform/math/Math.h"

namespace daub::testing {
namespace {

struct ScalarCase {
    const char* label;
    Interpolation interpolation;
    std::vector<std::pair<float, float>> keys;
    float time;
    float expected;
};

class ScalarCurveTest : public ::testing::TestWithParam<ScalarCase> {};

TEST_P(ScalarCurveTest, SamplesBetweenAndBeyondKeys) {
    const ScalarCase& c = GetParam();
    AnimationCurve curve(AnimValueKind::Float, c.interpolation);
    for (auto [t, v] : c.keys)
        curve.Key(t, v);
    EXPECT_NEAR(curve.Sample(c.time).AsFloat(), c.expected, 1e-4f) << c.label;
}

const std::vector<std::pair<float, float>> kRamp = {{0.0f, 0.0f}, {1.0f, 10.0f}, {2.0f, 20.0f}};
// With zero slope at both ends the smooth curve is 3u^2 - 2u^3. At u = 0.25 that is 0.1875 -
// 0.03125 = 0.15625, and times 10 it gives 1.5625.
const std::vector<std::pair<float, float>> kTwo = {{0.0f, 0.0f}, {1.0f, 10.0f}};
// At 0.5 the end values alone give 5; the inner key's slope of 15 takes off an eighth of itself,
// 1.875, which leaves 3.125.
const std::vector<std::pair<float, float>> kBent = {{0.0f, 0.0f}, {1.0f, 10.0f}, {2.0f, 30.0f}};
// Keys half a second and a second apart: the inner slope is (30 - 0) / 1.5 = 20 per second, and each
// segment scales its tangents by its own length.
const std::vector<std::pair<float, float>> kUneven = {{0.0f, 0.0f}, {0.5f, 10.0f}, {1.5f, 30.0f}};

// For the uneven keys, the slope of 20 becomes a tangent of 10 over the half-second segment: 5 -
// 10 / 8 = 3.75. Over the one-second segment it stays 20: 20 + 20 / 8 = 22.5. Without the scaling
// the first would come out as 2.5.
INSTANTIATE_TEST_SUITE_P(
    Keys, ScalarCurveTest,
    ::testing::Values(ScalarCase{"step holds the earlier key", Interpolation::Step, kRamp, 1.99f, 10.0f},
                      ScalarCase{"step reaches a key at its time", Interpolation::Step, kRamp, 1.0f, 10.0f},
                      ScalarCase{"linear halfway", Interpolation::Linear, kRamp, 1.5f, 15.0f},
                      ScalarCase{"before the first key", Interpolation::Linear, kRamp, -1.0f, 0.0f},
                      ScalarCase{"after the last key", Interpolation::Linear, kRamp, 5.0f, 20.0f},
                      ScalarCase{"single key everywhere", Interpolation::Smooth, {{0.5f, 7.0f}}, 3.0f, 7.0f},
                      // Flat at both ends: two keys ease like smoothstep.
                      ScalarCase{"smooth eases in", Interpolation::Smooth, kTwo, 0.25f, 1.5625f},
                      ScalarCase{"smooth halfway", Interpolation::Smooth, kTwo, 0.5f, 5.0f},
                      // The inner key takes the slope of its neighbours: (30 - 0) / 2.
                      ScalarCase{"smooth follows the neighbours' slope", Interpolation::Smooth, kBent, 0.5f,
                                 3.125f},
                      ScalarCase{"smooth inside a short segment", Interpolation::Smooth, kUneven, 0.25f, 3.75f},
                      ScalarCase{"smooth inside a long segment", Interpolation::Smooth, kUneven, 1.0f, 22.5f},
                      ScalarCase{"linear inside an uneven segment", Interpolation::Linear, kUneven, 1.0f,
                                 20.0f}));

TEST(AnimationCurveTest, SmoothKeepsItsSpeedAcrossAnInnerKey) {
    AnimationCurve curve(AnimValueKind::Float, Interpolation::Smooth);
    curve.Key(0.0f, 0.0f).Key(1.0f, 10.0f).Key(2.0f, 30.0f);
    // The slope is measured from one side at a time. The right segment bends, which puts its
    // difference about 0.03 above 15, within the tolerance of 0.1. Straight segments would give 10
    // and 20.
    const float h = 1e-3f;
    const float left = (curve.Sample(1.0f).AsFloat() - curve.Sample(1.0f - h).AsFloat()) / h;
    const float right = (curve.Sample(1.0f + h).AsFloat() - curve.Sample(1.0f).AsFloat()) / h;
    EXPECT_NEAR(left, 15.0f, 0.1f);
    EXPECT_NEAR(right, 15.0f, 0.1f);
}

TEST(AnimationCurveTest, FlagsStepWhateverTheInterpolation) {
    AnimationCurve curve(AnimValueKind::Bool, Interpolation::Smooth);
    curve.KeyBool(0.0f, false).KeyBool(1.0f, true);
    EXPECT_FALSE(curve.Sample(0.99f).AsBool());
    EXPECT_TRUE(curve.Sample(1.0f).AsBool());
}

TEST(AnimationCurveTest, VectorsInterpolateEveryComponent) {
    AnimationCurve curve(AnimValueKind::Vector3, Interpolation::Linear);
    curve.Key(0.0f, Vector3(0, 2, -4)).Key(2.0f, Vector3(4, 2, 4));
    // 0.5 s is a quarter of the two seconds: 0 + 4 / 4 = 1 and -4 + 8 / 4 = -2, while y has equal
    // keys and stays put.
    const Vector3 v = curve.Sample(0.5f).AsVector3();
    EXPECT_FLOAT_EQ(v.x, 1.0f);
    EXPECT_FLOAT_EQ(v.y, 2.0f);
    EXPECT_FLOAT_EQ(v.z, -2.0f);
}

float DegreesFromIdentity(const Quaternion& q) {
    return Quat::Angle(IdentityRotation(), q);
}

TEST(AnimationCurveTest, SmoothRotationsTurnAtAnEvenRate) {
    AnimationCurve curve(AnimValueKind::Quaternion, Interpolation::Smooth);
    curve.Key(0.0f, IdentityRotation()).Key(1.0f, Quat::Euler(0, 90, 0));
    // A quarter of the time gives a quarter of the 90 degrees. The easing that two scalar keys get
    // would give about 14 degrees here.
    EXPECT_NEAR(DegreesFromIdentity(curve.Sample(0.25f).AsQuaternion()), 22.5f, 1e-2f);
    EXPECT_NEAR(DegreesFromIdentity(curve.Sample(0.75f).AsQuaternion()), 67.5f, 1e-2f);
}

TEST(AnimationCurveTest, LinearRotationsStayUnitAndNearTheArc) {
    AnimationCurve curve(AnimValueKind::Quaternion, Interpolation::Linear);
    curve.Key(0.0f, IdentityRotation()).Key(1.0f, Quat::Euler(0, 90, 0));
    const Quaternion q = curve.Sample(0.25f).AsQuaternion();
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
    const float angle = DegreesFromIdentity(q);
    // Blending the components and normalising gives about 21.6 degrees, a little behind the even
    // 22.5, so a range is checked and the upper bound excludes the even rate.
    EXPECT_GT(angle, 18.0f);
    EXPECT_LT(angle, 22.5f);
}

TEST(AnimationCurveTest, RotationsTakeTheShorterArcWhateverTheKeysSign) {
    for (Interpolation interpolation : {Interpolation::Linear, Interpolation::Smooth}) {
        AnimationCurve curve(AnimValueKind::Quaternion, interpolation);
        const Quaternion quarter = Quat::Euler(0, 90, 0);
        // A quaternion and its negation are the same rotation. Blending towards the negated key
        // without flipping its sign would take the long way round, 135 degrees from the start at
        // the midpoint instead of 45.
        curve.Key(0.0f, IdentityRotation())
            .Key(1.0f, Quaternion(-quarter.w, -quarter.x, -quarter.y, -quarter.z));
        EXPECT_NEAR(DegreesFromIdentity(curve.Sample(0.5f).AsQuaternion()), 45.0f, 0.5f)
            << ToString(interpolation);
    }
}

TEST(AnimationCurveTest, ValidateRefusesCurvesThatCannotBeSampled) {
    struct Case {
        const char* expected;
        std::vector<std::pair<float, float>> keys;
    };
    // Key accepts these lists as given, without sorting, and Validate finds the fault. Equal times
    // are refused as well as earlier ones, and the index named is that of the later key in the
    // list.
    const Case cases[] = {
        {"a curve needs at least one key", {}},
        {"key 1 is not later than the key before it", {{0.5f, 0.0f}, {0.5f, 1.0f}}},
        {"key 2 is not later than the key before it", {{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}}},
        {"key 0 has a time that is not a finite number", {{NAN, 0.0f}}},
        {"key 1 has a value that is not finite", {{0.0f, 0.0f}, {1.0f, INFINITY}}},
    };
    for (const Case& c : cases) {
        AnimationCurve curve(AnimValueKind::Float, Interpolation::Linear);
        for (auto [t, v] : c.keys)
            curve.Key(t, v);
        std::string error;
        EXPECT_FALSE(curve.Validate(error));
        EXPECT_EQ(error, c.expected);
    }
}

}  // namespace
}  // namespace daub::testing
