#pragma once
// Listens to each level's event hub as the level loads and notes its victories and defeats with the level's
// number (as the level manager counted it when the level loaded), its frames and real time since the level
// began, and the frame and real time of the run.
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
    // How many level loads it has followed (a restart or a replay of the same number counts too).
    int Loads() const { return _loads; }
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
    int _loads = 0;
    // The run's frame and real time just before the level's first frame.
    long _levelFrame = 0;
    double _levelTime = 0.0;
    double _levelGameTime = 0.0;
    std::vector<OutcomeRecord> _pending;
};

}  // namespace app
}  // namespace daub
