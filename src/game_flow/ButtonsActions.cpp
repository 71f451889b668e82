/*
 * Routes end-of-level button presses to scene loads: advancing goes through the persistent
 * LevelManager, while a restart reloads the active scene without it.
 */
#include "game_flow/ButtonsActions.h"

#include "game_flow/LevelManager.h"
#include "platform/core/Log.h"
#include "platform/core/SceneSystem.h"

namespace daub {

// Loads the level that the manager's progress names now; the number is not advanced here.
void ButtonsActions::NextLevel() {
    if (LevelManager* manager = LevelManager::Instance()) {
        manager->LoadLevel();
        return;
    }
    Log::Error("Игра запущена не со сцены-менеджера, переход по уровням невозможен.");
}

void ButtonsActions::RestartLevel() {
    SceneManager::LoadScene(SceneManager::GetActiveScene().BuildIndex());
}

}  // namespace daub
