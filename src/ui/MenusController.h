#pragma once
// The overlay's conductor: shows the pause button and sends the start hint away when the game starts,
// and runs the end-of-level sequence (pause button away, blackout, state title, menu) on victory or
// defeat. The sequence waits in real time, so a paused or slowed game still shows its menu; a second
// end event restarts it with its own arguments.
#include <memory>

#include "game_flow/CustomCoroutine.h"
#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Runtime.h"
#include "ui/LevelTitle.h"
#include "ui/Menu.h"

namespace daub {

class MenusController : public Behaviour {
public:
    static constexpr float kVictoryDelay = 0.1f;
    static constexpr float kBlackoutDelay = 0.7f;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void EnablePauseButton();
    void DisableTutorial();
    void Defeat();
    void Victory();
    bool SequenceRunning() const { return _enableMenu && _enableMenu->IsProcessing(); }

    Ref<DefeatMenu> _defeatMenu;
    Ref<VictoryMenu> _victoryMenu;
    Ref<LevelTitle> _levelTitle;
    Ref<Animator> _homeButton;
    Ref<Animator> _tutorial;
    Ref<Animator> _blackout;

private:
    using EndSequence = CustomCoroutine<float, float, Menu*, Animator*>;
    Routine EnableMenu(float startDelay, float blackoutDelay, Menu* menu, Animator* blackout);

    Runtime<std::unique_ptr<EndSequence>> _enableMenu;
};

}  // namespace daub
