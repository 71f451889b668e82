/*
 * Turns the first press into the hub's two start events; a press that finds no hub is not counted,
 * so a later one can still start the level.
 */
#include "game_flow/TapHandler.h"

#include "game_flow/EventsManager.h"
#include "platform/core/Log.h"

namespace daub {

void TapHandler::OnPointerDown(const PointerEventData&) {
    if (_gameStarted)
        return;
    EventsManager* hub = EventsManager::Instance();
    if (!hub) {
        Log::Error("TapHandler: the scene has no EventsManager, the level cannot start");
        return;
    }
    // Set before the events, so a press handled inside a subscriber cannot start the level again.
    _gameStarted = true;
    hub->StartMoving();
    hub->StartGame();
}

}  // namespace daub
