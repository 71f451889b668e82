/*
 * Advances the current state, and the next one during a cross-fade, collects the animation events
 * they pass, and then looks for a transition to take. Play and CrossFade start states from
 * outside, while Advance runs once a frame and reaches Begin through Holds and Take. Playing times
 * are seconds that are not wrapped at the loop point, so passes can be counted; ClipTime wraps or
 * clamps them for sampling. `parameterIndex` leads from a controller parameter to the animator's
 * entry, with a negative index for none.
 */
#include "platform/animation/AnimatorStateMachine.h"

#include <algorithm>
#include <cmath>

namespace daub {

namespace {
// Bounds the work of one frame when a very short loop meets a very long frame.
constexpr double kMaxLoopPasses = 1000.0;
}  // namespace

// For a looping clip of length 2, time 5 gives 1 and time -0.5 gives 1.5, so backward play enters
// from the end. A looping clip needs a length above zero, as it is the divisor.
float ClipTime(const AnimationClip& clip, double time) {
    const double length = clip.length;
    if (clip.loop)
        return static_cast<float>(time - std::floor(time / length) * length);
    return static_cast<float>(std::clamp(time, 0.0, length));
}

// An empty state counts as one second long, so exit times and offsets still have a meaning there.
float StateLength(const AnimatorController::State& state) {
    return state.clip ? state.clip->length : 1.0f;
}

namespace {
// Emits the events at `offset` + event time that lie in the passed interval, in passing order.
void EmitPass(const AnimationClip& clip, int state, double offset, double from, double to, bool includeStart,
              std::vector<PendingEvent>& out) {
    const auto& events = clip.events;
    const bool forward = to >= from;
    const std::size_t n = events.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Backward play walks the list from its end; passing order relies on the clip's events
        // being sorted by time.
        const std::size_t e = forward ? i : n - 1 - i;
        const double t = offset + events[e].time;
        // The start is left out and the end included, so an event exactly on a frame boundary
        // fires in the frame that reaches it and not again in the next.
        const bool started = forward ? t > from : t < from;
        const bool within = forward ? t <= to : t >= to;
        if ((started || (includeStart && t == from)) && within)
            out.push_back({state, static_cast<int>(e)});
    }
}
}  // namespace

void CollectPassedEvents(const AnimationClip& clip, int state, double from, double to, bool includeStart,
                         std::vector<PendingEvent>& out) {
    if (clip.events.empty() || (from == to && !includeStart))
        return;
    const double length = clip.length;
    if (!clip.loop) {
        // The clip rests at its end (or start) once there: what lies beyond passes no event.
        const double a = std::clamp(from, 0.0, length);
        const double b = std::clamp(to, 0.0, length);
        // With length 1, going from 1.2 to 1.5 clamps both to 1, and the event at the end does not
        // fire again.
        if (a != b || includeStart)
            EmitPass(clip, state, 0.0, a, b, includeStart, out);
        return;
    }
    const double first = std::floor(from / length);
    const double last = std::floor(to / length);
    // Passes beyond the cap lose their events, though the playing time still moves on in full.
    const double passes = std::min(std::fabs(last - first), kMaxLoopPasses);
    const double step = to >= from ? 1.0 : -1.0;
    // The bound is inclusive because the first and last pass may both be partial. With length 1,
    // from 0.8 to 2.3 visits offsets 0, 1 and 2, so an event at 0.1 fires at 1.1 and 2.1.
    for (double k = 0.0; k <= passes; k += 1.0)
        EmitPass(clip, state, (first + step * k) * length, from, to, includeStart, out);
}

// Drops a running fade, along with a snapshot request not yet taken. The state is marked fresh, so
// the next Advance also fires events lying exactly at the start time.
void AnimatorStateMachine::Play(const AnimatorController& controller, int state, float normalizedTime) {
    _fading = false;
    _frozenSource = false;
    _fadeStarted = false;
    _next = {};
    const auto& s = controller.States()[state];
    _current = {state, static_cast<double>(normalizedTime) * StateLength(s), 0.0, true};
    // Equal times mean no root travel before the first Advance.
    _current.previousTime = _current.time;
}

void AnimatorStateMachine::CrossFade(const AnimatorController& controller, int state, float duration,
                                     float normalizedOffset) {
    // Without an event list, an instant change leaves its start events to the next Advance.
    Begin(controller, state, duration, normalizedOffset, nullptr);
}

float AnimatorStateMachine::FadeWeight() const {
    if (!_fading)
        return 0.0f;
    // Begin switches at once when the duration is zero or less, so a running fade never divides by
    // zero.
    return std::clamp(_fadeElapsed / _fadeDuration, 0.0f, 1.0f);
}

bool AnimatorStateMachine::TakeFadeStart() {
    const bool started = _fadeStarted;
    _fadeStarted = false;
    return started;
}

double AnimatorStateMachine::StateSpeed(const AnimatorController& controller,
                                        const AnimatorParameters& parameters,
                                        const std::vector<int>& parameterIndex, int state) const {
    const auto& s = controller.States()[state];
    double speed = s.speed;
    if (s.speedParameter >= 0) {
        const int index = parameterIndex[s.speedParameter];
        // A speed parameter without an entry stops the state; a negative product plays it
        // backward.
        speed *= index >= 0 ? parameters.All()[index].value : 0.0f;
    }
    return speed;
}

