/*
 * Switches the border objects on when combat starts and off when it ends or the player is
 * defeated, driven wholly by events. Start needs the combat controller to be set, while the events
 * hub may be absent.
 */
#include "combat/CombatBorders.h"

#include "combat/PlayerCombatController.h"
#include "game_flow/EventsManager.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"

namespace daub {

void CombatBorders::Start() {
    _playerCombatController->OnCombatStart.Subscribe(this, &CombatBorders::EnableBorders);
    _playerCombatController->OnCombatEnd.Subscribe(this, &CombatBorders::DisableBorders);
    if (auto* hub = EventsManager::Instance())
        hub->OnDefeat.Subscribe(this, &CombatBorders::DisableBorders);
}

void CombatBorders::OnDestroy() {
    // At teardown the controller may be gone already, so it is checked before its handlers are
    // removed.
    if (_playerCombatController) {
        _playerCombatController->OnCombatStart.Unsubscribe(this, &CombatBorders::EnableBorders);
        _playerCombatController->OnCombatEnd.Unsubscribe(this, &CombatBorders::DisableBorders);
    }
    if (auto* hub = EventsManager::Instance())
        hub->OnDefeat.Unsubscribe(this, &CombatBorders::DisableBorders);
}

void CombatBorders::SetBordersActivity(bool value) {
    for (const Ref<Rigidbody>& border : _borders)
        if (border)
            border->GetGameObject().SetActive(value);
}

}  // namespace daub
