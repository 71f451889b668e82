/*
 * Runs the player's side of a fight from two directions. Events from the hub allow or forbid
 * shooting and report enemy deaths, while Update turns pointer input into calls on the one weapon
 * chosen in Start. SetTargets opens a fight by sending the group at the player, and EnemyDeath
 * closes it once no enemy is left in that shared list. Without an active weapon, input is ignored
 * but fights still start and end.
 */
#include "combat/PlayerCombatController.h"

#include "combat/Enemy.h"
#include "combat/Player.h"
#include "game_flow/EventsManager.h"
#include "platform/core/Clock.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/math/Math.h"

namespace daub {

void PlayerCombatController::Start() {
    if (auto* hub = EventsManager::Instance()) {
        hub->OnEnemyDie.Subscribe(this, &PlayerCombatController::EnemyDeath);
        hub->OnDefeat.Subscribe(this, &PlayerCombatController::DisableAttacks);
        hub->OnVictory.Subscribe(this, &PlayerCombatController::DisableAttacks);
        hub->OnStartGame.Subscribe(this, &PlayerCombatController::EnableAttack);
    }
    _defaultWeaponRotation = Quat::Euler(0.0f, 0.0f, 0.0f);
    _weapon = {};
    // The choice is made here once, so a weapon object activated later does not become the current
    // one.
    for (const Ref<Weapon>& weapon : _weapons)
        if (weapon && weapon->GetGameObject().ActiveSelf()) {
            _weapon = weapon;
            break;
        }
    if (!_weapon) {
        Log::Warning(kNoActiveWeapon);
        return;
    }
    _weapon->Initialize(_horizontalAimSensitivity, _verticalAimSensitivity, _horizontalAimClamp,
                        _verticalAimClamp);
}

void PlayerCombatController::Update() {
    if (_weapon)
        HandleInput();
}

void PlayerCombatController::HandleInput() {
    if (_ableToShoot && Input::PointerDown()) {
        _startMousePosition = Input::PointerPosition();
        _isFiring = true;
        _weapon->Shooting(true);
        // A tap that went down and up within one frame fires for that frame; waiting for a later release
        // would fire until the next touch.
        if (Input::PointerUp()) {
            _weapon->Shooting(false);
            _isFiring = false;
        }
        return;
    }
    // Clearing _ableToShoot blocks new presses only; a press already under way still reaches the
    // aiming and release steps here.
    if (_isFiring) {
        if (Input::PointerHeld()) {
            _weapon->Aiming(Input::PointerPosition(), _startMousePosition);
            return;
        }
        if (Input::PointerUp()) {
            _weapon->Shooting(false);
            _isFiring = false;
            return;
        }
    }
    // Each frame covers a share of the remaining angle: at speed 1 and a 0.02 s frame it is 2%, so
    // the swing slows as it nears rest. The clamp stops a long frame from going past it.
    if (Transform* handle = _weapon->Handle())
        handle->SetLocalRotation(Quat::Lerp(handle->LocalRotation(), _defaultWeaponRotation,
                                            Mathf::Clamp01(_returnWeaponSpeed * Time::DeltaTime())));
}

void PlayerCombatController::OnDestroy() {
    if (auto* hub = EventsManager::Instance()) {
        hub->OnEnemyDie.Unsubscribe(this, &PlayerCombatController::EnemyDeath);
        hub->OnDefeat.Unsubscribe(this, &PlayerCombatController::DisableAttacks);
        hub->OnVictory.Unsubscribe(this, &PlayerCombatController::DisableAttacks);
        hub->OnStartGame.Unsubscribe(this, &PlayerCombatController::EnableAttack);
    }
}

void PlayerCombatController::SetTargets(TargetGroup targets) {
    _targets = std::move(targets);
    _inCombat = true;
    // A handle of its own keeps the loop on this list even if a reaction sets other targets.
    const TargetGroup list = _targets.Get();
    // By index: a target's reaction may change the list.
    for (std::size_t i = 0; i < list->size(); ++i) {
        Target* target = (*list)[i].Get();
        if (!target)
            continue;
        // An enemy needs both calls: the reaction gives it a target and the rush lets it run.
        // OnCombatStart follows the loop, so its listeners find the enemies already set on the
        // player.
        if (auto* reacting = dynamic_cast<ICallReaction*>(target))
            reacting->CallReaction(_player.Get());
        if (auto* enemy = dynamic_cast<Enemy*>(target))
            enemy->CallRush(GetTransform().Position());
    }
    OnCombatStart.Raise();
}

// An empty reference casts to null and so does not count as an enemy.
bool PlayerCombatController::HaveEnemies() const {
    for (const Ref<Target>& entry : *_targets)
        if (dynamic_cast<Enemy*>(entry.Get()))
            return true;
    return false;
}

// Depends on Enemy::Die leaving the list before the event: in a group of three enemies the first
// two deaths return here and the third ends the fight. InCombat is still true while the listeners
// of OnCombatEnd run.
void PlayerCombatController::EnemyDeath() {
    if (HaveEnemies())
        return;
    OnCombatEnd.Raise();
    _inCombat = false;
}

void PlayerCombatController::EnableAttack() {
    _ableToShoot = true;
}

// The flag stops only later presses, so a weapon that is firing now has to be told to stop as
// well.
void PlayerCombatController::DisableAttacks() {
    _ableToShoot = false;
    if (_weapon)
        _weapon->Shooting(false);
}

}  // namespace daub
