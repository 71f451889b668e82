/*
 * Checks the vector helpers against results worked out by hand, with most care for inputs that
 * have no direction: zero vectors, tiny vectors and exact opposites. Near is used where rounding
 * is expected, and EXPECT_EQ where the result should be an input handed back or a simple exact
 * value. Angles are in degrees, but RotateTowards takes its step in radians, so tests convert with
 * Deg2Rad.
 */
#include <gtest/gtest.h>

#include <limits>

#include "MathExpect.h"
#include "platform/math/Math.h"

namespace daub {
namespace {

using daub::testing::Near;
using namespace Vector3Consts;

TEST(Vec3, NormalizedGivesZeroForTinyVectorsAndNeverNaN) {
    EXPECT_TRUE(Near(Vec3::Normalized({3.0f, 0.0f, 4.0f}), {0.6f, 0.0f, 0.8f}));
    EXPECT_EQ(Vec3::Normalized(Zero), Zero);
    // A length of 1e-7 is already treated as zero. For 1e-30 the squares underflow to 0 in a
    // float, so dividing by the computed length would be a division by zero.
    EXPECT_EQ(Vec3::Normalized({1e-7f, 0.0f, 0.0f}), Zero);
    EXPECT_EQ(Vec3::Normalized({1e-30f, -1e-30f, 1e-30f}), Zero);
}

TEST(Vec3, AngleIsUnsignedDegreesAndZeroForZeroVectors) {
    // A zero vector has no direction, so its angle to anything is defined as 0. The row with
    // Forward * 5 shows that length does not matter.
    struct Case {
        Vector3 a, b;
        float expected;
    } cases[] = {
        {Forward, Right, 90.0f},     {Forward, Back, 180.0f}, {Forward, Forward * 5.0f, 0.0f},
        {Forward, {1, 0, 1}, 45.0f}, {Zero, Right, 0.0f},     {Up, Zero, 0.0f},
        {Zero, Zero, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Vec3::Angle(c.a, c.b), c.expected, 1e-4f) << c.expected;
}

TEST(Vec3, AngleStaysAccurateForTinyAngles) {
    // The cosine of 0.001 degrees rounds to 1 in a float, so acos would return 0. The sine still
    // carries the angle, and the same holds just below 180 degrees.
    const float radians = 0.001f * Mathf::Deg2Rad;
    EXPECT_NEAR(Vec3::Angle(Right, {std::cos(radians), std::sin(radians), 0.0f}), 0.001f, 1e-5f);
    EXPECT_NEAR(Vec3::Angle(Right, {-std::cos(radians), std::sin(radians), 0.0f}), 179.999f, 1e-4f);
}

TEST(Vec3, SignedAngleIsPositiveTurningFromForwardToRightAroundUp) {
    EXPECT_NEAR(Vec3::SignedAngle(Forward, Right, Up), 90.0f, 1e-4f);
    // Swapping the two vectors or reversing the axis flips the sign but not the size of the angle.
    EXPECT_NEAR(Vec3::SignedAngle(Right, Forward, Up), -90.0f, 1e-4f);
    EXPECT_NEAR(Vec3::SignedAngle(Forward, Right, Down), -90.0f, 1e-4f);
    // Consistent with rotations: turning +Y by a positive Euler y angle.
    EXPECT_NEAR(Vec3::SignedAngle(Forward, Quat::Euler(0, 30, 0) * Forward, Up), 30.0f, 1e-3f);
}

TEST(Vec3, MoveTowardsStopsAtTheTarget) {
    EXPECT_TRUE(Near(Vec3::MoveTowards(Zero, {10, 0, 0}, 3.0f), {3, 0, 0}));
    // The distance of 1 is within the step of 3, so the result is the target itself, not a point
    // computed near it.
    EXPECT_EQ(Vec3::MoveTowards({9, 0, 0}, {10, 0, 0}, 3.0f), Vector3(10, 0, 0));
    EXPECT_EQ(Vec3::MoveTowards(Up, Up, 1.0f), Up);
}

TEST(Vec3, ProjectionsHandleZeroNormals) {
    const Vector3 v{1.0f, 2.0f, 3.0f};
    // The normal's length must cancel out: v . n = 6 and n . n = 9, so the part along the normal
    // is 6 / 9 * 3 = 2, and removing it leaves y at 0.
    EXPECT_TRUE(Near(Vec3::ProjectOnPlane(v, Up * 3.0f), {1.0f, 0.0f, 3.0f}));
    EXPECT_TRUE(Near(Vec3::Project(v, Up * 3.0f), {0.0f, 2.0f, 0.0f}));
    // With a zero normal the plane part is all of v and the projection is zero, so the two still
    // add up to v.
    EXPECT_EQ(Vec3::ProjectOnPlane(v, Zero), v);
    EXPECT_EQ(Vec3::Project(v, Zero), Zero);
}

TEST(Vec3, ClampMagnitudeKeepsDirection) {
    // The length is 5, so a limit of 2.5 halves every component; a limit above the length changes
    // nothing.
    EXPECT_TRUE(Near(Vec3::ClampMagnitude({3, 0, 4}, 2.5f), {1.5f, 0.0f, 2.0f}));
    EXPECT_EQ(Vec3::ClampMagnitude({3, 0, 4}, 6.0f), Vector3(3, 0, 4));
}

TEST(Vec3, ScaleCrossDotDistance) {
    EXPECT_EQ(Vec3::Scale({1, 2, 3}, {4, 5, 6}), Vector3(4, 10, 18));
    // The order matters: Up cross Right would point backwards.
    EXPECT_EQ(Vec3::Cross(Right, Up), Forward);
    EXPECT_FLOAT_EQ(Vec3::Dot({1, 2, 3}, {4, 5, 6}), 32.0f);
    EXPECT_FLOAT_EQ(Vec3::Distance({1, 1, 1}, {4, 5, 1}), 5.0f);
    EXPECT_FLOAT_EQ(Vec3::SqrMagnitude({3, 4, 0}), 25.0f);
    EXPECT_FLOAT_EQ(Vec3::Magnitude({3, 4, 0}), 5.0f);
}

TEST(Vec3, LerpIsClampedAndLerpUnclampedIsNot) {
    EXPECT_EQ(Vec3::Lerp(Zero, {2, 4, 6}, 0.5f), Vector3(1, 2, 3));
    EXPECT_EQ(Vec3::Lerp(Zero, {2, 4, 6}, 3.0f), Vector3(2, 4, 6));
    EXPECT_EQ(Vec3::LerpUnclamped(Zero, {2, 4, 6}, -1.0f), Vector3(-2, -4, -6));
}

TEST(Vec3, RotateTowardsTurnsByAtMostTheStep) {
    const float step = 30.0f * Mathf::Deg2Rad;
    // Direction and length have separate limits: the turn covers 30 of the 90 degrees, and the
    // length grows from 2 towards 4 by at most 1, giving 3.
    const Vector3 turned = Vec3::RotateTowards(Right * 2.0f, Forward * 4.0f, step, 1.0f);
    EXPECT_NEAR(Vec3::Angle(Right, turned), 30.0f, 1e-3f);
    EXPECT_NEAR(Vec3::Angle(turned, Forward), 60.0f, 1e-3f);
    EXPECT_NEAR(Vec3::Magnitude(turned), 3.0f, 1e-5f);
    // Both limits exceed what is left, so direction and length arrive at the target together.
    EXPECT_TRUE(Near(Vec3::RotateTowards(Right, Forward * 2.0f, 10.0f, 10.0f), Forward * 2.0f));
    // Opposite directions still turn, about some perpendicular axis.
    const Vector3 fromOpposite = Vec3::RotateTowards(Right, Left, step, 0.0f);
    // Opposite vectors have a zero cross product and so no turning axis of their own. Which axis
    // is picked stays open; the test fixes only the angle from the start and that no NaN appears.
    EXPECT_NEAR(Vec3::Angle(Right, fromOpposite), 30.0f, 1e-3f);
    EXPECT_TRUE(Vec3::IsFinite(fromOpposite));
}

TEST(Vec3, IsFiniteRejectsNaNAndInfinity) {
    EXPECT_TRUE(Vec3::IsFinite({1, 2, 3}));
    EXPECT_FALSE(Vec3::IsFinite({std::numeric_limits<float>::quiet_NaN(), 0, 0}));
    EXPECT_FALSE(Vec3::IsFinite({0, 0, -std::numeric_limits<float>::infinity()}));
}

}  // namespace
}  // namespace daub
