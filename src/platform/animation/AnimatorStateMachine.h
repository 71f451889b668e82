#pragma once
// The playing part of an animator: the current state, the state being faded in, their times,
// and which transition to take. Collects the events each frame passes, in order.
#include <vector>

#include "platform/animation/AnimatorController.h"

namespace daub {

struct PlayingState {
    int state = -1;
    double time = 0.0;  // seconds into the clip, counting every loop
    double previousTime = 0.0;
    // Not advanced yet: events at the start time fire on the first advance.
    bool fresh = true;
};

struct PendingEvent {
    int state;
    int event;  // index among the events of the state's clip
};

// Appends the events of `clip` that lie in the time passed from `from` to `to` (either direction;
// the start included when `includeStart`), in the order they are passed, once per loop pass.
void CollectPassedEvents(const AnimationClip& clip, int state, double from, double to, bool includeStart,
                         std::vector<PendingEvent>& out);

// Seconds of the clip's time for a state's time: wrapped for loops, clamped otherwise.
float ClipTime(const AnimationClip& clip, double time);
// The state's length for normalised times; an empty state counts one second.
float StateLength(const AnimatorController::State& state);

class AnimatorStateMachine {
public:
    void Play(const AnimatorController& controller, int state, float normalizedTime);
    void CrossFade(const AnimatorController& controller, int state, float duration, float normalizedOffset);

    // Advances the playing states by `deltaTime` (seconds of the animator's time), finishes or
    // takes at most one transition, and appends the events passed. `parameterIndex` maps the
    // controller's parameters to entries of `parameters` (-1: missing).
    void Advance(const AnimatorController& controller, AnimatorParameters& parameters,
                 const std::vector<int>& parameterIndex, float deltaTime, std::vector<PendingEvent>& events);

    const PlayingState& Current() const { return _current; }
    const PlayingState& Next() const { return _next; }
    bool IsFading() const { return _fading; }
    // The fade started during another one: it blends from the pose kept at its start, not from a state.
    bool FrozenSource() const { return _fading && _frozenSource; }
    // The weight of the state being faded in, 0..1.
    float FadeWeight() const;
    // True once after a cross-fade has begun, so that the pose it starts from can be kept.
    bool TakeFadeStart();

private:
    bool Holds(const AnimatorController& controller, const AnimatorParameters& parameters,
               const std::vector<int>& parameterIndex,
               const AnimatorController::Transition& transition) const;
    void Take(const AnimatorController& controller, AnimatorParameters& parameters,
              const AnimatorController::Transition& transition, std::vector<PendingEvent>& events);
    void Begin(const AnimatorController& controller, int state, float duration, float normalizedOffset,
               std::vector<PendingEvent>* events);
    double StateSpeed(const AnimatorController& controller, const AnimatorParameters& parameters,
                      const std::vector<int>& parameterIndex, int state) const;
    void AdvanceState(const AnimatorController& controller, PlayingState& playing, double delta,
                      std::vector<PendingEvent>& events);

    PlayingState _current;
    PlayingState _next;
    bool _fading = false;
    bool _fadeStarted = false;
    bool _frozenSource = false;
    float _fadeElapsed = 0.0f;
    float _fadeDuration = 0.0f;
};

}  // namespace daub
