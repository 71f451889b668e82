#pragma once
// An animation clip: curves that animate named properties along paths below the animator's
// object, events at times, a length and a loop flag. Content files and content code build clips;
// once shared with a controller a clip is immutable.
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/AnimationCurve.h"

namespace daub {

inline constexpr std::string_view kTransformType = "Transform";
inline constexpr std::string_view kGameObjectType = "GameObject";

// What a curve animates: the object at `path` below the animator's ("" is the animator's own),
// the component type registered under `component`, and the property of it.
struct CurveTarget {
    std::string path;
    std::string component{kTransformType};
    std::string property;

    friend bool operator==(const CurveTarget&, const CurveTarget&) = default;
};

struct ClipCurve {
    CurveTarget target;
    AnimationCurve curve;
};

// Calls the operation `function` of the components of the animator's object; the operation
// reads the parameter that matches its signature.
struct AnimationEvent {
    float time = 0.0f;
    std::string function;
    float floatParameter = 0.0f;
    int intParameter = 0;
    std::string stringParameter;
};

class AnimationClip {
public:
    AnimationClip() = default;
    AnimationClip(std::string clipName, float clipLength, bool looping)
        : name(std::move(clipName)), length(clipLength), loop(looping) {}

    AnimationCurve& AddCurve(std::string path, std::string component, std::string property,
                             AnimValueKind kind, Interpolation interpolation = Interpolation::Linear);
    AnimationCurve& AddTransformCurve(std::string path, std::string property, Interpolation interpolation);
    AnimationEvent& AddEvent(float time, std::string function);

    // Checks the curves and events, orders events by time (stably) and finds the root-motion curve.
    // A zero length becomes the time of the last key or event.
    bool Prepare(std::string& error);

    // The localPosition curve of the root-motion bone, or -1.
    int RootMotionCurve() const { return _rootMotionCurve; }
    bool IsPrepared() const { return _prepared; }

    std::string name;
    float length = 0.0f;
    bool loop = false;
    // The path of the bone whose horizontal motion moves the animator's object when root motion is on.
    std::string rootMotionBone;
    std::vector<ClipCurve> curves;
    std::vector<AnimationEvent> events;

private:
    int _rootMotionCurve = -1;
    bool _prepared = false;
};

// Prepares the clip and shares it; null with `error` set when it does not validate.
std::shared_ptr<const AnimationClip> ShareClip(AnimationClip clip, std::string& error);

}  // namespace daub
