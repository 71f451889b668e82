#pragma once
// The path shapes a waypoint samples to its next waypoint: Bezier curves (de Casteljau) and ballistic
// jump arcs. Pure functions of positions and settings; the waypoint feeds them and keeps the result.
#include <span>
#include <vector>

#include "platform/math/Types.h"

namespace daub {

// The point of the curve with control polygon `points` at t (clamped to 0..1). Needs a point.
Vector3 EvaluateBezier(std::span<const Vector3> points, float t);

// Launch elevation for a jump whose straight line rises by `elevation` degrees: at least 5 above
// the line uphill, at least the line downhill, at least level on the level; at most 85 unless the
// lower bound is higher.
float ClampJumpAngle(float elevation, float requested);

// How a jump whose launch speed had no finite value was made sound.
enum class JumpFallback {
    None,
    SamePoint,    // the next waypoint stands on this one: the path is the two positions
    RaisedAngle,  // launched along the straight line or vertically: the angle was raised
    Straight,     // no angle gives a finite speed: the path is the two positions
};

struct JumpPath {
    std::vector<Vector3> samples;  // from the launch point to the landing point, both included
    float clampedAngle = 0.0f;     // degrees, the request after ClampJumpAngle
    float angle = 0.0f;            // degrees, the launch elevation the arc uses
    float velocity = 0.0f;
    JumpFallback fallback = JumpFallback::None;
};

inline constexpr int kMaxJumpSamples = 50;

// The arc from `from` toward `to` under twice `gravity`, sampled every `timeStep` seconds along
// `forward` raised by the launch angle and turned to the heading of `to`; sampling stops at the step
// that passes `to` or after kMaxJumpSamples samples, and `to` is appended. Every sample is finite.
JumpPath ComputeJumpPath(const Vector3& from, const Vector3& to, const Vector3& forward, float requestedAngle,
                         float timeStep, const Vector3& gravity);

}  // namespace daub
