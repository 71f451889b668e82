/*
 * Turns game events into overlay changes. Awake builds the restartable end sequence and Start
 * subscribes the handlers, so the sequence exists before an event can ask for it. Defeat and
 * Victory both feed EnableMenu, differing only in delays, menu and blackout.
 */
#include "ui/MenusController.h"

#include "game_flow/EventsManager.h"
#include "platform/core/GameObject.h"

namespace daub {

void MenusController::Awake() {
    _enableMenu = std::make_unique<EndSequence>(
        *this, [this](float start, float blackoutDelay, Menu* menu, Animator* blackout) {
            return EnableMenu(start, blackoutDelay, menu, blackout);
        });
}

void MenusController::Start() {
    if (auto* hub = EventsManager::Instance()) {
        hub->OnDefeat.Subscribe(this, &MenusController::Defeat);
        hub->OnVictory.Subscribe(this, &MenusController::Victory);
        hub->OnStartGame.Subscribe(this, &MenusController::EnablePauseButton);
        hub->OnStartGame.Subscribe(this, &MenusController::DisableTutorial);
    }
}

void MenusController::OnDestroy() {
    if (auto* hub = EventsManager::Instance()) {
        hub->OnDefeat.Unsubscribe(this, &MenusController::Defeat);
        hub->OnVictory.Unsubscribe(this, &MenusController::Victory);
        hub->OnStartGame.Unsubscribe(this, &MenusController::EnablePauseButton);
        hub->OnStartGame.Unsubscribe(this, &MenusController::DisableTutorial);
    }
}

void MenusController::EnablePauseButton() {
    _homeButton->GetGameObject().SetActive(true);
    _homeButton->SetTrigger("PauseButtonAppear");
}

void MenusController::DisableTutorial() {
    _tutorial->SetTrigger("Disappear");
}

// The pause button leaves after a zero delay, the blackout begins, and the title and menu follow
// 0.7 real seconds later.
void MenusController::Defeat() {
    _enableMenu->Start(0.0f, kBlackoutDelay, _defeatMenu.Get(), _blackout.Get());
}

// A null blackout skips the whole blackout step, its delay included, so the title and menu come
// after 0.1 seconds.
void MenusController::Victory() {
    _enableMenu->Start(kVictoryDelay, kBlackoutDelay, _victoryMenu.Get(), nullptr);
}

Routine MenusController::EnableMenu(float startDelay, float blackoutDelay, Menu* menu, Animator* blackout) {
    co_await RealSeconds{startDelay};
    _homeButton->SetTrigger("PauseButtonDisappear");
    if (blackout) {
        blackout->GetGameObject().SetActive(true);
        blackout->SetTrigger("ScreenBlackout");
        co_await RealSeconds{blackoutDelay};
    }
    // The menu's own type selects the title; a menu of neither type would appear with no title
    // change. The menu itself must not be null, since it is used unconditionally below.
    if (dynamic_cast<VictoryMenu*>(menu))
        _levelTitle->EnableVictoryTitle();
    else if (dynamic_cast<DefeatMenu*>(menu))
        _levelTitle->EnableDefeatTitle();
    menu->GetGameObject().SetActive(true);
    menu->EnableMenu();
}

}  // namespace daub
