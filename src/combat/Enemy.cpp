#include "combat/Enemy.h"

#include <algorithm>

#include "combat/Player.h"
#include "game_flow/EventsManager.h"
#include "platform/core/Objects.h"

namespace daub {

void Enemy::Init() {
    Character::Init();
    _player = FindObjectOfType<Player>();
}

void Enemy::Die() {
    Character::Die();
    TargetList& group = *TargetsGroup();
    auto it = std::find(group.begin(), group.end(), Ref<Target>(this));
    if (it != group.end())
        group.erase(it);
    // Listeners of OnEnemyDie see the group without this enemy.
    if (auto* hub = EventsManager::Instance())
        hub->EnemyDeathAction();
}

void Enemy::CallReaction(Player* target) {
    if (IsDead())
        return;
    // The enemy's combat controller takes `target` here once enemy behaviour exists.
    (void)target;
}

void Enemy::CallRush(const Vector3& targetPos) {
    if (IsDead())
        return;
    // The enemy's combat controller starts its rush here once enemy behaviour exists; the position is unused.
    (void)targetPos;
}

}  // namespace daub
