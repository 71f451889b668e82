#pragma once
// Marks an object of a waypoint's control-point pool as a Bezier control point. It has no behaviour
// during play; the waypoint places, activates and deactivates it.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Types.h"
#include "route/Waypoint.h"

namespace daub {

class ComponentRegistry;

class BezierPoint : public Behaviour {
public:
    static void Register(ComponentRegistry& registry);

    Ref<Waypoint> _waypoint;
    Vector3 _previousPosition{0.0f};
};

}  // namespace daub
