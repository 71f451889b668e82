/*
 * Checks rotations by their effect: where they send known axes, or how many degrees separate them
 * from another rotation. Components are not compared directly, because one orientation has two
 * quaternions of opposite sign. The first test ties Euler to the axis directions, and later tests
 * use Euler to build their expected rotations, so an error there shows up in many places. Tests
 * with random rotations seed the generator first, since its draws come from shared state.
 */
#include <gtest/gtest.h>

#include <limits>

#include "MathExpect.h"
#include "platform/math/Math.h"
#include "platform/math/Random.h"

namespace daub {
namespace {

using daub::testing::IsUnit;
using daub::testing::Near;
using daub::testing::SameRotation;
using daub::testing::Str;
using namespace Vector3Consts;

TEST(Quat, EulerFollowsTheEngineConventions) {
    // The first three rows fix the direction of a positive turn about each axis. For {90, 90, 0},
    // the X turn leaves Right alone and the Y turn takes it to Back; with Y first, Right would go
    // to Back and then on to Up.
    struct Case {
        Vector3 euler, input, expected;
    } cases[] = {
        {{0, 90, 0}, Forward, Right},
        {{90, 0, 0}, Forward, Down},
        {{0, 0, 90}, Right, Up},
        // Order Z, then X, then Y: each of these would differ under another order.
        {{90, 90, 0}, Right, Back},
        {{0, 90, 90}, Up, Forward},
        {{90, 0, 90}, Right, Forward},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Near(Quat::Euler(c.euler) * c.input, c.expected, 1e-5f)) << "Euler" << Str(c.euler);
        // The overload with three floats must agree with the vector one, with no measurable angle
        // between them.
        EXPECT_TRUE(SameRotation(Quat::Euler(c.euler.x, c.euler.y, c.euler.z), Quat::Euler(c.euler), 0.0f));
    }
}

TEST(Quat, EulerAnglesGivesTheUsualDegreesInZeroTo360) {
    struct Case {
        Vector3 euler, expected;
    } cases[] = {
        {{30, 40, 50}, {30, 40, 50}},
        {{-30, 0, 0}, {330, 0, 0}},
        {{0, -90, 0}, {0, 270, 0}},
        {{0, 0, -45}, {0, 0, 315}},
        {{100, 0, 0}, {80, 180, 180}},  // x beyond 90 is expressed with y and z
                                        // turned half-way
        {{0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Vector3 e = Quat::EulerAngles(Quat::Euler(c.euler));
        // This compares plain numbers and knows nothing of wrapping: an angle returned as 359.9999
        // where 0 is expected would fail, although the rotation is almost the same.
        EXPECT_TRUE(Near(e, c.expected, 2e-3f)) << "Euler" << Str(c.euler) << " gave " << Str(e);
    }
}

// The angles must rebuild the rotation, including at and near the X = +-90 gimbal.
TEST(Quat, EulerAnglesRoundTripsManyRotations) {
    std::vector<Quaternion> rotations;
    // The fixed seed makes every run test the same rotations, so a failure can be repeated. The
    // Range calls below continue the same sequence.
    Random::InitState(1234);
    for (int i = 0; i < 2000; ++i)
        rotations.push_back(Random::RotationUniform());
    // With X at 90 or -90, Y and Z turn about the same line, so many angle pairs describe one
    // rotation. The offsets approach that point from both sides, from 1e-5 to half a degree.
    for (float x : {90.0f, -90.0f, 270.0f}) {
        for (float offset : {0.0f, 1e-5f, -1e-5f, 1e-3f, -1e-3f, 0.05f, -0.05f, 0.5f, -0.5f}) {
            for (int i = 0; i < 10; ++i)
                rotations.push_back(
                    Quat::Euler(x + offset, Random::Range(-360.0f, 360.0f), Random::Range(-360.0f, 360.0f)));
        }
    }
    for (const Quaternion& q : rotations) {
        const Vector3 e = Quat::EulerAngles(q);
        for (int axis = 0; axis < 3; ++axis) {
            ASSERT_GE(e[axis], 0.0f) << Str(q);
            // 360 itself is excluded. Adding 360 to a tiny negative float such as -1e-6 rounds to
            // exactly 360, so a simple wrap is not enough.
            ASSERT_LT(e[axis], 360.0f) << Str(q);
        }
        // Rotations are compared, not angles, because near the gimbal the returned angles may
        // differ from those put in.
        ASSERT_TRUE(SameRotation(Quat::Euler(e), q, 2e-3f)) << "angles " << Str(e);
    }
}

TEST(Quat, AngleAxisMatchesEulerAndIgnoresAxisLength) {
    EXPECT_TRUE(SameRotation(Quat::AngleAxis(90.0f, Up * 7.0f), Quat::Euler(0, 90, 0)));
    EXPECT_TRUE(SameRotation(Quat::AngleAxis(-30.0f, Right), Quat::Euler(-30, 0, 0)));
    // A zero axis gives no direction to turn about, so the angle is ignored and the result is the
    // identity.
    EXPECT_TRUE(SameRotation(Quat::AngleAxis(45.0f, Zero), IdentityRotation(), 0.0f));
}

TEST(Quat, LookRotationPointsForwardWithAnOrthonormalisedUp) {
    struct Case {
        Vector3 forward, up;
    } cases[] = {
        {Forward, Up},          {Right, Up},         {Back, Up},
        {{1, 1, 0}, Up},        {{0.3f, -2, 5}, Up}, {Forward, {1, 1, 0}},
        {{2, 0, 0}, {0, 3, 1}},
    };
    for (const Case& c : cases) {
        const Quaternion q = Quat::LookRotation(c.forward, c.up);
        const Vector3 f = Vec3::Normalized(c.forward);
        // The given up only chooses the roll; the real up axis is rebuilt at right angles to
        // forward. For forward {1, 1, 0} and up Up, right becomes (0, 0, -1) and the resulting up
        // is about (-0.707, 0.707, 0).
        const Vector3 expectedRight = Vec3::Normalized(Vec3::Cross(c.up, f));
        EXPECT_TRUE(IsUnit(q));
        EXPECT_TRUE(Near(Quat::Forward(q), f)) << Str(c.forward);
        EXPECT_TRUE(Near(Quat::Right(q), expectedRight)) << Str(c.forward);
        EXPECT_TRUE(Near(Quat::Up(q), Vec3::Cross(f, expectedRight))) << Str(c.forward);
        EXPECT_GT(Vec3::Dot(Quat::Up(q), c.up), 0.0f);
    }
    EXPECT_TRUE(SameRotation(Quat::LookRotation(Right), Quat::Euler(0, 90, 0)));
    // Looking straight down leaves the roll open, and this pins it to the plain 90 degree turn
    // about X.
    EXPECT_TRUE(SameRotation(Quat::LookRotation(Down), Quat::Euler(90, 0, 0)));
}

TEST(Quat, LookRotationDegenerateInputsStayValid) {
    EXPECT_TRUE(SameRotation(Quat::LookRotation(Zero), IdentityRotation(), 0.0f));
    EXPECT_TRUE(SameRotation(Quat::LookRotation(Zero, Right), IdentityRotation(), 0.0f));
    // Forward is parallel to up here, so their cross product is zero and gives no right axis. Only
    // the length and the forward direction are checked; the roll is left free.
    for (const Vector3& forward : {Up, Down, Up * 5.0f, Vector3(0, -1e-3f, 0)}) {
        const Quaternion q = Quat::LookRotation(forward, Up);
        EXPECT_TRUE(IsUnit(q)) << Str(forward);
        EXPECT_TRUE(Near(Quat::Forward(q), Vec3::Normalized(forward))) << Str(forward);
    }
    const Quaternion noUp = Quat::LookRotation(Right, Zero);
    EXPECT_TRUE(IsUnit(noUp));
    EXPECT_TRUE(Near(Quat::Forward(noUp), Right));
}

TEST(Quat, LookRotationRebuildsAnyRotationFromItsAxes) {
    Random::InitState(77);
    for (int i = 0; i < 200; ++i) {
        const Quaternion q = Random::RotationUniform();
        // Two perpendicular axes fix a rotation completely, as the third follows from their cross
        // product.
        ASSERT_TRUE(SameRotation(Quat::LookRotation(Quat::Forward(q), Quat::Up(q)), q, 1e-2f));
    }
}

TEST(Quat, FromToRotationMapsOneDirectionOntoTheOther) {
    // Opposite pairs such as Up and Down have a zero cross product and no single shortest axis, so
    // the test asks only that the direction arrives. The last pair has lengths 3 and 2, which must
    // not matter.
    struct Case {
        Vector3 from, to;
    } cases[] = {
        {Forward, Right}, {Up, {1, 1, 1}},        {Right, Left},          {Forward, Back},
        {Up, Down},       {{1, 2, 3}, {1, 2, 3}}, {{0, 0, 3}, {0, 2, 0}},
    };
    for (const Case& c : cases) {
        const Quaternion q = Quat::FromToRotation(c.from, c.to);
        EXPECT_TRUE(IsUnit(q));
        EXPECT_TRUE(Near(q * Vec3::Normalized(c.from), Vec3::Normalized(c.to), 1e-5f))
            << Str(c.from) << " -> " << Str(c.to);
    }
    EXPECT_TRUE(SameRotation(Quat::FromToRotation(Zero, Up), IdentityRotation(), 0.0f));
    // The shortest rotation: its angle is the angle between the vectors.
    EXPECT_NEAR(Quat::Angle(IdentityRotation(), Quat::FromToRotation(Forward, {1, 0, 1})), 45.0f, 1e-3f);
}

TEST(Quat, SlerpIsClampedAndTakesTheShortPath) {
    const Quaternion a = IdentityRotation();
    const Quaternion b = Quat::Euler(0, 90, 0);
    EXPECT_TRUE(SameRotation(Quat::Slerp(a, b, 0.5f), Quat::Euler(0, 45, 0)));
    EXPECT_TRUE(SameRotation(Quat::Slerp(a, b, 2.0f), b));
    EXPECT_TRUE(SameRotation(Quat::Slerp(a, b, -1.0f), a));
    // Extrapolation keeps the turning speed: twice 90 degrees is 180.
    EXPECT_TRUE(SameRotation(Quat::SlerpUnclamped(a, b, 2.0f), Quat::Euler(0, 180, 0)));
    // -b is the same orientation as b but lies on the far side of the quaternion sphere. Without a
    // sign flip the path would go the long way round and miss 45 degrees.
    EXPECT_TRUE(SameRotation(Quat::Slerp(a, -b, 0.5f), Quat::Euler(0, 45, 0)));
    EXPECT_TRUE(SameRotation(Quat::Slerp(Quat::Euler(0, 10, 0), Quat::Euler(0, 350, 0), 0.5f), a));
}

TEST(Quat, LerpIsNormalisedClampedAndShortest) {
    const Quaternion a = IdentityRotation();
    const Quaternion b = Quat::Euler(0, 90, 0);
    EXPECT_TRUE(IsUnit(Quat::Lerp(a, b, 0.3f)));
    EXPECT_TRUE(SameRotation(Quat::Lerp(a, b, 0.5f), Quat::Euler(0, 45, 0)));  // nlerp is exact at the middle
    EXPECT_TRUE(SameRotation(Quat::Lerp(a, b, 5.0f), b));
    EXPECT_TRUE(SameRotation(Quat::Lerp(a, -b, 0.5f), Quat::Euler(0, 45, 0)));
    EXPECT_TRUE(IsUnit(Quat::LerpUnclamped(a, b, 1.5f)));
    // A normalised linear blend does not turn evenly: at t = 1.5 it reaches about 124 degrees
    // rather than 135, so the test asks only for more than 90.
    EXPECT_GT(Quat::Angle(a, Quat::LerpUnclamped(a, b, 1.5f)), 90.0f);
}

TEST(Quat, AngleIsBetweenOrientationsNotQuaternions) {
    EXPECT_NEAR(Quat::Angle(IdentityRotation(), Quat::Euler(0, 90, 0)), 90.0f, 1e-3f);
    // 270 degrees one way is 90 the other way, and the smaller angle counts.
    EXPECT_NEAR(Quat::Angle(IdentityRotation(), Quat::Euler(0, 270, 0)), 90.0f, 1e-3f);
    EXPECT_NEAR(Quat::Angle(IdentityRotation(), Quat::Euler(180, 0, 0)), 180.0f, 1e-3f);
    const Quaternion q = Quat::Euler(10, 20, 30);
    EXPECT_NEAR(Quat::Angle(q, -q), 0.0f, 1e-4f);
    // Half of 0.01 degrees has a cosine that rounds to 1 in a float, so an angle taken from acos
    // of the dot product would come out as 0.
    EXPECT_NEAR(Quat::Angle(q, q * Quat::AngleAxis(0.01f, Up)), 0.01f, 1e-4f);
}

TEST(Quat, RotateTowardsStepsByAtMostTheGivenDegrees) {
    const Quaternion from = Quat::Euler(0, 0, 0);
    const Quaternion to = Quat::Euler(0, 90, 0);
    const Quaternion step = Quat::RotateTowards(from, to, 30.0f);
    // 30 and 60 add up to the full 90, which shows that the step lies on the shortest path and not
    // merely 30 degrees away from the start.
    EXPECT_NEAR(Quat::Angle(from, step), 30.0f, 1e-3f);
    EXPECT_NEAR(Quat::Angle(step, to), 60.0f, 1e-3f);
    EXPECT_TRUE(SameRotation(Quat::RotateTowards(from, to, 120.0f), to));
    EXPECT_TRUE(SameRotation(Quat::RotateTowards(to, to, 5.0f), to));
}

TEST(Quat, InverseNormalizeRotateAndAxes) {
    const Quaternion q = Quat::Euler(25, -70, 140);
    EXPECT_TRUE(SameRotation(q * Quat::Inverse(q), IdentityRotation()));
    EXPECT_TRUE(Near(Quat::Rotate(q, {1, 2, 3}), q * Vector3(1, 2, 3)));
    EXPECT_TRUE(Near(Quat::Forward(q), q * Forward));
    EXPECT_TRUE(Near(Quat::Up(q), q * Up));
    EXPECT_TRUE(Near(Quat::Right(q), q * Right));
    EXPECT_TRUE(IsUnit(Quat::Normalize(q * 3.0f)));
    EXPECT_TRUE(SameRotation(Quat::Normalize(q * 3.0f), q));
    // A zero quaternion has no length to divide by and becomes the identity instead of NaN.
    EXPECT_TRUE(SameRotation(Quat::Normalize(Quaternion(0, 0, 0, 0)), IdentityRotation(), 0.0f));
}

TEST(Quat, IsFiniteRejectsNaN) {
    EXPECT_TRUE(Quat::IsFinite(Quat::Euler(1, 2, 3)));
    EXPECT_FALSE(Quat::IsFinite(Quaternion(std::numeric_limits<float>::quiet_NaN(), 0, 0, 0)));
}

TEST(Math, TRSScalesThenRotatesThenTranslates) {
    const Vector3 position{1, 2, 3};
    const Quaternion rotation = Quat::Euler(0, 90, 0);
    const Vector3 scale{2, 3, 4};
    const Vector3 point{0, 0, 1};
    // The point scales to (0, 0, 4), turns to (4, 0, 0) and moves to (5, 2, 3). Rotating before
    // scaling would give x = 1 * 2 + 1 = 3. The fourth component of 1 is what lets the translation
    // take effect.
    const Vector4 moved = TRS(position, rotation, scale) * Vector4(point, 1.0f);
    EXPECT_TRUE(Near(Vector3(moved), position + rotation * (scale * point)));
    EXPECT_TRUE(Near(Vector3(moved), {5, 2, 3}));
}

}  // namespace
}  // namespace daub
