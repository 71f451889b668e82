/*
 * Decides when outcomes end a run and turns the result into an exit status and a closing line.
 * Record has to see each outcome as it comes, because ExitCode and Summary work from the last
 * outcome, the count and the two sticky flags it leaves behind.
 */
#include "app/daub/RunVerdict.h"

#include <cstdio>

namespace daub::app {

namespace {

std::string Line(int level, const char* what, double seconds, long frames) {
    char text[160];
    // Level 0 or below stands for a run that stopped with no level to name.
    const std::string who = level > 0 ? "level " + std::to_string(level) : std::string("no level");
    std::snprintf(text, sizeof text, "%s: %s after %.1f s, %ld %s", who.c_str(), what, seconds, frames,
                  frames == 1 ? "frame" : "frames");
    return text;
}

}  // namespace

std::string DescribeOutcome(const OutcomeRecord& record) {
    return Line(record.level, record.kind == LevelOutcome::Victory ? "victory" : "defeat", record.seconds,
                record.frame);
}

std::string DescribeLevel(const OutcomeRecord& record) {
    char text[160];
    std::snprintf(text, sizeof text, "level %d: %s after %.2f s of game time, %ld %s", record.level,
                  record.kind == LevelOutcome::Victory ? "victory" : "defeat", record.gameSeconds,
                  record.frame, record.frame == 1 ? "frame" : "frames");
    return text;
}

bool RunVerdict::Record(const OutcomeRecord& record) {
    _last = record;
    ++_count;
    _lostOne = _lostOne || record.kind == LevelOutcome::Defeat;
    // With levels set to 3 and no stop condition, the first two outcomes return false and the
    // third returns true. The count and the stop condition work side by side, and whichever is
    // satisfied first ends the wait.
    const bool wanted = (_levels && _count >= *_levels) || _until == StopCondition::End ||
                        (_until == StopCondition::Victory && record.kind == LevelOutcome::Victory) ||
                        (_until == StopCondition::Defeat && record.kind == LevelOutcome::Defeat);
    // Once met, the condition stays met, even if a later outcome is not a wanted one.
    _met = _met || wanted;
    return wanted;
}

int RunVerdict::ExitCode(StopReason reason) const {
    // Over a number of levels one lost level loses the run.
    const bool lastWasDefeat = (_last && _last->kind == LevelOutcome::Defeat) || (_levels && _lostOne);
    // Without a level count only the last outcome matters: a defeat followed by a victory exits
    // with 0 when the frames run out. With a count of 3, victory, defeat, victory exits with 1.
    switch (reason) {
        case StopReason::Outcome:
            // An outcome that was not the one waited for ended the run (nothing could go on from it).
            return lastWasDefeat || !_met ? kExitLost : kExitOk;
        case StopReason::Frames:
            return (_until != StopCondition::None && !_met) || lastWasDefeat ? kExitLost : kExitOk;
        case StopReason::Quit:
            return lastWasDefeat ? kExitLost : kExitOk;
        case StopReason::Limit:
            return kExitLost;
    }
    return kExitLost;
}

std::string RunVerdict::Summary(StopReason reason, int level, long frames, double seconds) const {
    switch (reason) {
        case StopReason::Outcome:
            // With no outcome recorded this leaves the switch and shares the "no outcome" line
            // with the safety limit.
            if (_last)
                return DescribeOutcome(*_last);
            break;
        case StopReason::Frames:
            return Line(level, "stopped", seconds, frames);
        case StopReason::Quit:
            return Line(level, "quit", seconds, frames);
        case StopReason::Limit:
            break;
    }
    return Line(level, "no outcome", seconds, frames);
}

}  // namespace daub::app
