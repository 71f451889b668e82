/*
 * Runs the added animators from an engine hook at the animation stage of the frame, handing each
 * either the scaled or the real frame time. The list holds plain pointers in the order they were
 * added. A removal during the pass leaves a null in place, and the nulls are swept out once the
 * pass is over.
 */
#include "platform/animation/AnimatorSystem.h"
#include "platform/core/FrameOrder.h"

#include <algorithm>

#include "platform/animation/Animator.h"

namespace daub {

AnimatorSystem::AnimatorSystem(Engine& engine) : _engine(engine) {
    _hook = AddHook(_engine, frame::kAnimation, [this] {
        const Clock& clock = _engine.GetClock();
        Evaluate(clock.deltaTime, clock.unscaledDeltaTime);
    });
}

AnimatorSystem::~AnimatorSystem() {
    _engine.RemoveHook(_hook);
}

void AnimatorSystem::Add(Animator& animator) {
    if (std::find(_animators.begin(), _animators.end(), &animator) == _animators.end())
        _animators.push_back(&animator);
}

void AnimatorSystem::Remove(Animator& animator) {
    auto it = std::find(_animators.begin(), _animators.end(), &animator);
    if (it == _animators.end())
        return;
    // While evaluating, the list keeps its shape: an event may disable any animator.
    if (_evaluating) {
        *it = nullptr;
        // Count subtracts the holes, so with three animators and one removed during the pass it
        // already gives 3 - 1 = 2.
        ++_holes;
    } else {
        _animators.erase(it);
    }
}

void AnimatorSystem::Evaluate(float deltaTime, float unscaledDeltaTime) {
    _evaluating = true;
    // Animators enabled during this pass wait for the next one.
    const std::size_t count = _animators.size();
    // Goes by index because an Add made from inside the pass may reallocate the vector.
    for (std::size_t i = 0; i < count; ++i) {
        Animator* a = _animators[i];
        if (a)
            a->Evaluate(a->UpdateMode() == AnimatorUpdateMode::UnscaledTime ? unscaledDeltaTime : deltaTime);
    }
    _evaluating = false;
    Compact();
}

void AnimatorSystem::Compact() {
    if (_holes == 0)
        return;
    _animators.erase(std::remove(_animators.begin(), _animators.end(), nullptr), _animators.end());
    _holes = 0;
}

}  // namespace daub
