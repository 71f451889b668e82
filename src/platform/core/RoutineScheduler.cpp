#include "platform/core/RoutineScheduler.h"

#include <algorithm>

#include "platform/core/Clock.h"

namespace daub {

namespace detail {

void RecordWait(RoutineRun* run, std::coroutine_handle<> leaf, WaitKind kind, double amount) {
    if (!run)
        return;
    run->scheduler->RecordWait(*run, Routine::Handle::from_address(leaf.address()), kind, amount);
}

bool RunCancelled(const RoutineRun* run) {
    return run && run->cancelled;
}

}  // namespace detail

bool Routine::NestedAwaiter::await_suspend(Handle parentHandle) noexcept {
    detail::RoutineRun* run = parent->run;
    if (!nested.Valid() || nested.Done())
        return false;
    if (detail::RunCancelled(run))
        return true;
    auto child = nested.Raw();
    child.promise().run = run;
    child.promise().continuation = parentHandle;
    if (run)
        run->leaf = child;
    child.resume();
    if (!child.done())
        return true;  // the child waits; the run resumes it, then us
    if (run) {
        run->leaf = parentHandle;
        // A wait recorded by the finished child no longer stands.
        run->waitRecorded = false;
        if (run->cancelled)
            return true;
    }
    return false;
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& run : _runs)
        run->root = Routine{};
}

RoutineHandle RoutineScheduler::Start(Behaviour* owner, Routine routine, RoutineHandle* announce) {
    if (!routine.Valid() || routine.Done())
        return {};
    auto run = std::make_unique<detail::RoutineRun>();
    run->id = _nextId++;
    run->scheduler = this;
    run->owner = owner;
    run->root = std::move(routine);
    run->leaf = run->root.Raw();
    run->root.Raw().promise().run = run.get();
    detail::RoutineRun& ref = *run;
    _runs.push_back(std::move(run));
    const RoutineHandle handle{ref.id};
    if (announce)
        *announce = handle;
    Advance(ref);
    return handle;
}

void RoutineScheduler::RecordWait(detail::RoutineRun& run, Routine::Handle leaf, detail::WaitKind kind,
                                  double amount) {
    run.leaf = leaf;
    run.wait = kind;
    run.waitRecorded = true;
    switch (kind) {
        case detail::WaitKind::Frame:
            run.stamp = _clock.frameCount;
            break;
        case detail::WaitKind::Fixed:
            run.stamp = _clock.fixedStepCount;
            break;
        case detail::WaitKind::GameTime:
            run.until = _clock.time + amount;
            break;
        case detail::WaitKind::RealTime:
            run.until = _clock.realTime + amount;
            break;
        case detail::WaitKind::None:
            break;
    }
}

void RoutineScheduler::Advance(detail::RoutineRun& run) {
    run.executing = true;
    ++_resumeDepth;
    Routine::Handle current = run.leaf;
    while (true) {
        run.waitRecorded = false;
        current.resume();
        if (run.cancelled || run.waitRecorded)
            break;
        // The resumed routine ran to its end: continue the routine that waited for it.
        Routine::Handle parent = Routine::Handle::from_address(current.promise().continuation.address());
        if (!parent) {
            run.finished = true;
            break;
        }
        run.leaf = parent;
        current = parent;
    }
    --_resumeDepth;
    run.executing = false;
    if (run.cancelled || run.finished)
        Cancel(run);
}

void RoutineScheduler::Cancel(detail::RoutineRun& run) {
    run.cancelled = true;
    // The frames of a run that is executing are freed once it has suspended.
    if (!run.executing) {
        run.leaf = {};
        run.root = Routine{};
    }
}

detail::RoutineRun* RoutineScheduler::Find(RoutineHandle handle) const {
    if (!handle)
        return nullptr;
    for (const auto& run : _runs)
        if (run->id == handle.id)
            return run.get();
    return nullptr;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (auto* run = Find(handle))
        Cancel(*run);
}

void RoutineScheduler::StopAll(const Behaviour* owner) {
    for (std::size_t i = 0; i < _runs.size(); ++i)
        if (_runs[i]->owner == owner && !_runs[i]->cancelled)
            Cancel(*_runs[i]);
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    const auto* run = Find(handle);
    return run && !run->cancelled && !run->finished;
}

std::size_t RoutineScheduler::RunningCount() const {
    return static_cast<std::size_t>(std::count_if(
        _runs.begin(), _runs.end(), [](const auto& r) { return !r->cancelled && !r->finished; }));
}

bool RoutineScheduler::Due(const detail::RoutineRun& run, bool fixedPhase) const {
    // Small tolerance so that sums of frame times reach whole waits (150 * 0.02 s is 3 s).
    constexpr double kTimeTolerance = 1e-6;
    if (run.cancelled || run.finished || run.executing)
        return false;
    switch (run.wait) {
        case detail::WaitKind::Fixed:
            return fixedPhase && _clock.fixedStepCount > run.stamp;
        case detail::WaitKind::Frame:
            return !fixedPhase && _clock.frameCount > run.stamp;
        case detail::WaitKind::GameTime:
            return !fixedPhase && _clock.time + kTimeTolerance >= run.until;
        case detail::WaitKind::RealTime:
            return !fixedPhase && _clock.realTime + kTimeTolerance >= run.until;
        case detail::WaitKind::None:
            return false;
    }
    return false;
}

void RoutineScheduler::ResumeFixed() {
    const std::size_t count = _runs.size();
    for (std::size_t i = 0; i < count; ++i)
        if (Due(*_runs[i], true))
            Advance(*_runs[i]);
}

void RoutineScheduler::ResumeFrame() {
    const std::size_t count = _runs.size();
    for (std::size_t i = 0; i < count; ++i)
        if (Due(*_runs[i], false))
            Advance(*_runs[i]);
}

void RoutineScheduler::Collect() {
    if (_resumeDepth > 0)
        return;
    for (auto& run : _runs)
        if (run->cancelled && !run->executing)
            Cancel(*run);
    _runs.erase(std::remove_if(_runs.begin(), _runs.end(),
                               [](const auto& r) { return r->cancelled && !r->executing; }),
                _runs.end());
}

}  // namespace daub
