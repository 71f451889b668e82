#pragma once
// Listens to each level's event hub as the level loads and notes its victories and defeats with the level's
// number (as the level manager counted it when the level loaded), the frame and the run's real time.
#include <cstdint>
#include <vector>

#include "app/daub/RunVerdict.h"
#include "platform/core/Engine.h"
#include "platform/core/Ref.h"

namespace daub {

class EventsManager;

namespace app {

class OutcomeWatcher {
public:
    explicit OutcomeWatcher(Engine& engine);
    ~OutcomeWatcher();
    OutcomeWatcher(const OutcomeWatcher&) = delete;
    OutcomeWatcher& operator=(const OutcomeWatcher&) = delete;

    // The number of the level under way; 0 before the first level has loaded.
    int Level() const { return _level; }
    // Outcomes noted since the last call, oldest first.
    std::vector<OutcomeRecord> Take();

private:
    void Follow();
    void Detach();
    void Note(LevelOutcome kind);

    Engine& _engine;
    Engine::HookId _hook;
    Ref<EventsManager> _hub;
    std::uint64_t _victoryId = 0, _defeatId = 0;
    int _level = 0;
    std::uint64_t _levelFrame = 0;  // the level's first frame
    double _levelTime = 0.0;        // game time before that frame
    std::vector<OutcomeRecord> _pending;
};

}  // namespace app
}  // namespace daub
