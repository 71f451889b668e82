#pragma once
// Enemy: the concrete character. The player's combat controller sets it on the player (CallReaction,
// CallRush); its death takes it out of its group before OnEnemyDie is raised.
#include "combat/Character.h"
#include "combat/ICallReaction.h"
#include "combat/Player.h"
#include "platform/core/Ref.h"
#include "platform/math/Types.h"

namespace daub {

class ComponentRegistry;

class Enemy : public Character, public ICallReaction {
public:
    static void Register(ComponentRegistry& registry);

    void Init() override;
    void Die() override;

    // Both do nothing once the enemy is dead.
    void CallReaction(Player* target) override;
    void CallRush(const Vector3& targetPos);

    bool IsWounded() const { return _isWounded; }
    void SetWounded(bool value) { _isWounded = value; }
    Player* GetPlayer() const { return _player.Get(); }

private:
    Ref<Player> _player;
    bool _isWounded = false;
};

}  // namespace daub
