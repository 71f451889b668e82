#pragma once
// How a run ends: which outcomes stop it, its exit status and its last line, e.g.
// "level 1: victory after 41.2 s, 2470 frames" (the level's own time and frames). Exit status: 0 victory, or
// frames done or quit with no defeat; 1 defeat, or the outcome waited for never came; 2 and 3 are the
// runner's (bad line or content, no way to show frames).
#include <optional>
#include <string>

#include "app/daub/RunnerOptions.h"

namespace daub::app {

enum class LevelOutcome { Victory, Defeat };

struct OutcomeRecord {
    LevelOutcome kind = LevelOutcome::Victory;
    int level = 0;
    long frame = 0;        // frames of the level, counted from its first frame
    double seconds = 0.0;  // real time since the level began
    long runFrame = 0;     // the frame of the run
    double runSeconds = 0.0;
    double gameSeconds = 0.0;  // game time since the level began
};

enum class StopReason {
    Outcome,  // the outcome waited for (--until)
    Frames,   // --frames ran out
    Quit,     // the user closed the window
    Limit,    // the headless safety limit ran out with nothing to wait for
};

inline constexpr int kExitOk = 0;
inline constexpr int kExitLost = 1;
inline constexpr int kExitBadInput = 2;
inline constexpr int kExitCannotRun = 3;

std::string DescribeOutcome(const OutcomeRecord& record);
// The line of one level of --levels: "level 3: victory after 41.2 s of game time, 2472 frames", both
// counted from the level's load.
std::string DescribeLevel(const OutcomeRecord& record);

class RunVerdict {
public:
    // `levels`: the run also stops once that many outcomes have come, and any defeat among them loses it.
    explicit RunVerdict(StopCondition until, std::optional<int> levels = std::nullopt)
        : _until(until), _levels(levels) {}

    // Notes an outcome; true when it is the one the run waits for (or the last of --levels).
    bool Record(const OutcomeRecord& record);
    const std::optional<OutcomeRecord>& Last() const { return _last; }

    int ExitCode(StopReason reason) const;
    // `level`, `frames` and `seconds` describe the run where it stopped (for stops without an outcome).
    std::string Summary(StopReason reason, int level, long frames, double seconds) const;

private:
    StopCondition _until;
    std::optional<int> _levels;
    int _count = 0;
    bool _lostOne = false;
    std::optional<OutcomeRecord> _last;
    bool _met = false;
};

}  // namespace daub::app
