/*
 * Sets the player's speed for the frame, steps the player toward a sample and keeps the model's
 * animation in line. CalculateSpeed stores the speed that Move then uses, so it has to run first
 * in a frame. Move in turn leaves the direction that the rotation code reads. The animator and the
 * speed ratio are used without a null check and must be set.
 */
#include "route/PlayerMovementController.h"

#include "combat/MoveAndAnimSpeedRatio.h"
#include "game_flow/EventsManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/Clock.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"
#include "route/Waypoint.h"

namespace daub {

namespace {

// Squared distance, so the player counts as on target within 0.00001 units.
constexpr float kOnTargetSqr = 1e-10f;
// The take-off and the landing animations start in the last tenth of a segment.
constexpr float kJumpAnimWindow = 0.1f;

}  // namespace

void PlayerMovementController::Start() {
    if (auto* hub = EventsManager::Instance())
        hub->OnDefeat.Subscribe(this, &PlayerMovementController::DisableMoveAnimations);
}

void PlayerMovementController::OnDestroy() {
    // Removes the handler again, so the hub does not call a component that is gone.
    if (auto* hub = EventsManager::Instance())
        hub->OnDefeat.Unsubscribe(this, &PlayerMovementController::DisableMoveAnimations);
}

void PlayerMovementController::CalculateSpeed(const Waypoint& waypoint, int subpointIndex,
                                              float distPercentage) {
    float speed;
    if (waypoint.Trajectory() == TrajectoryType::JumpCurve) {
        // Each jump sample takes one time step: the arc is flown at the timing it was sampled with.
        const auto& path = waypoint.PathToNext();
        // The path needs a sample after this index. Samples 0.5 units apart with a time step of
        // 0.05 give a speed of 10.
        const auto i = static_cast<std::size_t>(subpointIndex);
        speed = Vec3::Distance(path[i + 1].Position(), path[i].Position()) / waypoint.TrajectoryTimeStep();
    } else if (!waypoint.Enemies()->empty() && distPercentage < waypoint.StartCombatThreshold()) {
        // The brake depends on the distance left and not on time. With start 0.3 and stop 0.1, a
        // remaining fraction of 0.2 gives braked = 0.5 and half the default speed; at 0.1 the
        // player stands still.
        const float start = waypoint.StartCombatThreshold();
        const float window = start - waypoint.StopMovementThreshold();
        // Equal thresholds stop at once; a stop threshold above the start one never brakes.
        const float braked = window > 0.0f ? Mathf::Clamp01((start - distPercentage) / window)
                                           : (window == 0.0f ? 1.0f : 0.0f);
        speed = _defaultSpeed * (1.0f - braked);
    } else {
        // Closes a share of the gap to the default speed each frame: acceleration 5 and a frame of
        // 0.02 s close a tenth of it. The clamp keeps a long frame from overshooting. After a
        // fight this brings the player up from standstill.
        speed = _currentSpeed +
                (_defaultSpeed - _currentSpeed) * Mathf::Clamp01(_acceleration * Time::DeltaTime());
    }
    _currentSpeed = speed;
    _viewAnimator->SetFloat("Speed", _speedAnimRatio->AnimationSpeed(speed));
}

void PlayerMovementController::Move(const Vector3& targetPosition) {
    Transform& transform = GetTransform();
    const Vector3 position =
        Vec3::MoveTowards(transform.Position(), targetPosition, _currentSpeed * Time::DeltaTime());
    transform.SetPosition(position);
    // Measured from the new position, so it shrinks to nothing on arrival. The forward axis then
    // stands in, because a look rotation needs a direction with length.
    _movementDirection = targetPosition - position;
    if (Vec3::SqrMagnitude(_movementDirection) < kOnTargetSqr)
        _movementDirection = transform.Forward();
}

void PlayerMovementController::SetMovementAnimations(const Waypoint& waypoint) {
    // Both flags are cleared first, so a change of trajectory never leaves the two set together.
    _viewAnimator->SetBool("Move", false);
    _viewAnimator->SetBool("Jump", false);
    if (waypoint.Trajectory() == TrajectoryType::JumpCurve)
        _viewAnimator->SetBool("Jump", true);
    else
        _viewAnimator->SetBool("Move", true);
}

void PlayerMovementController::SetJumpAnims(const Waypoint& waypoint, float generalDistPercentage) {
    if (generalDistPercentage >= kJumpAnimWindow)
        return;
    const Waypoint* next = waypoint.NextWaypoint();
    // The next segment is tested first, so between two jumps in a row the flag stays set; it is
    // cleared only when a jump leads into something else.
    if (next && next->Trajectory() == TrajectoryType::JumpCurve)
        _viewAnimator->SetBool("Jump", true);
    else if (waypoint.Trajectory() == TrajectoryType::JumpCurve)
        _viewAnimator->SetBool("Jump", false);
}

void PlayerMovementController::StopAnimMovement() {
    _viewAnimator->SetBool("Move", false);
}

void PlayerMovementController::DisableMoveAnimations() {
    // The model keeps the pose it has.
    _viewAnimator->SetEnabled(false);
}

}  // namespace daub
