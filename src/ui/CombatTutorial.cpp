/*
 * Runs a one-time hint from combat and defeat events. Start subscribes only on level 1 and only if
 * a combat controller is found; the first combat end or defeat sends the hint away and drops all
 * three subscriptions, so a later fight cannot bring it back.
 */
#include "ui/CombatTutorial.h"

#include "game_flow/EventsManager.h"
#include "game_flow/LevelManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Objects.h"

namespace daub {

void CombatTutorial::Start() {
    LevelManager* manager = LevelManager::Instance();
    if (!manager || manager->CurrentLevel() != 1)
        return;
    _attackController = FindObjectOfType<PlayerCombatController>();
    if (!_attackController) {
        Log::Error("CombatTutorial: the level has no PlayerCombatController, the hint stays hidden");
        return;
    }
    _attackController->OnCombatStart.Subscribe(this, &CombatTutorial::EnableTutorial);
    _attackController->OnCombatEnd.Subscribe(this, &CombatTutorial::DisableTutorial);
    if (auto* hub = EventsManager::Instance())
        hub->OnDefeat.Subscribe(this, &CombatTutorial::DefeatDisableTutorial);
    // Set only after subscribing, so the early returns above leave nothing for Unsubscribe to
    // undo.
    _subscribed = true;
}

void CombatTutorial::OnDestroy() {
    Unsubscribe();
}

void CombatTutorial::EnableTutorial() {
    _text->SetActive(true);
    _combatTutorial->SetTrigger("Appear");
}

// A defeat can arrive before any fight has started; "Disappear" is then sent without an earlier
// "Appear".
void CombatTutorial::DisableTutorial() {
    _combatTutorial->SetTrigger("Disappear");
    Unsubscribe();
}

void CombatTutorial::DefeatDisableTutorial() {
    DisableTutorial();
}

// Reached from both DisableTutorial and OnDestroy; the flag makes the second call a no-op. The
// controller and the hub are checked again because either may be gone by then.
void CombatTutorial::Unsubscribe() {
    if (!_subscribed)
        return;
    _subscribed = false;
    if (_attackController) {
        _attackController->OnCombatStart.Unsubscribe(this, &CombatTutorial::EnableTutorial);
        _attackController->OnCombatEnd.Unsubscribe(this, &CombatTutorial::DisableTutorial);
    }
    if (auto* hub = EventsManager::Instance())
        hub->OnDefeat.Unsubscribe(this, &CombatTutorial::DefeatDisableTutorial);
}

}  // namespace daub
