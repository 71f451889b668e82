/*
 * Picks one of two call lists by level at start: with _level 5, level 4 runs _belowLevel and level
 * 5 runs _fromLevel.
 */
#include "ui/LevelCalls.h"

#include "game_flow/LevelManager.h"
#include "platform/core/SceneSystem.h"

namespace daub {

void LevelCalls::Start() {
    const LevelManager* manager = LevelManager::Instance();
    const int current = manager ? manager->CurrentLevel() : SceneManager::GetActiveScene().BuildIndex();
    RunCalls(current < _level ? _belowLevel : _fromLevel, "LevelCalls");
}

}  // namespace daub
