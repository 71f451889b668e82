#pragma once
// The level line ("LEVEL 12") and the end-state title that slides down at the end of a level.
#include <string>

#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Text.h"

namespace daub {

class LevelTitle : public Behaviour {
public:
    // The current level, or the active scene's build index when the game has no level manager.
    void Start() override;

    void SetLevelNumber(int number);
    void EnableVictoryTitle();
    void EnableDefeatTitle();
    void DisableTitle();

    Ref<Text> _levelNumber;
    Ref<Text> _stateName;
    Ref<Animator> _stateNameAnimator;
    std::string _levelName = "LEVEL";
    std::string _defeatName = "FAILED";
    std::string _victoryName = "COMPLETED";

private:
    void ShowTitle();
};

}  // namespace daub
