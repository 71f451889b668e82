#pragma once
// Turns the player a little every movement step: toward the fight while enemies are left, toward an
// extra point inside the waypoint's rotation window, otherwise along the base option. Each turn is a
// spherical interpolation at a fixed rate per second; the player's rotation is the only state.
#include "combat/PlayerCombatController.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Types.h"
#include "route/PlayerMovementController.h"

namespace daub {

class ComponentRegistry;

class Waypoint;

class PlayerRotateController : public Behaviour {
public:
    static void Register(ComponentRegistry& registry);

    // `waypoint` starts the segment; `distancePercentage` is the remaining fraction of the segment.
    void Rotate(const Waypoint& waypoint, float distancePercentage);

    Ref<PlayerMovementController> _movementController;
    Ref<PlayerCombatController> _attackController;

private:
    Quaternion GetFinalRotation(const Vector3& lookTarget) const;
};

}  // namespace daub
