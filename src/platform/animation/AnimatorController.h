#pragma once
// An animator controller: parameters, states that play clips, and transitions between them on
// conditions, exit times and cross-fades. It is made from a settings record (by the file loader
// or by content code), checked once, and shared, immutable, by every animator that plays it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/AnimatorParameters.h"

namespace daub {

// If: a trigger is set or a bool is true. IfNot: a bool is false. The others compare a float or
// an integer with the threshold.
enum class ConditionMode : std::uint8_t { If, IfNot, Greater, Less, Equals, NotEquals };

std::string_view ToString(ConditionMode mode);

struct AnimatorConditionSettings {
    std::string parameter;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0.0f;
};

struct AnimatorTransitionSettings {
    std::string from;  // empty: from any state
    std::string to;
    std::vector<AnimatorConditionSettings> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;             // normalised time of the source state (1 = one full pass)
    float duration = 0.0f;             // cross-fade, seconds
    float offset = 0.0f;               // normalised time at which the destination starts
    bool canTransitionToSelf = false;  // any-state transitions only
};

struct AnimatorStateSettings {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;  // may be null: an empty state
    float speed = 1.0f;
    std::string speedParameter;  // a float parameter multiplying the speed; empty for none
};

struct AnimatorParameterSettings {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultValue = 0.0f;
    bool defaultFlag = false;
};

struct AnimatorControllerSettings {
    std::string name;
    std::vector<AnimatorParameterSettings> parameters;
    std::vector<AnimatorStateSettings> states;
    std::vector<AnimatorTransitionSettings> transitions;
    std::string defaultState;  // empty: the first state
};

class AnimatorController {
public:
    struct Condition {
        int parameter;
        ConditionMode mode;
        float threshold;
    };
    struct Transition {
        int from;  // -1: any state
        int to;
        std::vector<Condition> conditions;
        bool hasExitTime;
        float exitTime;
        float duration;
        float offset;
        bool canTransitionToSelf;
    };
    struct State {
        std::string name;
        std::shared_ptr<const AnimationClip> clip;
        float speed;
        int speedParameter;           // -1: none
        std::vector<int> curveSlots;  // slot of each curve of the clip
        std::vector<int> transitions;
        int rootMotionSlot;  // -1: the clip has no root motion
        int firstEvent;      // index of the clip's first event among all states' events
    };
    // A property some state animates; each animator binds every slot once.
    struct Slot {
        CurveTarget target;
        AnimValueKind kind;
        std::string firstClip;  // for messages
    };

    // Checks the settings; null with `error` set when a name, parameter or clip is wrong.
    static std::shared_ptr<const AnimatorController> Create(AnimatorControllerSettings settings,
                                                            std::string& error);

    const std::string& Name() const { return _name; }
    const std::vector<AnimatorParameterSettings>& Parameters() const { return _parameters; }
    const std::vector<State>& States() const { return _states; }
    const std::vector<Transition>& Transitions() const { return _transitions; }
    const std::vector<int>& AnyStateTransitions() const { return _anyState; }
    const std::vector<Slot>& Slots() const { return _slots; }
    int DefaultState() const { return _defaultState; }
    int EventCount() const { return _eventCount; }
    // -1 when no state has that name.
    int StateIndex(std::string_view name) const;

private:
    AnimatorController() = default;

    std::string _name;
    std::vector<AnimatorParameterSettings> _parameters;
    std::vector<State> _states;
    std::vector<Transition> _transitions;
    std::vector<int> _anyState;
    std::vector<Slot> _slots;
    int _defaultState = 0;
    int _eventCount = 0;
};

}  // namespace daub
