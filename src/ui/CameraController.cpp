/*
 * Links the defeat event to an animator trigger. The subscription made in Start is taken back in
 * OnDestroy, and both do nothing when there is no events manager.
 */
#include "ui/CameraController.h"

#include "game_flow/EventsManager.h"

namespace daub {

void CameraController::Start() {
    if (auto* hub = EventsManager::Instance())
        hub->OnDefeat.Subscribe(this, &CameraController::DefeatCamera);
}

void CameraController::OnDestroy() {
    if (auto* hub = EventsManager::Instance())
        hub->OnDefeat.Unsubscribe(this, &CameraController::DefeatCamera);
}

void CameraController::DefeatCamera() {
    _animator->SetTrigger("Shaking");
}

}  // namespace daub
