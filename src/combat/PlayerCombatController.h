#pragma once
// The player's side of every fight: the route runner hands it a waypoint's group (SetTargets); it
// sets the group's targets on the player, raises OnCombatStart, and raises OnCombatEnd when an enemy
// death leaves no enemy in the group. Shooting is allowed from OnStartGame until victory or defeat:
// a press fires the active weapon, a drag aims it from where the finger went down, the release stops
// it, and while the finger is up the weapon's handle swings back to rest.
#include <vector>

#include "combat/Player.h"
#include "combat/TargetGroup.h"
#include "combat/Weapon.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace daub {

class ComponentRegistry;

inline constexpr const char* kNoActiveWeapon = "Нет ни одного активного оружия.";

class PlayerCombatController : public Behaviour {
public:
    static void Register(ComponentRegistry& registry);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Takes the group list itself, not a copy.
    void SetTargets(TargetGroup targets);
    // Whether the target list holds an enemy; other targets do not count.
    bool HaveEnemies() const;
    // The entries of kind T, in list order.
    template <class T>
    std::vector<T*> GetTargets() const;

    int TargetsCount() const { return static_cast<int>(_targets->size()); }
    bool InCombat() const { return _inCombat; }
    bool AbleToShoot() const { return _ableToShoot; }
    const TargetGroup& Targets() const { return _targets.Get(); }

    void EnemyDeath();
    void EnableAttack();
    void DisableAttacks();

    Event<> OnCombatStart;
    Event<> OnCombatEnd;

    // The active weapon: the first of `_weapons` whose own object is active; null when none is.
    Weapon* ActiveWeapon() const { return _weapon.Get(); }
    bool IsFiring() const { return _isFiring; }

    std::vector<Ref<Weapon>> _weapons;
    Ref<Player> _player;
    float _horizontalAimSensitivity = 0.3f;
    float _verticalAimSensitivity = 0.3f;
    float _horizontalAimClamp = 90.0f;
    float _verticalAimClamp = 90.0f;
    float _returnWeaponSpeed = 1.0f;

private:
    void HandleInput();

    Ref<Weapon> _weapon;
    Vector2 _startMousePosition{0.0f};
    Quaternion _defaultWeaponRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool _isFiring = false;
    RuntimeGroupField _targets;
    bool _ableToShoot = false;
    bool _inCombat = false;
};

template <class T>
std::vector<T*> PlayerCombatController::GetTargets() const {
    std::vector<T*> found;
    for (const Ref<Target>& entry : *_targets)
        if (T* t = dynamic_cast<T*>(entry.Get()))
            found.push_back(t);
    return found;
}

}  // namespace daub
