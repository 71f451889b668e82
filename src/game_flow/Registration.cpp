/*
 * Binds the game-flow components to the names content uses for them, with the fields it may set
 * and the methods it may bind to events. The strings are part of the content format, so renaming a
 * class or member in code must leave them alone or change the content too.
 */
#include "game_flow/Registration.h"

#include "game_flow/ButtonsActions.h"
#include "game_flow/EventsManager.h"
#include "game_flow/LevelManager.h"
#include "game_flow/StartAndAwakeQueue.h"
#include "game_flow/TapHandler.h"
#include "game_flow/TemporaryObject.h"

namespace daub {

// Kept apart from the classes' own files so that code which never loads content links without the registry.
void RegisterGameFlowComponents(ComponentRegistry& registry) {
    registry.Add<EventsManager>("EventsManager");
    registry.Add<TapHandler>("TapHandler");
    // Starting a level needs both: the tap handler takes the first press, and without a hub it
    // logs an error and starts nothing.
    registry.RequireInLevels("EventsManager", "event hub");
    registry.RequireInLevels("TapHandler", "tap handler");
    registry.Add<StartAndAwakeQueue>("StartAndAwakeQueue");
    registry.Add<LevelManager>("LevelManager").Field("_loadSpecificLevel", &LevelManager::_loadSpecificLevel);
    registry.Add<ButtonsActions>("ButtonsActions")
        .Method("NextLevel", &ButtonsActions::NextLevel)
        .Method("RestartLevel", &ButtonsActions::RestartLevel);
    // The lifetime is a wait in seconds, hence the lower bound of 0.
    registry.Add<TemporaryObject>("TemporaryObject")
        .Field("_automaticStart", &TemporaryObject::_automaticStart)
        .Field("_lifetime", &TemporaryObject::_lifetime, FieldRange::AtLeast(0))
        .Method("StartDeactivating", &TemporaryObject::StartDeactivating);
}

}  // namespace daub
