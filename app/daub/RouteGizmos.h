#pragma once
// Where the debug overlay draws a waypoint's thresholds: each threshold is a remaining fraction of the
// waypoint's path (1 at the waypoint, 0 at the next one), so it sits that share of the path's length
// before the next waypoint.
#include <string>
#include <vector>

#include "platform/math/Types.h"
#include "route/RouteTypes.h"

namespace daub {

class Waypoint;

namespace app {

struct ThresholdMark {
    std::string label;
    float remaining = 0.0f;
    Vector3 position{0.0f};
};

// The point with `remaining` (clamped to 0..1) of the path's length still ahead; the first sample for a
// path of no length, the origin for an empty one.
Vector3 PointAtRemaining(const std::vector<Subpoint>& path, float remaining);
// The rotation thresholds, and the fight's when the waypoint has enemies; none without a path.
std::vector<ThresholdMark> ThresholdMarks(const Waypoint& waypoint);

}  // namespace app
}  // namespace daub
