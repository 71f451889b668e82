/*
 * Drives an enemy from its first idle pose to the blow. Running needs both a target, given from
 * outside, and a call to Rush, which also comes whenever the ragdoll gets up. SetAnimState chooses
 * the prefix, speed and range that Trigger, Rush and FixedUpdate then read, so it has to run
 * before them. FixedUpdate turns, pushes and at last starts the attack; from then on _isAttaking
 * makes it return at once.
 */
#include "combat/EnemyCombatController.h"

#include "combat/Enemy.h"
#include "game_flow/EventsManager.h"
#include "platform/core/Clock.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"

namespace daub {

void EnemyCombatController::Start() {
    if (CombatRagdoll* ragdoll = _combatRagdoll.Get())
        ragdoll->OnGotUp.Subscribe(this, &EnemyCombatController::Rush);
    if (Enemy* self = _selfEntity.Get()) {
        self->OnChangeLegsState.Subscribe(this, &EnemyCombatController::SetAnimState);
        // The event reports later changes, so the present state is applied by hand. This also
        // fills the prefix, empty until now, which the Idle trigger below needs.
        SetAnimState(self->CurrentLegsState());
    } else {
        SetAnimState(LegsState::TwoLegs);
    }
    if (auto* hub = EventsManager::Instance())
        hub->OnDefeat.Subscribe(this, &EnemyCombatController::StopCombat);
    Trigger("Idle");
}

void EnemyCombatController::OnDestroy() {
    if (CombatRagdoll* ragdoll = _combatRagdoll.Get())
        ragdoll->OnGotUp.Unsubscribe(this, &EnemyCombatController::Rush);
    if (Enemy* self = _selfEntity.Get())
        self->OnChangeLegsState.Unsubscribe(this, &EnemyCombatController::SetAnimState);
    if (auto* hub = EventsManager::Instance())
        hub->OnDefeat.Unsubscribe(this, &EnemyCombatController::StopCombat);
}

// Trigger names are the legs prefix plus the suffix: with one leg, "Attack" becomes "OneLegAttack"
// under the default prefixes.
void EnemyCombatController::Trigger(const char* suffix) {
    if (Animator* animator = _animator.Get())
        animator->SetTrigger(_currentPrefix + suffix);
}

// With the default values RushSpeed is 100, so two legs give speed 100 and range 1, and no legs
// give speed 40 and range 2. An unknown state changes nothing.
void EnemyCombatController::SetAnimState(LegsState state) {
    bool rootMotion = false;
    switch (state) {
        case LegsState::TwoLegs:
            _currentPrefix = _twoLegsAnimPrefix;
            _currentSpeed = RushSpeed() * _twoLegsSpeedMult;
            _currentAttackRange = _attackRange;
            break;
        case LegsState::OneLeg:
            _currentPrefix = _oneLegsAnimPrefix;
            // Root motion carries the body in this state, so with an animator FixedUpdate skips
            // the forces and this value serves as the animator's "Speed", set by Rush.
            _currentSpeed = _oneLegSpeedMult;
            _currentAttackRange = _attackRange;
            rootMotion = true;
            break;
        case LegsState::NoLegs:
            _currentPrefix = _noLegsAnimPrefix;
            _currentSpeed = RushSpeed() * _noLegsSpeedMult;
            _currentAttackRange = 2.0f * _attackRange;
            break;
        default:
            return;
    }
    if (Animator* animator = _animator.Get())
        animator->SetApplyRootMotion(rootMotion);
}

void EnemyCombatController::Rush() {
    Trigger("Idle");
    if (Animator* animator = _animator.Get()) {
        animator->SetBool(_currentPrefix + "Move", true);
        animator->SetFloat("Speed", _currentSpeed);
    }
    _toRush = true;
}

void EnemyCombatController::FixedUpdate() {
    Player* target = _target.Get();
    const Enemy* self = _selfEntity.Get();
    if (_isAttaking || !target || (self && self->Ragdolled()))
        return;
    const float dt = Time::FixedDeltaTime();
    Transform& transform = GetTransform();
    const Vector3 here = transform.Position();
    const Vector3 there = target->GetTransform().Position();
    Vector3 dir(there.x - here.x, 0.0f, there.z - here.z);
    const float flat = glm::length(dir);
    // Height was dropped so that the enemy does not tilt toward a higher or lower target. Standing
    // exactly on the target's spot gives length 0, and the check avoids dividing by it.
    dir = flat > 0.0f ? dir / flat : Vector3(0.0f);
    const Vector3 facing = Quat::Forward(transform.Rotation());
    // At rotation speed 5 and a 0.02 s step the factor is 0.1, a tenth of the way each step. The
    // clamp keeps a large speed from overshooting.
    const Vector3 turned = glm::mix(facing, dir, Mathf::Clamp01(_rotationSpeed * dt));
    // Opposite directions can cancel out: facing (0,0,1) mixed half and half with (0,0,-1) is
    // zero, which gives no direction to look in, so the old rotation stays.
    if (glm::length(Vector3(turned.x, 0.0f, turned.z)) > 1e-6f)
        transform.SetRotation(Quat::LookRotation(turned, Vector3Consts::Up));
    Animator* animator = _animator.Get();
    Rigidbody* body = _generalRB.Get();
    if (_toRush && body && !(animator && animator->ApplyRootMotion())) {
        const Vector3 push = dir * _currentSpeed * dt;
        body->AddForce(push, ForceMode::Force);
        // With speed 100 and a 0.02 s step the push is 2 long, and the velocity moves 4% of the
        // way toward it. The push has no height, so vertical speed is drawn down too.
        body->SetVelocity(glm::mix(body->Velocity(), push, Mathf::Clamp01(2.0f * dt)));
        if (animator && _animSpeedRation)
            animator->SetFloat("Speed", _animSpeedRation->AnimationSpeed(glm::length(body->Velocity())));
    }
    if (target->IsDead())
        return;
    // Unlike the direction, this distance includes height. The body turns kinematic so that forces
    // no longer move it during the attack.
    if (glm::distance(here, there) < _currentAttackRange) {
        Trigger("Attack");
        _isAttaking = true;
        if (body)
            body->SetKinematic(true);
    }
}

void EnemyCombatController::Attack() {
    if (Player* target = _target.Get())
        target->Die();
}

// Without a target FixedUpdate returns at its first check, so clearing it ends turning, running
// and new attacks together.
void EnemyCombatController::StopCombat() {
    _target = {};
    if (Animator* animator = _animator.Get())
        animator->SetBool(_currentPrefix + "Move", false);
    if (Rigidbody* body = _generalRB.Get())
        body->SetKinematic(true);
}

}  // namespace daub
