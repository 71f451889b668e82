#include "route/Trajectories.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "platform/core/Check.h"
#include "platform/math/Math.h"

namespace daub {

namespace {

constexpr double kDegrees = 180.0 / 3.14159265358979323846;
// Launch angles this close to the straight line or to the vertical have no finite launch speed
// once rounding is taken into account.
constexpr double kDegenerateDegrees = 1e-3;
constexpr float kSamePointSqr = 1e-10f;
constexpr float kLandingTolerance = 0.5f;

bool SpeedIsFinite(double angle, double elevation) {
    return std::abs(angle - elevation) >= kDegenerateDegrees &&
           std::abs(std::abs(angle) - 90.0) >= kDegenerateDegrees;
}

// NaN or infinite when the angle has no finite speed; the caller checks.
double LaunchSpeed(double gravityY, double horizontal, double rise, double angle) {
    const double radians = angle / kDegrees;
    const double c = std::cos(radians);
    const double denominator = 2.0 * c * c * (rise - horizontal * std::tan(radians));
    return std::sqrt(std::abs(gravityY * horizontal * horizontal / denominator));
}

bool Usable(double speed) {
    return std::isfinite(speed) && speed <= FLT_MAX;
}

}  // namespace

Vector3 EvaluateBezier(std::span<const Vector3> points, float t) {
    DAUB_CHECK(!points.empty(), "a Bezier curve needs at least one control point");
    std::vector<Vector3> level(points.begin(), points.end());
    while (level.size() > 1) {
        for (std::size_t i = 0; i + 1 < level.size(); ++i)
            level[i] = Vec3::Lerp(level[i], level[i + 1], t);
        level.pop_back();
    }
    return level.front();
}

float ClampJumpAngle(float elevation, float requested) {
    const float lower = elevation > 0.0f ? elevation + 5.0f : elevation;
    // Written so that a NaN request takes the lower bound too.
    if (!(requested >= lower))
        return lower;
    if (requested > 85.0f)
        return 85.0f;
    return requested;
}

JumpPath ComputeJumpPath(const Vector3& from, const Vector3& to, const Vector3& forward, float requestedAngle,
                         float timeStep, const Vector3& gravity) {
    JumpPath path;
    const Vector3 d = to - from;
    const double horizontal = std::hypot(static_cast<double>(d.x), static_cast<double>(d.z));
    const double rise = d.y;
    const double heading = std::atan2(static_cast<double>(d.x), static_cast<double>(d.z)) * kDegrees;
    const double elevation = std::atan2(rise, horizontal) * kDegrees;
    const Vector3 g2 = 2.0f * gravity;

    path.clampedAngle = ClampJumpAngle(static_cast<float>(elevation), requestedAngle);
    path.angle = path.clampedAngle;

    if (Vec3::SqrMagnitude(d) < kSamePointSqr) {
        path.fallback = JumpFallback::SamePoint;
        path.samples = {from, to};
        return path;
    }

    double speed =
        SpeedIsFinite(path.angle, elevation) ? LaunchSpeed(g2.y, horizontal, rise, path.angle) : NAN;
    if (!Usable(speed)) {
        // Five degrees above the line, as uphill jumps are, but never vertical.
        const double raised = std::min(elevation + 5.0, (elevation + 90.0) / 2.0);
        path.angle = static_cast<float>(raised);
        path.fallback = JumpFallback::RaisedAngle;
        speed = LaunchSpeed(g2.y, horizontal, rise, raised);
        if (!Usable(speed)) {
            path.angle = path.clampedAngle;
            path.fallback = JumpFallback::Straight;
            path.samples = {from, to};
            return path;
        }
    }
    path.velocity = static_cast<float>(speed);

    const Vector3 launch = Quat::Euler(-path.angle, static_cast<float>(heading), 0.0f) * forward;
    // The launch point itself, even when a broken time step or forward axis makes every later sample NaN.
    path.samples.push_back(from);
    for (int i = 1; i < kMaxJumpSamples; ++i) {
        const float t = static_cast<float>(i) * timeStep;
        const Vector3 p = from + path.velocity * t * launch + 0.5f * t * t * g2;
        // Only an absurd gravity gets here; the landing point still closes the path.
        if (!Vec3::IsFinite(p))
            break;
        if (!path.samples.empty()) {
            const Vector3& last = path.samples.back();
            const float a = Vec3::Distance(last, p);
            const float b = Vec3::Distance(last, to);
            const float c = Vec3::Distance(p, to);
            if (b + c - kLandingTolerance < a && a < b + c + kLandingTolerance)
                break;
        }
        path.samples.push_back(p);
    }
    path.samples.push_back(to);
    return path;
}

}  // namespace daub
