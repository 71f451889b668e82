/*
 * Tests the pure path functions behind the waypoints: Bezier evaluation, the limits on a jump's
 * launch angle, and the sampled jump arc. ComputeJumpPath limits the angle, derives a launch speed
 * that passes through the landing under twice the given gravity, and samples the flight until it
 * is close to the landing, which is then appended. The jump tests check the arc against the flight
 * equations and feed in degenerate values, for which the path must stay finite and still join both
 * ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/math/Math.h"
#include "route/Trajectories.h"

namespace daub {
namespace {

// The jump functions double this themselves, so the expected values below use 19.62.
const Vector3 kGravity(0.0f, -9.81f, 0.0f);

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    // The tolerance applies per axis, so the distance between the points may be slightly larger.
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Height of the launched arc where it has covered the horizontal distance to `to`, relative to `to`.
float MissAtLanding(const JumpPath& path, const Vector3& from, const Vector3& to, const Vector3& gravity) {
    // The horizontal speed v cos(a) gives the flight time, and the height at that time is compared
    // with the landing's; a positive result passes above it. For a level 10 units at 45 degrees
    // the time is 10 / 9.904 = 1.0096 s, the rise 10.0 and the drop 9.81 x 1.0193 = 10.0, so the
    // miss is 0. Needs a launch that is neither vertical nor at zero speed.
    const Vector3 d = to - from;
    const float h = std::hypot(d.x, d.z);
    const float a = path.angle * Mathf::Deg2Rad;
    const float time = h / (path.velocity * std::cos(a));
    return path.velocity * std::sin(a) * time + 0.5f * 2.0f * gravity.y * time * time - d.y;
}

TEST(BezierTest, EvaluatesTheControlPolygon) {
    const std::vector<Vector3> quadratic{{0, 0, 0}, {2, 4, 0}, {4, 0, 0}};
    ExpectNear(EvaluateBezier(quadratic, 0.0f), quadratic.front());
    ExpectNear(EvaluateBezier(quadratic, 1.0f), quadratic.back());
    ExpectNear(EvaluateBezier(quadratic, 0.5f), {2, 2, 0});
    // The weights at t = 0.25 are 0.5625, 0.375 and 0.0625, so x = 0.375 x 2 + 0.0625 x 4 = 1 and
    // y = 0.375 x 4 = 1.5.
    ExpectNear(EvaluateBezier(quadratic, 0.25f), {1, 1.5f, 0});
    ExpectNear(EvaluateBezier(quadratic, 3.0f), quadratic.back());  // t is clamped
    ExpectNear(EvaluateBezier(quadratic, -1.0f), quadratic.front());
    const std::vector<Vector3> single{{1, 2, 3}};
    // With a single control point the curve is that point for any t.
    ExpectNear(EvaluateBezier(single, 0.7f), single.front());
}

TEST(JumpAngleTest, ClampsTheRequestByTheElevationOfTheLine) {
    struct Case {
        float elevation, requested, expected;
    };
    // The lower bound is tested before the upper limit of 85. At elevation 82 the bound is 87: a
    // request of 0 lies below it and becomes 87, while 90 passes it and is then cut to 85.
    // Swapping the two tests would change these results.
    const Case cases[] = {
        {20, 10, 25},    {20, 40, 40},    {20, 90, 85},  // uphill: at least 5 above the line
        {0, -10, 0},     {0, 30, 30},                    // level: at least level
        {-30, -50, -30}, {-30, -10, -10},                // downhill: at least the line
        {82, 0, 87},     {82, 90, 85},     // a lower bound above 85 wins over lower requests only
        {20, NAN, 25},   {-30, NAN, -30},  // a request that is no number takes the lower bound
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ClampJumpAngle(c.elevation, c.requested), c.expected)
            << "elevation " << c.elevation << ", requested " << c.requested;
}

TEST(JumpPathTest, LevelJumpAtFortyFiveDegreesStopsAtTheStepThatReachesTheLanding) {
    // Speed sqrt(2g * 10) = 14.007; the arc lands at t = 1.0096 s. The sample at t = 1.0 lies 0.13
    // from the landing, inside the tolerance, so t = 0 .. 0.9 are kept and the landing follows.
    const Vector3 from(0, 0, 0), to(0, 0, 10);
    const JumpPath path = ComputeJumpPath(from, to, Vector3Consts::Forward, 45.0f, 0.1f, kGravity);
    EXPECT_EQ(path.fallback, JumpFallback::None);
    EXPECT_FLOAT_EQ(path.angle, 45.0f);
    EXPECT_NEAR(path.velocity, std::sqrt(196.2f), 1e-3f);
    ASSERT_EQ(path.samples.size(), 11u);
    ExpectNear(path.samples.front(), from);
    ExpectNear(path.samples.back(), to);
    // The height at 0.9 s is the rise of 8.914 minus the drop of 9.81 x 0.81 = 7.946, about 0.968.
    ExpectNear(path.samples[9], {0, 8.914f - 9.81f * 0.81f, 0.9f * 14.007f * std::sqrt(0.5f)}, 2e-3f);
}

TEST(JumpPathTest, LaunchesAlongTheHeadingRaisedByTheAngleUnderTwiceTheGravity) {
    const Vector3 from(1, 2, 3), to(9, 5, -3);  // heading 126.87 degrees, elevation 16.7
    const JumpPath path = ComputeJumpPath(from, to, Vector3Consts::Forward, 40.0f, 0.1f, kGravity);
    ASSERT_GE(path.samples.size(), 3u);
    const float theta = 40.0f * Mathf::Deg2Rad;
    const float psi = std::atan2(8.0f, -6.0f);
    // The heading is measured from +Z, so its sine belongs to x and its cosine to z. Here they are
    // 0.8 and -0.6, which gives a unit direction of about (0.613, 0.643, -0.460).
    const Vector3 u(std::cos(theta) * std::sin(psi), std::sin(theta), std::cos(theta) * std::cos(psi));
    const float t = 0.1f;
    // Sample 1 is one time step after the launch: start, plus speed times time, plus half the
    // doubled gravity times time squared.
    ExpectNear(path.samples[1], from + path.velocity * t * u + 0.5f * t * t * 2.0f * kGravity, 1e-4f);
    EXPECT_NEAR(MissAtLanding(path, from, to, kGravity), 0.0f, 1e-3f);
    ExpectNear(path.samples.back(), to);
}

TEST(JumpPathTest, UphillJumpIsRaisedAboveTheLineAndPassesThroughTheLanding) {
    const Vector3 from(0, 0, 0), to(0, 10, 10);  // elevation 45
    const JumpPath path = ComputeJumpPath(from, to, Vector3Consts::Forward, 0.0f, 0.05f, kGravity);
    // The request of 0 would aim below the landing, so the bound of 45 + 5 applies.
    EXPECT_FLOAT_EQ(path.angle, 50.0f);
    EXPECT_NEAR(MissAtLanding(path, from, to, kGravity), 0.0f, 1e-3f);
    EXPECT_LE(path.samples.size(), static_cast<std::size_t>(kMaxJumpSamples + 1));
}

TEST(JumpPathTest, FromATurnedForwardAxisTheArcMissesAndRunsToFiftySamples) {
    const Vector3 from(0, 0, 0), to(0, 0, 10);
    // The landing lies straight ahead on +Z while the given forward axis is +X, so the flight
    // leaves sideways and no sample comes near enough to end it. The sample limit does, and the
    // landing is still appended, hence the one extra.
    const JumpPath path = ComputeJumpPath(from, to, Vector3Consts::Right, 45.0f, 0.1f, kGravity);
    ASSERT_EQ(path.samples.size(), static_cast<std::size_t>(kMaxJumpSamples + 1));
    EXPECT_GT(path.samples[kMaxJumpSamples - 1].x, 10.0f);  // it left sideways
    ExpectNear(path.samples.back(), to);
}

// Launch speeds with no finite value, and gravities that would make samples so.
TEST(JumpPathTest, DegenerateJumpsGiveFiniteSamplesThatEndOnTheLanding) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Puts the landing 85 degrees above the launch. The lower bound is then 90, a vertical launch
    // that can never cover the 10 units; the expected 87.5 lies halfway between the line and the
    // vertical.
    const float steep = 10.0f * std::tan(85.0f * Mathf::Deg2Rad);
    struct Case {
        const char* name;
        Vector3 to;
        float requested;
        Vector3 gravity;
        JumpFallback fallback;
        float angle;  // NAN: not checked
    };
    // An arc aimed exactly along the line to the landing drops below it at any finite speed, so
    // such launches are raised. For a landing 5 down and 10 away the line is at -26.565 degrees,
    // and 5 more gives -21.565. The huge gravity stays finite even when doubled, so it needs no
    // fallback.
    const Case cases[] = {
        {"level at the level angle", {0, 0, 10}, 0.0f, kGravity, JumpFallback::RaisedAngle, 5.0f},
        {"downhill along the line",
         {0, -5, 10},
         -40.0f,
         kGravity,
         JumpFallback::RaisedAngle,
         -26.5651f + 5.0f},
        {"downhill exactly at the line",
         {0, -5, 10},
         -26.5650512f,
         kGravity,
         JumpFallback::RaisedAngle,
         -21.5651f},
        {"85 degrees above: vertical launch",
         {0, steep, 10},
         0.0f,
         kGravity,
         JumpFallback::RaisedAngle,
         87.5f},
        {"straight below, launched straight down",
         {0, -10, 0},
         -95.0f,
         kGravity,
         JumpFallback::RaisedAngle,
         -85.0f},
        {"on the same point", {0, 0, 0}, 30.0f, kGravity, JumpFallback::SamePoint, 30.0f},
        {"gravity not a number", {0, 2, 10}, 30.0f, {0, nan, 0}, JumpFallback::Straight, NAN},
        {"absurd gravity", {0, 2, 10}, 30.0f, {0, -1e38f, 0}, JumpFallback::None, 30.0f},
    };
    const Vector3 from(0, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const JumpPath path =
            ComputeJumpPath(from, c.to, Vector3Consts::Forward, c.requested, 0.1f, c.gravity);
        EXPECT_EQ(path.fallback, c.fallback);
        if (!std::isnan(c.angle)) {
            EXPECT_NEAR(path.angle, c.angle, 1e-3f);
        }
        EXPECT_TRUE(std::isfinite(path.velocity));
        // Even the fallbacks return at least the launch and the landing.
        ASSERT_GE(path.samples.size(), 2u);
        for (const Vector3& sample : path.samples)
            ASSERT_TRUE(Vec3::IsFinite(sample)) << sample.x << " " << sample.y << " " << sample.z;
        ExpectNear(path.samples.front(), from);
        ExpectNear(path.samples.back(), c.to);
        // Leaves out the landing straight below: with no horizontal distance the flight time comes
        // out as 0 and the helper would report the whole height as a miss.
        if (c.fallback == JumpFallback::RaisedAngle && c.to.z != 0.0f) {
            EXPECT_NEAR(MissAtLanding(path, from, c.to, c.gravity), 0.0f, 1e-2f);
        }
    }
}

TEST(JumpPathTest, BrokenStepsAnglesAndAxesStillRunFromTheLaunchToTheLanding) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        float requested, step;
        Vector3 forward;
    };
    // One input is broken per case while the jump itself stays ordinary. Both infinities and NaN
    // are covered because a comparison with NaN is false and can slip past a simple range check.
    const Case cases[] = {
        {"step not a number", 30.0f, nan, Vector3Consts::Forward},
        {"infinite step", 30.0f, inf, Vector3Consts::Forward},
        {"zero step", 30.0f, 0.0f, Vector3Consts::Forward},
        {"huge step", 30.0f, 3.4e38f, Vector3Consts::Forward},
        {"angle not a number", nan, 0.1f, Vector3Consts::Forward},
        {"infinite angle", -inf, 0.1f, Vector3Consts::Forward},
        {"forward not a number", 30.0f, 0.1f, {nan, 0, 1}},
        {"infinite forward", 30.0f, 0.1f, {0, 0, inf}},
    };
    const Vector3 from(1.5f, 2.0f, -3.0f), to(4.0f, 3.0f, 6.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const JumpPath path = ComputeJumpPath(from, to, c.forward, c.requested, c.step, kGravity);
        EXPECT_TRUE(std::isfinite(path.velocity));
        EXPECT_TRUE(std::isfinite(path.angle));
        ASSERT_GE(path.samples.size(), 2u);
        // A step of zero never advances the flight, so only the sample limit ends such a path.
        ASSERT_LE(path.samples.size(), static_cast<std::size_t>(kMaxJumpSamples + 1));
        for (const Vector3& sample : path.samples)
            ASSERT_TRUE(Vec3::IsFinite(sample)) << sample.x << " " << sample.y << " " << sample.z;
        // Compared exactly: the ends must be the given points themselves, not values computed from
        // the arc.
        EXPECT_EQ(path.samples.front(), from);
        EXPECT_EQ(path.samples.back(), to);
    }
}

TEST(JumpPathTest, AJumpStraightDownFallsOntoTheLanding) {
    const Vector3 from(3, 10, 3), to(3, 0, 3);
    // The line points 90 degrees down, so the request of 0 is above the bound and stays. With no
    // horizontal distance to cover the speed is 0 and the jump becomes a free fall.
    const JumpPath path = ComputeJumpPath(from, to, Vector3Consts::Forward, 0.0f, 0.1f, kGravity);
    EXPECT_EQ(path.fallback, JumpFallback::None);
    EXPECT_FLOAT_EQ(path.velocity, 0.0f);
    for (const Vector3& sample : path.samples) {
        EXPECT_FLOAT_EQ(sample.x, 3.0f);
        EXPECT_FLOAT_EQ(sample.z, 3.0f);
        // The height is 10 - 9.81 t^2: 0.19 at 1.0 s but -1.87 at 1.1 s. Sampling therefore has to
        // stop by 1.0 s, which also keeps the count below 12.
        EXPECT_GE(sample.y, -0.5f);
    }
    EXPECT_LT(path.samples.size(), 12u);
}

}  // namespace
}  // namespace daub
