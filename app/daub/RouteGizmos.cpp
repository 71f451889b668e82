/*
 * Turns a waypoint's thresholds into labelled points by walking its sampled path as straight
 * segments. ThresholdMarks picks the thresholds that apply and has PointAtRemaining place each
 * one, which measures the whole path before walking it again to the wanted distance.
 */
#include "app/daub/RouteGizmos.h"

#include <algorithm>

#include "platform/math/Math.h"
#include "route/Waypoint.h"

namespace daub::app {

Vector3 PointAtRemaining(const std::vector<Subpoint>& path, float remaining) {
    if (path.empty())
        return Vector3Consts::Zero;
    float length = 0.0f;
    for (std::size_t i = 0; i + 1 < path.size(); ++i)
        length += Vec3::Distance(path[i].Position(), path[i + 1].Position());
    float ahead = (1.0f - Mathf::Clamp01(remaining)) * length;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        const float step = Vec3::Distance(path[i].Position(), path[i + 1].Position());
        // With segments 4 and 6 long and remaining 0.3, ahead starts at 7, is 3 after the first
        // segment and lands halfway along the second. Coincident samples are passed over, since
        // their step of 0 cannot be divided by.
        if (ahead <= step && step > 0.0f)
            return Vec3::Lerp(path[i].Position(), path[i + 1].Position(), ahead / step);
        ahead -= step;
    }
    return length > 0.0f ? path.back().Position() : path.front().Position();
}

std::vector<ThresholdMark> ThresholdMarks(const Waypoint& waypoint) {
    std::vector<ThresholdMark> marks;
    const auto& path = waypoint.PathToNext();
    if (path.size() < 2)
        return marks;
    const auto add = [&](const char* label, float remaining) {
        marks.push_back({label, remaining, PointAtRemaining(path, remaining)});
    };
    add("turn", waypoint.StartRotationThreshold());
    add("turned", waypoint.StopRotationThreshold());
    if (!waypoint.Enemies()->empty()) {
        add("fight", waypoint.StartCombatThreshold());
        add("stop", waypoint.StopMovementThreshold());
    }
    return marks;
}

}  // namespace daub::app
