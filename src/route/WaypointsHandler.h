#pragma once
// The route runner: after OnStartMoving it carries the player from waypoint to waypoint, one segment
// (a waypoint's sampled path) per run of its moving routine and one movement step per frame. Leaving
// a waypoint with enemies hands its group to the combat controller; the movement controller brakes
// for the fight. At a waypoint without a next one it raises OnVictory once; OnDefeat stops it for good.
#include <memory>
#include <vector>

#include "combat/PlayerCombatController.h"
#include "game_flow/CustomCoroutine.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Runtime.h"
#include "route/PlayerMovementController.h"
#include "route/PlayerRotateController.h"
#include "route/RouteTypes.h"
#include "route/Waypoint.h"

namespace daub {

class ComponentRegistry;

class WaypointsHandler : public Behaviour {
public:
    static void Register(ComponentRegistry& registry);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;

    void DisableMovement();

    bool EnableMovement() const { return _enableMovement; }
    void SetEnableMovement(bool value) { _enableMovement = value; }
    Waypoint* CurrentWaypoint() const { return _currentWaypoint.Get(); }
    // Of the segment under way, as measured after the last movement step (1 at departure).
    float RemainingFraction() const { return _remainingFraction; }

    Ref<PlayerMovementController> _movementController;
    Ref<PlayerRotateController> _rotateController;
    Ref<PlayerCombatController> _attackController;
    Ref<Waypoint> _startWaypoint;

private:
    Routine Moving();
    void StartMoving() { _enableMovement = true; }

    static float GetDistance(const std::vector<Subpoint>& subpoints);
    // The path length still ahead of the player heading for sample currentIndex + 1.
    float GetDistance(const std::vector<Subpoint>& subpoints, int currentIndex) const;
    float GetDistancePercentage(const Vector3& startPosition, const Vector3& finalPosition) const;

    bool _enableMovement = false;
    Ref<Waypoint> _currentWaypoint;
    Runtime<std::unique_ptr<CustomCoroutine<>>> _movingProcess;
    bool _endgame = false;
    float _remainingFraction = 1.0f;
};

}  // namespace daub
