/*
 * Turns controller settings into an immutable controller, or into an error text and null. Create
 * works in a fixed order, parameters, then states, then transitions, because each step looks up
 * names accepted in the one before. Names become indices, and the curves of all clips are merged
 * into slots, one per animated target, so that states animating the same property share a slot.
 * AnimatorRuntime sizes its arrays by these slots and by the event count.
 */
#include "platform/animation/AnimatorController.h"

#include <cmath>

namespace daub {

std::string_view ToString(ConditionMode mode) {
    switch (mode) {
        case ConditionMode::If:
            return "if";
        case ConditionMode::IfNot:
            return "ifNot";
        case ConditionMode::Greater:
            return "greater";
        case ConditionMode::Less:
            return "less";
        case ConditionMode::Equals:
            return "equals";
        case ConditionMode::NotEquals:
            return "notEquals";
    }
    return "?";
}

namespace {

// Decides which tests make sense for a type: a trigger can only be tested as set, a float only as
// greater or less, and equality is left to whole numbers.
bool ModeFits(AnimatorParameterType type, ConditionMode mode) {
    switch (type) {
        case AnimatorParameterType::Trigger:
            return mode == ConditionMode::If;
        case AnimatorParameterType::Bool:
            return mode == ConditionMode::If || mode == ConditionMode::IfNot;
        case AnimatorParameterType::Float:
            return mode == ConditionMode::Greater || mode == ConditionMode::Less;
        case AnimatorParameterType::Int:
            return mode == ConditionMode::Greater || mode == ConditionMode::Less ||
                   mode == ConditionMode::Equals || mode == ConditionMode::NotEquals;
    }
    return false;
}

}  // namespace

// Returns -1 for an unknown name. Create also calls it while states are still being added, which
// is how it finds duplicates.
int AnimatorController::StateIndex(std::string_view name) const {
    for (std::size_t i = 0; i < _states.size(); ++i)
        if (_states[i].name == name)
            return static_cast<int>(i);
    return -1;
}

std::shared_ptr<const AnimatorController> AnimatorController::Create(AnimatorControllerSettings settings,
                                                                     std::string& error) {
    std::shared_ptr<AnimatorController> c(new AnimatorController());
    c->_name = std::move(settings.name);
    const std::string who = "controller '" + c->_name + "': ";
    // The null it returns becomes the result of Create, and the half-built controller is dropped
    // with `c`.
    auto fail = [&](std::string text) {
        error = who + std::move(text);
        return nullptr;
    };

    // Searches only the parameters accepted so far, so each new name is checked against the
    // earlier ones.
    auto parameterIndex = [&](std::string_view name) {
        for (std::size_t i = 0; i < c->_parameters.size(); ++i)
            if (c->_parameters[i].name == name)
                return static_cast<int>(i);
        return -1;
    };
    for (auto& p : settings.parameters) {
        if (p.name.empty())
            return fail("a parameter has no name");
        if (parameterIndex(p.name) >= 0)
            return fail("parameter '" + p.name + "' is declared twice");
        if (!std::isfinite(p.defaultValue))
            return fail("parameter '" + p.name + "' has a default that is not finite");
        c->_parameters.push_back(std::move(p));
    }

    if (settings.states.empty())
        return fail("it has no state");
    for (auto& s : settings.states) {
        if (s.name.empty())
            return fail("a state has no name");
        if (c->StateIndex(s.name) >= 0)
            return fail("state '" + s.name + "' is declared twice");
        // A state may have no clip, but a clip that is given must be prepared already.
        if (s.clip && !s.clip->IsPrepared())
            return fail("state '" + s.name + "': its clip has not been prepared");
        if (!std::isfinite(s.speed))
            return fail("state '" + s.name + "' has a speed that is not finite");
        // -1 means that no parameter scales this state's speed.
        int speedParameter = -1;
        if (!s.speedParameter.empty()) {
            speedParameter = parameterIndex(s.speedParameter);
            if (speedParameter < 0)
                return fail("state '" + s.name + "': speed parameter '" + s.speedParameter +
                            "' does not exist");
            if (c->_parameters[speedParameter].type != AnimatorParameterType::Float)
                return fail("state '" + s.name + "': speed parameter '" + s.speedParameter +
                            "' is not a float");
        }
        // Moves the name and clip out of the settings, so the code below must use `state`. The
        // running event count becomes the state's first event: with clips of 2, 0 and 3 events the
        // states start at 0, 2 and 2, and the total is 5.
        State state{std::move(s.name), std::move(s.clip), s.speed, speedParameter, {}, {}, -1,
                    c->_eventCount};
        if (state.clip) {
            const AnimationClip& clip = *state.clip;
            for (const ClipCurve& curve : clip.curves) {
                int slot = -1;
                for (std::size_t k = 0; k < c->_slots.size(); ++k)
                    if (c->_slots[k].target == curve.target)
                        slot = static_cast<int>(k);
                if (slot < 0) {
                    slot = static_cast<int>(c->_slots.size());
                    // The first clip to animate a target fixes the slot's value kind; its name is
                    // kept for error messages. If one clip animates A and B and the next B and C,
                    // the slots are A, B, C and the second state's curveSlots are {1, 2}.
                    c->_slots.push_back({curve.target, curve.curve.Kind(), clip.name});
                } else if (c->_slots[slot].kind != curve.curve.Kind()) {
                    // A slot holds a single kind, because values from two states are blended
                    // within it.
                    return fail("clips '" + c->_slots[slot].firstClip + "' and '" + clip.name + "' animate " +
                                curve.target.component + "." + curve.target.property + " of '" +
                                curve.target.path + "' with different value types");
                }
                // Added once per curve in the clip's order, so a curve's index also finds its
                // slot; the root motion lookup below depends on that.
                state.curveSlots.push_back(slot);
            }
            if (clip.RootMotionCurve() >= 0)
                state.rootMotionSlot = state.curveSlots[clip.RootMotionCurve()];
            // Counted per state, not per clip: two states sharing a clip get separate event
            // ranges.
            c->_eventCount += static_cast<int>(clip.events.size());
        }
        c->_states.push_back(std::move(state));
    }

    // Without a named default, the first state declared is used.
    c->_defaultState = 0;
    if (!settings.defaultState.empty()) {
        c->_defaultState = c->StateIndex(settings.defaultState);
        if (c->_defaultState < 0)
            return fail("the default state '" + settings.defaultState + "' does not exist");
    }

    // Runs after all states exist, so a transition may lead to a state declared later than its
    // source.
    for (std::size_t i = 0; i < settings.transitions.size(); ++i) {
        const auto& t = settings.transitions[i];
        const std::string label = "transition " + std::to_string(i) + " (" +
                                  (t.from.empty() ? "any state" : t.from) + " -> " + t.to + "): ";
        Transition out{-1, -1, {}, t.hasExitTime, t.exitTime, t.duration, t.offset, t.canTransitionToSelf};
        // -1 stands for any state here, but StateIndex returns it for an unknown name too, so the
        // check below also looks at whether `from` was empty.
        out.from = t.from.empty() ? -1 : c->StateIndex(t.from);
        out.to = c->StateIndex(t.to);
        if (!t.from.empty() && out.from < 0)
            return fail(label + "state '" + t.from + "' does not exist");
        if (out.to < 0)
            return fail(label + "state '" + t.to + "' does not exist");
        if (!std::isfinite(t.duration) || t.duration < 0.0f)
            return fail(label + "the duration must be a finite number of seconds >= 0");
        // The exit time is checked only when it is used. It may exceed 1, as 1.5 means halfway
        // through the second pass.
        if (t.hasExitTime && (!std::isfinite(t.exitTime) || t.exitTime < 0.0f))
            return fail(label + "the exit time must be a finite normalised time >= 0");
        if (!std::isfinite(t.offset) || t.offset < 0.0f || t.offset > 1.0f)
            return fail(label + "the offset must lie in 0..1");
        // Without a condition only an exit time can hold a transition back, and from any state
        // even that is not enough.
        if (t.conditions.empty() && (!t.hasExitTime || out.from < 0))
            return fail(label + (out.from < 0 ? "a transition from any state needs a condition"
                                              : "a transition needs a condition or an exit time"));
        for (const auto& cond : t.conditions) {
            const int p = parameterIndex(cond.parameter);
            if (p < 0)
                return fail(label + "parameter '" + cond.parameter + "' does not exist");
            const AnimatorParameterType type = c->_parameters[p].type;
            if (!ModeFits(type, cond.mode))
                return fail(label + "parameter '" + cond.parameter + "' is a " + std::string(ToString(type)) +
                            ", which cannot be tested with '" + std::string(ToString(cond.mode)) + "'");
            // Checked for every mode, including those for flags and triggers.
            if (!std::isfinite(cond.threshold))
                return fail(label + "the threshold for '" + cond.parameter + "' is not finite");
            out.conditions.push_back({p, cond.mode, cond.threshold});
        }
        // Taken before the push, so it is the index the transition is about to get. Both lists
        // keep the order of the settings.
        const int index = static_cast<int>(c->_transitions.size());
        if (out.from < 0)
            c->_anyState.push_back(index);
        else
            c->_states[out.from].transitions.push_back(index);
        c->_transitions.push_back(std::move(out));
    }
    return c;
}

}  // namespace daub
