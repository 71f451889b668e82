#pragma once
// The route's vocabulary: how a waypoint's path to the next one is shaped, how the player faces
// while moving and inside a waypoint's rotation window, and the sampled path points.
#include <cstdint>

#include "platform/math/Types.h"

namespace daub {

enum class TrajectoryType : std::int32_t { Direct = 0, BezierCurve = 1, JumpCurve = 2 };

enum class BaseLookOption : std::int32_t { None = 0, Forward = 1, NextPoint = 2 };

enum class ExtraLookOption : std::int32_t { None = 0, NextOfNextPoint = 1, SpecialPoint = 2 };

// One sample of a waypoint's path, in world space.
class Subpoint {
public:
    explicit Subpoint(const Vector3& position) : _position(position) {}
    const Vector3& Position() const { return _position; }

private:
    Vector3 _position;
};

}  // namespace daub
