#pragma once
// Runs routines on behalf of their owners and resumes them at the frame loop's waiting points.
#include <memory>
#include <vector>

#include "platform/core/RoutineTypes.h"

namespace daub {

class Behaviour;
class RoutineScheduler;
struct Clock;

namespace detail {
struct RoutineRun {
    std::uint64_t id = 0;
    RoutineScheduler* scheduler = nullptr;
    Behaviour* owner = nullptr;
    Routine root;
    Routine::Handle leaf;
    WaitKind wait = WaitKind::None;
    std::uint64_t stamp = 0;
    double until = 0.0;
    bool waitRecorded = false;
    bool executing = false;
    bool cancelled = false;
    bool finished = false;
};
}  // namespace detail

class RoutineScheduler {
public:
    explicit RoutineScheduler(const Clock& clock) : _clock(clock) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle Start(Behaviour* owner, Routine routine, RoutineHandle* announce = nullptr);
    void Stop(RoutineHandle handle);
    void StopAll(const Behaviour* owner);
    bool IsRunning(RoutineHandle handle) const;
    std::size_t RunningCount() const;

    // Resumes runs waiting for a physics step; called after each step.
    void ResumeFixed();
    // Resumes runs waiting for a frame or for time; called after Update.
    void ResumeFrame();
    // Frees the frames of ended runs.
    void Collect();

    // Used by the awaiters.
    void RecordWait(detail::RoutineRun& run, Routine::Handle leaf, detail::WaitKind kind, double amount);

private:
    void Advance(detail::RoutineRun& run);
    void Cancel(detail::RoutineRun& run);
    bool Due(const detail::RoutineRun& run, bool fixedPhase) const;
    detail::RoutineRun* Find(RoutineHandle handle) const;

    const Clock& _clock;
    std::vector<std::unique_ptr<detail::RoutineRun>> _runs;
    std::uint64_t _nextId = 1;
    int _resumeDepth = 0;
};

}  // namespace daub
