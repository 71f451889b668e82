#pragma once
// The player's side of every fight: the route runner hands it a waypoint's group (SetTargets); it
// sets the group's targets on the player, raises OnCombatStart, and raises OnCombatEnd when an enemy
// death leaves no enemy in the group. Shooting is allowed from OnStartGame until victory or defeat.
#include <vector>

#include "combat/Player.h"
#include "combat/TargetGroup.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace daub {

class ComponentRegistry;

class PlayerCombatController : public Behaviour {
public:
    static void Register(ComponentRegistry& registry);

    void Start() override;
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

    Ref<Player> _player;

private:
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