void AnimatorStateMachine::AdvanceState(const AnimatorController& controller, PlayingState& playing,
                                        double delta, std::vector<PendingEvent>& events) {
    const auto& s = controller.States()[playing.state];
    playing.previousTime = playing.time;
    const double to = playing.time + delta;
    if (s.clip)
        CollectPassedEvents(*s.clip, playing.state, playing.time, to, playing.fresh, events);
    playing.time = to;
    playing.fresh = false;
}

void AnimatorStateMachine::Advance(const AnimatorController& controller, AnimatorParameters& parameters,
                                   const std::vector<int>& parameterIndex, float deltaTime,
                                   std::vector<PendingEvent>& events) {
    if (_current.state < 0)
        return;
    // A frozen source is shown from the snapshot, so its time stands still and it fires no events.
    if (!(_fading && _frozenSource))
        AdvanceState(controller, _current,
                     deltaTime * StateSpeed(controller, parameters, parameterIndex, _current.state), events);
    if (_fading) {
        AdvanceState(controller, _next,
                     deltaTime * StateSpeed(controller, parameters, parameterIndex, _next.state), events);
        _fadeElapsed += deltaTime;
        // A 0.25 s fade with 0.1 s frames ends on the third. The destination keeps its previous
        // time when it becomes current, so this frame's root travel is not lost, and its
        // transitions are tested in the same frame.
        if (_fadeElapsed >= _fadeDuration) {
            _current = _next;
            _next = {};
            _fading = false;
            _frozenSource = false;
        } else {
            return;  // a running cross-fade is not interrupted
        }
    }
    // Any-state transitions go before the state's own, and the first that holds in list order
    // wins, so at most one is taken per call.
    for (int t : controller.AnyStateTransitions())
        if (Holds(controller, parameters, parameterIndex, controller.Transitions()[t])) {
            Take(controller, parameters, controller.Transitions()[t], events);
            return;
        }
    for (int t : controller.States()[_current.state].transitions)
        if (Holds(controller, parameters, parameterIndex, controller.Transitions()[t])) {
            Take(controller, parameters, controller.Transitions()[t], events);
            return;
        }
}

bool AnimatorStateMachine::Holds(const AnimatorController& controller, const AnimatorParameters& parameters,
                                 const std::vector<int>& parameterIndex,
                                 const AnimatorController::Transition& transition) const {
    // Without this, a bool that stays true would restart the state again and again.
    if (transition.from < 0 && transition.to == _current.state && !transition.canTransitionToSelf)
        return false;
    if (transition.hasExitTime) {
        // The time is not wrapped, so an exit time of 2.5 on a loop means two and a half passes.
        // Once passed in forward play it stays passed, and the conditions may come true later.
        const double normalized = _current.time / StateLength(controller.States()[_current.state]);
        if (normalized < transition.exitTime)
            return false;
    }
    for (const auto& c : transition.conditions) {
        const int index = parameterIndex[c.parameter];
        // A parameter without an entry blocks the transition whatever the mode, IfNot and
        // NotEquals included.
        if (index < 0)
            return false;
        const AnimatorParameter& p = parameters.All()[index];
        bool holds = false;
        switch (c.mode) {
            case ConditionMode::If:
                holds = p.flag;
                break;
            case ConditionMode::IfNot:
                holds = !p.flag;
                break;
            case ConditionMode::Greater:
                holds = p.value > c.threshold;
                break;
            case ConditionMode::Less:
                holds = p.value < c.threshold;
                break;
            case ConditionMode::Equals:
                holds = p.value == c.threshold;
                break;
            case ConditionMode::NotEquals:
                holds = p.value != c.threshold;
                break;
        }
        if (!holds)
            return false;
    }
    // With no conditions, the exit time alone decides, or the transition holds at once.
    return true;
}

// Triggers are cleared here and not in Holds, so one that is set waits until a transition naming
// it is taken, and then starts only that one.
void AnimatorStateMachine::Take(const AnimatorController& controller, AnimatorParameters& parameters,
                                const AnimatorController::Transition& transition,
                                std::vector<PendingEvent>& events) {
    for (const auto& c : transition.conditions) {
        const auto& p = controller.Parameters()[c.parameter];
        if (p.type == AnimatorParameterType::Trigger)
            parameters.ConsumeTrigger(p.name);
    }
    Begin(controller, transition.to, transition.duration, transition.offset, &events);
}

void AnimatorStateMachine::Begin(const AnimatorController& controller, int state, float duration,
                                 float normalizedOffset, std::vector<PendingEvent>* events) {
    const auto& s = controller.States()[state];
    // The offset is a share of the state's length: 0.25 of a 2 s clip starts at 0.5 s.
    PlayingState next{state, static_cast<double>(normalizedOffset) * StateLength(s), 0.0, true};
    next.previousTime = next.time;
    if (duration <= 0.0f) {
        _fading = false;
        _frozenSource = false;
        _next = {};
        _current = next;
        // The new state shows this frame already, so the events at its start fire now.
        if (events && s.clip) {
            CollectPassedEvents(*s.clip, state, next.time, next.time, true, *events);
            // Left fresh, the state would fire the same events again in the next Advance.
            _current.fresh = false;
        }
        return;
    }
    // A cross-fade asked for during another starts from the pose shown at that moment.
    _frozenSource = _fading;
    // Advance takes no transition during a fade, so only CrossFade gets here in one. The old
    // destination becomes the current state, though the snapshot is what is shown of it.
    if (_fading)
        _current = _next;
    _next = next;
    _fading = true;
    // Asks the next ApplyPose to store the shown pose before it writes a new one.
    _fadeStarted = true;
    _fadeElapsed = 0.0f;
    _fadeDuration = duration;
}

}  // namespace daub
