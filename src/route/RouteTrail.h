#pragma once
// A flat band over the route's walking segments and a row of beads along its jumps, built once from the
// waypoints' sampled paths (they are sampled when the level wakes).
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"

namespace daub {

class Waypoint;

class RouteTrail : public Behaviour {
public:
    void Start() override;

    Ref<Waypoint> _startWaypoint;
    float _width = 1.2f;
    float _lift = 0.03f;   // above the path, so the band does not fight with the ground
    float _leadIn = 0.0f;  // the band starts this far behind the first waypoint (where the camera looks)
    float _beadSize = 0.25f;
    Color _color{0.96f, 0.86f, 0.55f, 1.0f};
    Color _jumpColor{1.0f, 0.55f, 0.2f, 1.0f};
};

}  // namespace daub
