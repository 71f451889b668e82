#pragma once
// What an animator makes for itself when it plays a controller: the properties and operations
// bound below its object, the state machine, and buffers sized once per bind so that a frame
// allocates nothing.
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/animation/AnimatedProperties.h"
#include "platform/animation/AnimationEvents.h"
#include "platform/animation/AnimatorStateMachine.h"

namespace daub {

struct AnimatorRuntime {
    // Resolves every slot and event of the controller below `root`; each problem is logged once.
    // Returns the number of problems.
    int Bind(const AnimatorController& controller, Transform& root, const AnimatorParameters& parameters,
             std::string_view animatorName);
    // Maps the controller's parameters to the animator's entries again when these have changed.
    void MapParameters(const AnimatorController& controller, const AnimatorParameters& parameters);

    // Samples the playing states, blends them and writes every animated property; with root
    // motion, moves `root` by the root bone's horizontal motion instead. Returns that motion.
    Vector3 ApplyPose(const AnimatorController& controller, Transform& root, bool applyRootMotion);

    bool bound = false;
    // Grows with each bind or reset, so that a loop over events can tell it must stop.
    std::uint64_t generation = 0;
    std::vector<BoundProperty> slots;
    std::vector<EventTarget> eventTargets;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> eventRanges;  // per controller event: [begin, end)
    std::vector<int> parameterIndex;
    std::size_t mappedParameterCount = 0;

    AnimatorStateMachine machine;
    std::vector<PendingEvent> events;

    std::vector<AnimValue> sampledA, sampledB, snapshot;
    std::vector<std::uint8_t> hasA, hasB;
};

}  // namespace daub
