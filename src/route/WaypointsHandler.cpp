/*
 * Carries the player along the route. While movement is on, Update starts the moving routine
 * whenever none is running, and each run covers one segment and then advances the current
 * waypoint. Every frame of a run sets the speed, moves, turns and then measures the path left, and
 * that fraction feeds the next frame's speed, animation and rotation. Events switch movement on
 * and off, and a waypoint without a next one ends the route.
 */
#include "route/WaypointsHandler.h"

#include "combat/PlayerCombatController.h"
#include "game_flow/EventsManager.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"
#include "route/PlayerMovementController.h"
#include "route/PlayerRotateController.h"
#include "route/Waypoint.h"

namespace daub {

void WaypointsHandler::Awake() {
    if (!_startWaypoint) {
        Log::Error("Не задан стартовый вейпоинт.");
        SetEnabled(false);
    }
}

void WaypointsHandler::Start() {
    // Leaving here keeps the current waypoint and the moving process empty, which Update and
    // DisableMovement both check for.
    if (!_startWaypoint)
        return;
    if (auto* hub = EventsManager::Instance()) {
        hub->OnStartMoving.Subscribe(this, &WaypointsHandler::StartMoving);
        hub->OnDefeat.Subscribe(this, &WaypointsHandler::DisableMovement);
    }
    _movingProcess = std::make_unique<CustomCoroutine<>>(*this, [this] { return Moving(); });

    Transform& transform = GetTransform();
    const Waypoint& start = *_startWaypoint;
    if (const Transform* look = start.SpecialLookPoint()) {
        transform.LookAt(look->Position());
    } else if (start.PathToNext().size() >= 2) {
        // Needs the path that the waypoint samples in its Awake, so this cannot move into this
        // class's own Awake, where the order would not be certain.
        const Vector3 first =
            Vec3::Normalized(start.PathToNext()[1].Position() - start.PathToNext()[0].Position());
        // A first step of no length gives no direction; the player keeps its facing, as it does on a
        // route of one waypoint without a look point.
        if (first != Vector3Consts::Zero)
            transform.SetRotation(Quat::LookRotation(first, Vector3Consts::Up));
    }
    transform.SetPosition(start.Position());
    _currentWaypoint = _startWaypoint;
}

void WaypointsHandler::OnDestroy() {
    if (auto* hub = EventsManager::Instance()) {
        hub->OnStartMoving.Unsubscribe(this, &WaypointsHandler::StartMoving);
        hub->OnDefeat.Unsubscribe(this, &WaypointsHandler::DisableMovement);
    }
}

void WaypointsHandler::Update() {
    if (!_enableMovement || !_currentWaypoint)
        return;
    if (!_currentWaypoint->NextWaypoint()) {
        // Update comes back here each frame once the route is done; the flag lets the victory call
        // through only the first time.
        if (!_endgame) {
            _endgame = true;
            if (auto* hub = EventsManager::Instance())
                hub->EnableVictory();
        }
        return;
    }
    if (!(*_movingProcess)->IsProcessing())
        (*_movingProcess)->Start();
}

// Both steps are needed: with the flag alone the run under way would finish its segment, and with
// the stop alone Update would start another run.
void WaypointsHandler::DisableMovement() {
    _enableMovement = false;
    if (*_movingProcess)
        (*_movingProcess)->Stop();
}

Routine WaypointsHandler::Moving() {
    const Ref<Waypoint> waypoint = _currentWaypoint;
    // A reference into the waypoint, not a copy: the count and indices below hold only while
    // nobody recalculates that path during the run.
    const std::vector<Subpoint>& samples = waypoint->PathToNext();
    const int n = static_cast<int>(samples.size());
    const float generalDistance = GetDistance(samples);
    float generalDistPercentage = 1.0f;
    _remainingFraction = generalDistPercentage;

    _movementController->SetMovementAnimations(*waypoint);
    if (!waypoint->Enemies()->empty())
        _attackController->SetTargets(waypoint->Enemies());
    if (!waypoint->Confetti().empty())
        waypoint->LaunchConfetti();

    for (int i = 0; i < n - 1; ++i) {
        float localDistPercentage = 1.0f;
        // The body runs before the test, so each step takes at least one frame, even one of no
        // length: 31 samples need 30 frames or more. The step ends only at a distance of exactly
        // zero, so Move has to land on the sample, and a player held still stays in this loop.
        do {
            _movementController->CalculateSpeed(*waypoint, i, generalDistPercentage);
            _movementController->Move(samples[i + 1].Position());
            _movementController->SetJumpAnims(*waypoint, generalDistPercentage);
            _rotateController->Rotate(*waypoint, generalDistPercentage);
            localDistPercentage = GetDistancePercentage(samples[i].Position(), samples[i + 1].Position());
            // A path of no length is all behind the player.
            generalDistPercentage = generalDistance > 0.0f ? GetDistance(samples, i) / generalDistance : 0.0f;
            _remainingFraction = generalDistPercentage;
            co_await NextFrame{};
            // The path belongs to the waypoint; without it the segment cannot go on.
            if (!waypoint)
                co_return;
        } while (localDistPercentage > 0.0f);
    }

    // Advancing comes last, so a run stopped midway leaves the current waypoint at the start of
    // its segment. Update reads the new value to choose between another run and the end of the
    // route.
    _currentWaypoint = waypoint->NextWaypoint();
    if (_currentWaypoint && !_currentWaypoint->NextWaypoint())
        _movementController->StopAnimMovement();
}

// Fewer than two samples give 0, which the caller has to check before dividing.
float WaypointsHandler::GetDistance(const std::vector<Subpoint>& subpoints) {
    float sum = 0.0f;
    for (std::size_t k = 0; k + 1 < subpoints.size(); ++k)
        sum += Vec3::Distance(subpoints[k + 1].Position(), subpoints[k].Position());
    return sum;
}

// Needs a sample after currentIndex. With samples at 0, 2 and 5 on a line and the player at 1
// heading for the second, it gives 1 + 3 = 4, or 0.8 of the whole path.
float WaypointsHandler::GetDistance(const std::vector<Subpoint>& subpoints, int currentIndex) const {
    const auto i = static_cast<std::size_t>(currentIndex);
    float sum = Vec3::Distance(subpoints[i + 1].Position(), GetTransform().Position());
    for (std::size_t k = i + 1; k + 1 < subpoints.size(); ++k)
        sum += Vec3::Distance(subpoints[k + 1].Position(), subpoints[k].Position());
    return sum;
}

float WaypointsHandler::GetDistancePercentage(const Vector3& startPosition,
                                              const Vector3& finalPosition) const {
    const float ahead = Vec3::Distance(finalPosition, GetTransform().Position());
    const float step = Vec3::Distance(finalPosition, startPosition);
    // A step of no length: the player is either on its end or not yet.
    if (step <= 0.0f)
        return ahead > 0.0f ? 1.0f : 0.0f;
    // Falls from 1 at the step's start to 0 at its end: 0.5 ahead on a step of 2 gives 0.25. It is
    // not clamped, so a player farther from the end than the start is gives more than 1.
    return ahead / step;
}

}  // namespace daub
