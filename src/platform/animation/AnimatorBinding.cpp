/*
 * Resolves what a controller names into what the runtime can use directly: parameter indices,
 * bound properties and event targets. The results are arrays parallel to the controller's
 * parameters, slots and events, so playback can index them without searching by name. A missing
 * path, property or operation is logged and counted, and binding carries on with the rest.
 */
#include <cstdio>

#include "platform/animation/AnimatorRuntime.h"
#include "platform/core/Log.h"

namespace daub {

namespace {
// Formats with %g, which drops trailing zeros: 0.5 gives "0.5", not "0.500000".
std::string FormatSeconds(float t) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(t));
    return text;
}
}  // namespace

void AnimatorRuntime::MapParameters(const AnimatorController& controller,
                                    const AnimatorParameters& parameters) {
    const auto& declared = controller.Parameters();
    const auto& all = parameters.All();
    // Entries stay -1 when no parameter has both the same name and the same type. With Speed and
    // Jump declared, and Jump and Speed in the animator's list, the result is {1, 0}.
    parameterIndex.assign(declared.size(), -1);
    for (std::size_t i = 0; i < declared.size(); ++i)
        for (std::size_t j = 0; j < all.size(); ++j)
            if (all[j].name == declared[i].name && all[j].type == declared[i].type) {
                parameterIndex[i] = static_cast<int>(j);
                break;
            }
    // Animator::Evaluate compares this count with the current one to decide whether to map again.
    mappedParameterCount = all.size();
}

int AnimatorRuntime::Bind(const AnimatorController& controller, Transform& root,
                          const AnimatorParameters& parameters, std::string_view animatorName) {
    const std::string who = "Animator '" + std::string(animatorName) + "': ";
    int problems = 0;
    // Ends an event loop that is still running on the old targets, which are cleared below.
    ++generation;
    bound = true;
    MapParameters(controller, parameters);

    const auto& slotInfo = controller.Slots();
    // Every slot starts unbound, and one whose object is not found stays that way, so slot numbers
    // keep matching the controller's.
    slots.assign(slotInfo.size(), BoundProperty{});
    for (std::size_t i = 0; i < slotInfo.size(); ++i) {
        const auto& s = slotInfo[i];
        const std::string property = s.target.component + "." + s.target.property;
        // An empty path means the animator's own object.
        Transform* target = s.target.path.empty() ? &root : root.Find(s.target.path);
        if (!target) {
            Log::Error(who + "clip '" + s.firstClip + "' animates " + property + " of '" + s.target.path +
                       "', but there is no such object below '" + root.GetGameObject().Name() + "'");
            ++problems;
            continue;
        }
        std::string error;
        if (!AnimatedProperties::Bind(target->GetGameObject(), s.target.component, s.target.property, s.kind,
                                      slots[i], error)) {
            Log::Error(who + "clip '" + s.firstClip + "', path '" + s.target.path + "': " + error);
            ++problems;
        }
    }

    eventTargets.clear();
    // Holds one range per event of each state, at firstEvent plus the event's index in the clip. A
    // range is a begin and an end into eventTargets; equal numbers mean no targets.
    eventRanges.assign(static_cast<std::size_t>(controller.EventCount()), {0u, 0u});
    const auto& states = controller.States();
    for (std::size_t si = 0; si < states.size(); ++si) {
        const auto& state = states[si];
        if (!state.clip)
            continue;
        const auto& clipEvents = state.clip->events;
        // A clip shared by several states binds (and reports) its events once.
        const auto* earlier = &state;
        // Stops at the first state with the same clip, which by then has its ranges filled in.
        for (std::size_t k = 0; k < si && earlier == &state; ++k)
            if (states[k].clip == state.clip)
                earlier = &states[k];
        if (earlier != &state) {
            // Both states share the same targets. If their clip has two events and firstEvent is 0
            // and 2, ranges 2 and 3 become copies of ranges 0 and 1.
            for (std::size_t e = 0; e < clipEvents.size(); ++e)
                eventRanges[state.firstEvent + e] = eventRanges[earlier->firstEvent + e];
            continue;
        }
        for (std::size_t e = 0; e < clipEvents.size(); ++e) {
            const auto begin = static_cast<std::uint32_t>(eventTargets.size());
            // Appends to the shared list, so its size before and after the call marks this event's
            // share.
            AnimationEvents::FindTargets(root.GetGameObject(), clipEvents[e].function, eventTargets);
            const auto end = static_cast<std::uint32_t>(eventTargets.size());
            eventRanges[state.firstEvent + e] = {begin, end};
            if (begin == end) {
                Log::Error(who + "clip '" + state.clip->name + "' calls '" + clipEvents[e].function +
                           "' at " + FormatSeconds(clipEvents[e].time) + " s, but no component on '" +
                           root.GetGameObject().Name() + "' has that operation");
                ++problems;
            }
        }
    }

    const std::size_t n = slotInfo.size();
    // The sampling buffers have one entry per slot, so a slot number indexes them as well as
    // `slots`.
    sampledA.assign(n, AnimValue{});
    sampledB.assign(n, AnimValue{});
    snapshot.assign(n, AnimValue{});
    hasA.assign(n, 0);
    hasB.assign(n, 0);
    events.clear();
    events.reserve(16);
    return problems;
}

}  // namespace daub
