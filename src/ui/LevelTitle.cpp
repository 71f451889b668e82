/*
 * Writes the level line once at start and drives the end-state title. Both end states set their
 * text first and then share ShowTitle for the slide.
 */
#include "ui/LevelTitle.h"

#include "game_flow/LevelManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneSystem.h"

namespace daub {

void LevelTitle::Start() {
    if (LevelManager* manager = LevelManager::Instance())
        SetLevelNumber(manager->CurrentLevel());
    else
        SetLevelNumber(SceneManager::GetActiveScene().BuildIndex());
}

void LevelTitle::SetLevelNumber(int number) {
    _levelNumber->SetText(_levelName + " " + std::to_string(number));
}

void LevelTitle::EnableVictoryTitle() {
    _stateName->SetText(_victoryName);
    ShowTitle();
}

void LevelTitle::EnableDefeatTitle() {
    _stateName->SetText(_defeatName);
    ShowTitle();
}

// Only the trigger is sent: the title's object stays active, and its text stays until the next end
// state replaces it.
void LevelTitle::DisableTitle() {
    _stateNameAnimator->SetTrigger("SlideBack");
}

void LevelTitle::ShowTitle() {
    _stateNameAnimator->GetGameObject().SetActive(true);
    _stateNameAnimator->SetTrigger("SlideDown");
}

}  // namespace daub
