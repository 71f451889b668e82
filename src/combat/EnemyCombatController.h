#pragma once
// The enemy's fighting: once it has a target it turns toward it every physics step; after Rush it runs
// at it (by forces, or by the animation's root motion when one-legged) and attacks as soon as the target
// is strictly nearer than the attack range. The attack animation's event calls Attack, the blow that
// ends the level. Each legs state has its animation prefix, speed and range; defeat stops every enemy.
#include <string>

#include "combat/Character.h"
#include "combat/CombatTypes.h"
#include "combat/MoveAndAnimSpeedRatio.h"
#include "combat/Player.h"
#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/physics/Rigidbody.h"
#include "ragdoll/CombatRagdoll.h"

namespace daub {

// Complete wherever Enemy.h is included (Enemy holds this controller).
class Enemy;

class EnemyCombatController : public Behaviour {
public:
    void Start() override;
    void OnDestroy() override;
    void FixedUpdate() override;

    void Rush();
    void SetTargetTransform(Player* target) { _target = target; }
    // The blow, called by the attack animation's event.
    void Attack();
    void StopCombat();
    void SetAnimState(LegsState state);

    float RushSpeed() const { return _rushSpeed * 100.0f; }
    Player* GetTarget() const { return _target.Get(); }
    const std::string& CurrentPrefix() const { return _currentPrefix; }
    float CurrentSpeed() const { return _currentSpeed; }
    float CurrentAttackRange() const { return _currentAttackRange; }
    bool IsAttacking() const { return _isAttaking; }
    bool ToRush() const { return _toRush; }

    Ref<Enemy> _selfEntity;
    Ref<Animator> _animator;
    Ref<Rigidbody> _generalRB;
    Ref<CombatRagdoll> _combatRagdoll;
    Ref<MoveAndAnimSpeedRatio> _animSpeedRation;
    float _rotationSpeed = 5.0f;
    float _rushSpeed = 1.0f;
    float _twoLegsSpeedMult = 1.0f;
    float _oneLegSpeedMult = 0.65f;
    float _noLegsSpeedMult = 0.4f;
    float _attackRange = 1.0f;
    std::string _twoLegsAnimPrefix = "TwoLegs";
    std::string _oneLegsAnimPrefix = "OneLeg";
    std::string _noLegsAnimPrefix = "NoLegs";

private:
    void Trigger(const char* suffix);

    std::string _currentPrefix;
    float _currentSpeed = 0.0f;
    float _currentAttackRange = 0.0f;
    Ref<Player> _target;
    bool _toRush = false;
    bool _isAttaking = false;
};

}  // namespace daub
