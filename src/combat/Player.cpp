/*
 * Links the player to the events hub: Die asks the hub for defeat, and a victory heard between
 * Start and OnDestroy has the level manager save the progress.
 */
#include "combat/Player.h"

#include "game_flow/EventsManager.h"
#include "game_flow/LevelManager.h"

namespace daub {

void Player::Start() {
    if (auto* hub = EventsManager::Instance())
        hub->OnVictory.Subscribe(this, &Player::VictoryActions);
}

void Player::OnDestroy() {
    if (auto* hub = EventsManager::Instance())
        hub->OnVictory.Unsubscribe(this, &Player::VictoryActions);
}

void Player::Die() {
    if (auto* hub = EventsManager::Instance())
        hub->EnableDefeat();
}

void Player::VictoryActions() {
    // Missing when a level scene is started on its own.
    if (auto* manager = LevelManager::Instance())
        manager->SaveProgress();
}

}  // namespace daub
