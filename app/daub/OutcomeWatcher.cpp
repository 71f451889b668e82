#include "app/daub/OutcomeWatcher.h"
#include "platform/core/FrameOrder.h"

#include "game_flow/EventsManager.h"
#include "game_flow/LevelManager.h"
#include "platform/core/SceneSystem.h"

namespace daub::app {

OutcomeWatcher::OutcomeWatcher(Engine& engine)
    : _engine(engine),
      // Before the input: a level loads at the end of a frame, and nothing in it can win before the next
      // frame's updates.
      _hook(AddHook(engine, frame::kOutcomeWatch, [this] { Follow(); })) {}

OutcomeWatcher::~OutcomeWatcher() {
    _engine.RemoveHook(_hook);
    Detach();
}

std::vector<OutcomeRecord> OutcomeWatcher::Take() {
    std::vector<OutcomeRecord> taken;
    taken.swap(_pending);
    return taken;
}

void OutcomeWatcher::Follow() {
    EventsManager* hub = EventsManager::Instance();
    if (hub == _hub.Get())
        return;
    Detach();
    _hub = hub;
    if (!hub)
        return;
    const LevelManager* manager = LevelManager::Instance();
    _level = manager ? manager->CurrentLevel() : _engine.Scenes().Active().BuildIndex();
    ++_loads;
    // The level loaded between the last frame and this one, its first.
    const Clock& clock = _engine.GetClock();
    _levelFrame = static_cast<long>(clock.frameCount) - 1;
    _levelTime = clock.realTime - static_cast<double>(clock.unscaledDeltaTime);
    _levelGameTime = clock.time - clock.deltaTime;
    _victoryId = hub->OnVictory.Subscribe([this] { Note(LevelOutcome::Victory); });
    _defeatId = hub->OnDefeat.Subscribe([this] { Note(LevelOutcome::Defeat); });
}

void OutcomeWatcher::Detach() {
    if (EventsManager* hub = _hub.Get()) {
        hub->OnVictory.Unsubscribe(_victoryId);
        hub->OnDefeat.Unsubscribe(_defeatId);
    }
    _hub = nullptr;
}

void OutcomeWatcher::Note(LevelOutcome kind) {
    const Clock& clock = _engine.GetClock();
    const long frame = static_cast<long>(clock.frameCount);
    _pending.push_back({kind, _level, frame - _levelFrame, clock.realTime - _levelTime, frame, clock.realTime,
                        clock.time - _levelGameTime});
}

}  // namespace daub::app
