#pragma once
// A level scene with the game's overlay built in code (hub, player, tap area, pause button, level
// title, end menus, blackout, tutorial hint), behind an optional manager scene, and animators that keep
// the triggers they were sent so a test can read which ones arrived.
#include <string>
#include <vector>

#include "combat/Player.h"
#include "combat/PlayerCombatController.h"
#include "game_flow/ButtonsActions.h"
#include "game_flow/EventsManager.h"
#include "game_flow/LevelManager.h"
#include "game_flow/TapHandler.h"
#include "platform/animation/Animator.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTestSupport.h"
#include "testing/TempDir.h"
#include "ui/CombatTutorial.h"
#include "ui/CustomButton.h"
#include "ui/LevelTitle.h"
#include "ui/Menu.h"
#include "ui/MenusController.h"
#include "ui/PauseMenu.h"

namespace daub::testing {

inline const std::vector<std::string> kOverlayTriggers = {
    "SlideDown", "SlideBack", "SlideUp", "PauseButtonAppear", "PauseButtonDisappear", "ScreenBlackout",
    "Appear",    "Disappear", "Shaking"};

// An animator whose controller has every overlay trigger and no transition, so a trigger stays set.
Animator& AddTriggerAnimator(GameObject& object);
// The triggers set on the animator now, in kOverlayTriggers order, joined by ' '.
std::string SetTriggers(const Animator& animator);
void ClearTriggers(Animator& animator);

class OverlayFixture : public UiTest {
protected:
    void SetUp() override;

    // Manager scene plus `levels` overlay levels; the manager opens `launchLevel` (test launch).
    void LaunchFromManager(int launchLevel, int levels = 3);
    // Only the level scene, as while building levels.
    void LaunchLevelAlone(int buildIndex = 1, int levels = 3);
    void Find();

    Vector2 CentreOf(const GameObject& object) const;
    void Click(const GameObject& object);

    TempDir data;
    EventsManager* hub = nullptr;
    MenusController* menus = nullptr;
    LevelTitle* title = nullptr;
    PlayerCombatController* combat = nullptr;
    CombatTutorial* tutorial = nullptr;
    PauseMenu* pause = nullptr;
    Animator* homeButton = nullptr;
    Animator* hint = nullptr;
    Animator* blackout = nullptr;
    Animator* titleAnimator = nullptr;
    Animator* victoryPanel = nullptr;
    Animator* defeatPanel = nullptr;
    Animator* combatHint = nullptr;
    Animator* pausePanel = nullptr;
    GameObject* nextButton = nullptr;
};

}  // namespace daub::testing
