#pragma once
// Player: the player's character as the enemies see it. Its Die is how a level is lost; on victory it
// stores the progress.
#include "platform/core/Component.h"

namespace daub {

class ComponentRegistry;

class Player : public Behaviour {
public:
    static void Register(ComponentRegistry& registry);

    void Start() override;
    void OnDestroy() override;

    // Raises OnDefeat each time; nothing guards a second call.
    void Die();
    bool IsDead() const { return _isDead; }

private:
    void VictoryActions();

    bool _isDead = false;  // nothing in the game sets it
};

}  // namespace daub
