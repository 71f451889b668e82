/*
 * Drives one controller on one object. Setting a controller declares its parameters and marks the
 * runtime unbound; the next Evaluate binds it, advances the state machine, applies the pose and
 * then fires the events that were passed. The runtime's generation number ties this together:
 * rebinding or resetting playback raises it, which tells an event loop still running that its data
 * is stale.
 */
#include "platform/animation/Animator.h"

#include "platform/animation/AnimationAssets.h"
#include "platform/animation/AnimatorRuntime.h"
#include "platform/animation/AnimatorSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace daub {

Animator::Animator() = default;
Animator::Animator(const Animator& other) = default;

Animator::~Animator() {
    if (AnimatorSystem* system = *_system)
        system->Remove(*this);
}

void Animator::Awake() {
    _parameters.SetOwnerName(Name());
}

void Animator::OnEnable() {
    AnimatorSystem& system = Engine::Current().Service<AnimatorSystem>();
    // Remembered so that OnDisable and the destructor remove the animator from the same system it
    // was added to.
    _system = &system;
    system.Add(*this);
}

void Animator::OnDisable() {
    if (AnimatorSystem* system = *_system)
        system->Remove(*this);
    // Cleared so that the destructor does not remove the animator a second time.
    _system = nullptr;
}

// Creates the runtime on first use. The const queries read _runtime directly instead, so they must
// allow for a null one.
AnimatorRuntime& Animator::State() {
    auto& runtime = _runtime.Get();
    if (!runtime)
        runtime = std::make_unique<AnimatorRuntime>();
    return *runtime;
}

void Animator::ResetPlayback() {
    AnimatorRuntime& runtime = State();
    // Makes a FireEvents call further up the stack stop after the current event, since the events
    // it walks are cleared next.
    ++runtime.generation;
    runtime.events.clear();
    _deltaPosition = Vector3(0.0f);
    if (_controller)
        runtime.machine.Play(*_controller, _controller->DefaultState(), 0.0f);
    else
        runtime.machine = {};
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    _controller = std::move(controller);
    _parameters.Clear();
    if (_controller)
        for (const auto& p : _controller->Parameters())
            _parameters.Declare(p.name, p.type, p.defaultValue, p.defaultFlag);
    AnimatorRuntime& runtime = State();
    // Leaves the lookup of paths and events to the next Evaluate; playback is already reset to the
    // default state here.
    runtime.bound = false;
    ResetPlayback();
}

bool Animator::SetControllerPath(std::string path, std::string* error) {
    std::string problem;
    // An empty path is a valid way to remove the controller: it leaves `problem` empty and the
    // method returns true.
    auto controller = path.empty() ? nullptr : AnimationAssets::LoadController(path, problem);
    // The path is stored even when loading failed, so ControllerPath() gives the last one
    // requested.
    _controllerPath = std::move(path);
    SetController(controller);
    if (!problem.empty()) {
        if (error)
            *error = problem;
        else
            Log::Error(problem);
        return false;
    }
    return true;
}

void Animator::Rebind() {
    // Parameters are reset and the rebind counted even without a controller; only the binding
    // needs one.
    _parameters.ResetToDefaults();
    ++_rebindCount;
    if (!_controller)
        return;
    AnimatorRuntime& runtime = State();
    runtime.Bind(*_controller, GetTransform(), _parameters, Name());
    ResetPlayback();
}

bool Animator::Play(std::string_view state, float normalizedTime) {
    const int index = _controller ? _controller->StateIndex(state) : -1;
    if (index < 0) {
        Log::Warning("Animator '" + Name() + "': there is no state '" + std::string(state) + "' to play");
        return false;
    }
    State().machine.Play(*_controller, index, normalizedTime);
    return true;
}

bool Animator::CrossFade(std::string_view state, float durationSeconds, float normalizedOffset) {
    const int index = _controller ? _controller->StateIndex(state) : -1;
    if (index < 0) {
        Log::Warning("Animator '" + Name() + "': there is no state '" + std::string(state) +
                     "' to cross-fade to");
        return false;
    }
    State().machine.CrossFade(*_controller, index, durationSeconds, normalizedOffset);
    return true;
}

std::string_view Animator::CurrentStateName() const {
    const auto& runtime = _runtime.Get();
    if (!_controller || !runtime || runtime->machine.Current().state < 0)
        return {};
    return _controller->States()[runtime->machine.Current().state].name;
}

float Animator::NormalizedTime() const {
    const auto& runtime = _runtime.Get();
    if (!_controller || !runtime || runtime->machine.Current().state < 0)
        return 0.0f;
    const PlayingState& p = runtime->machine.Current();
    // A time of 3 in a state of length 2 gives 1.5.
    return static_cast<float>(p.time / StateLength(_controller->States()[p.state]));
}

bool Animator::IsInTransition() const {
    const auto& runtime = _runtime.Get();
    return runtime && runtime->machine.IsFading();
}

void Animator::Evaluate(float deltaTime) {
    if (!_controller)
        return;
    // Holds the controller while events run: one of them may replace it.
    const std::shared_ptr<const AnimatorController> controller = _controller;
    AnimatorRuntime& runtime = State();
    if (!runtime.bound) {
        runtime.Bind(*controller, GetTransform(), _parameters, Name());
        // Starts the default state only when no state is current, so a Play() made before the
        // first evaluation is kept.
        if (runtime.machine.Current().state < 0)
            runtime.machine.Play(*controller, controller->DefaultState(), 0.0f);
    }
    // Parameters() lets callers declare more after binding. A changed count rebuilds the index map
    // before the state machine reads it.
    if (runtime.mappedParameterCount != _parameters.All().size())
        runtime.MapParameters(*controller, _parameters);
    runtime.events.clear();
    runtime.machine.Advance(*controller, _parameters, runtime.parameterIndex, deltaTime * _speed,
                            runtime.events);
    // The pose comes before the events, so the operations they call see the object already in its
    // new pose.
    _deltaPosition = runtime.ApplyPose(*controller, GetTransform(), _applyRootMotion);
    FireEvents(runtime, *controller);
}

void Animator::FireEvents(AnimatorRuntime& runtime, const AnimatorController& controller) {
    const std::uint64_t generation = runtime.generation;
    // An animator that was already disabled, evaluated directly by a tool, still fires its events;
    // only being switched off during the loop ends it. Play() and CrossFade() do not raise the
    // generation, so after them the remaining events still fire.
    const bool live = IsActiveAndEnabled();
    // An event may rebind, replace the controller or switch the animator off: then the rest wait.
    for (std::size_t i = 0; i < runtime.events.size(); ++i) {
        // Copied, because the called operation may clear runtime.events.
        const PendingEvent pending = runtime.events[i];
        const auto& state = controller.States()[pending.state];
        const AnimationEvent& event = state.clip->events[pending.event];
        const auto [begin, end] = runtime.eventRanges[state.firstEvent + pending.event];
        for (std::uint32_t t = begin; t < end; ++t) {
            // Also a copy: a rebind inside the call clears eventTargets while this target is still
            // in use.
            const EventTarget target = runtime.eventTargets[t];
            if (Component* component = target.component.Get())
                target.Call(*component, event);
            if (runtime.generation != generation || (live && !IsActiveAndEnabled()))
                return;
        }
    }
}

}  // namespace daub
