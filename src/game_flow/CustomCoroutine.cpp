#include "game_flow/CustomCoroutine.h"

#include "platform/core/Engine.h"

namespace daub {

CustomCoroutineBase::~CustomCoroutineBase() {
    // The run refers to this holder; it must not outlive it.
    if (_coroutine && Engine::TryCurrent())
        _owner.StopRoutine(_coroutine);
}

void CustomCoroutineBase::Stop() {
    if (!_coroutine)
        return;
    _owner.StopRoutine(_coroutine);
    _coroutine = {};
}

void CustomCoroutineBase::Begin(Routine routine) {
    // The handle is held from before the first step: a run that ends within it clears the holder
    // itself, and a restart from within it stops this run and holds the newer one.
    _owner.StartRoutine(Process(std::move(routine)), &_coroutine);
}

Routine CustomCoroutineBase::Process(Routine routine) {
    co_await std::move(routine);
    _coroutine = {};
    Finished.Raise();
}

}  // namespace daub
