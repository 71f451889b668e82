#pragma once
// How fast the player travels along the current segment, and one frame's step toward the sample the
// route runner names: cruising speed with a smooth speed-up, a linear brake to a standstill before a
// fight, jump arcs flown at their sampling rate. Drives the model's "Speed", "Move" and "Jump".
#include "combat/MoveAndAnimSpeedRatio.h"
#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Types.h"

namespace daub {

class ComponentRegistry;

class Waypoint;

class PlayerMovementController : public Behaviour {
public:
    static void Register(ComponentRegistry& registry);

    void Start() override;
    void OnDestroy() override;

    // `waypoint` starts the segment, `subpointIndex` is the sample the player moves away from and
    // `distPercentage` the remaining fraction of the segment.
    void CalculateSpeed(const Waypoint& waypoint, int subpointIndex, float distPercentage);
    void Move(const Vector3& targetPosition);
    void SetMovementAnimations(const Waypoint& waypoint);
    void SetJumpAnims(const Waypoint& waypoint, float generalDistPercentage);
    void StopAnimMovement();
    void DisableMoveAnimations();

    // Toward the current target sample after the last step, or the forward axis when on it.
    const Vector3& MovementDirection() const { return _movementDirection; }
    float CurrentSpeed() const { return _currentSpeed; }

    Ref<Animator> _viewAnimator;
    Ref<MoveAndAnimSpeedRatio> _speedAnimRatio;
    float _defaultSpeed = 0.0f;  // world units per second
    float _acceleration = 0.0f;  // per second

private:
    float _currentSpeed = 0.0f;
    Vector3 _movementDirection{0.0f};
};

}  // namespace daub
