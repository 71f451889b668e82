/*
 * Builds clips from curves and events and checks them before they are shared. Curves and events
 * are added in any order, then Prepare validates them together, settles the length, sorts the
 * events and looks up the root-motion curve. Adding a curve or event clears the prepared flag, so
 * Prepare has to run again afterwards. ShareClip is the short way from a finished clip to an
 * immutable shared one.
 */
#include "platform/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/AnimatedProperties.h"

namespace daub {

AnimationCurve& AnimationClip::AddCurve(std::string path, std::string component, std::string property,
                                        AnimValueKind kind, Interpolation interpolation) {
    _prepared = false;
    curves.push_back({{std::move(path), std::move(component), std::move(property)}, {kind, interpolation}});
    // The reference points into a vector: add the keys through it before the next AddCurve, which
    // may move the curves and leave it dangling.
    return curves.back().curve;
}

AnimationCurve& AnimationClip::AddTransformCurve(std::string path, std::string property,
                                                 Interpolation interpolation) {
    // Only localRotation holds quaternions; other names, such as localPosition, localScale and
    // localEulerAngles, are keyed as three numbers.
    const AnimValueKind kind =
        property == "localRotation" ? AnimValueKind::Quaternion : AnimValueKind::Vector3;
    return AddCurve(std::move(path), std::string(kTransformType), std::move(property), kind, interpolation);
}

AnimationEvent& AnimationClip::AddEvent(float time, std::string function) {
    _prepared = false;
    // The three parameters start as zero, zero and empty; the caller fills in the one it needs
    // through the returned reference, before adding another event.
    events.push_back({time, std::move(function), 0.0f, 0, {}});
    return events.back();
}

bool AnimationClip::Prepare(std::string& error) {
    const std::string who = "clip '" + name + "': ";
    float lastTime = 0.0f;
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const ClipCurve& c = curves[i];
        std::string curveError;
        if (c.target.property.empty()) {
            error = who + "curve " + std::to_string(i) + " names no property";
            return false;
        }
        if (c.target.component.empty()) {
            error = who + "curve " + std::to_string(i) + " names no component type";
            return false;
        }
        if (!c.curve.Validate(curveError)) {
            error = who + "curve " + std::to_string(i) + " ('" + c.target.path + "' " + c.target.component +
                    "." + c.target.property + "): " + curveError;
            return false;
        }
        // Types registered by now are checked here already; others when the animator binds.
        if (const AnimatableProperty* p =
                AnimatedProperties::FindProperty(c.target.component, c.target.property);
            p && p->kind != c.curve.Kind()) {
            error = who + "curve " + std::to_string(i) + ": " + c.target.component + "." + c.target.property +
                    " is a " + std::string(ToString(p->kind)) + ", the keys give a " +
                    std::string(ToString(c.curve.Kind()));
            return false;
        }
        // Two curves on one target would overwrite each other's value. Comparing with the earlier
        // curves only is enough to meet each pair once.
        for (std::size_t j = 0; j < i; ++j)
            if (curves[j].target == c.target) {
                error = who + "curves " + std::to_string(j) + " and " + std::to_string(i) +
                        " animate the same " + c.target.component + "." + c.target.property + " of '" +
                        c.target.path + "'";
                return false;
            }
        // Safe to read here because Validate has ensured at least one key, finite times and rising
        // order, so the last key is the latest.
        lastTime = std::max(lastTime, c.curve.EndTime());
    }
    for (const AnimationEvent& e : events) {
        if (e.function.empty()) {
            error = who + "an event names no operation";
            return false;
        }
        // Finite times are also what the sort below relies on: a NaN would break its ordering.
        if (!std::isfinite(e.time) || e.time < 0.0f) {
            error = who + "event '" + e.function + "' has a time that is not a finite number of seconds >= 0";
            return false;
        }
        lastTime = std::max(lastTime, e.time);
    }
    // Zero means "not given". Keys at 0 and 1.5 s with an event at 2 s give a length of 2; a lone
    // key at 0 leaves it zero and fails the next check.
    if (length == 0.0f)
        length = lastTime;
    if (!std::isfinite(length) || !(length > 0.0f)) {
        error = who + "the length must be a positive number of seconds";
        return false;
    }
    // This needs a second pass because the length is known only now. An event exactly at the
    // length is accepted, and keys, unlike events, may lie past it.
    for (const AnimationEvent& e : events)
        if (e.time > length) {
            error =
                who + "event '" + e.function + "' at " + std::to_string(e.time) + " s lies past the length";
            return false;
        }
    // A stable sort keeps events with equal times in the order they were added.
    std::stable_sort(events.begin(), events.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });

    // Reset first, so that a result from an earlier Prepare does not survive a changed bone name.
    _rootMotionCurve = -1;
    if (!rootMotionBone.empty()) {
        for (std::size_t i = 0; i < curves.size(); ++i) {
            const CurveTarget& t = curves[i].target;
            // At most one curve can match, since duplicate targets were rejected above, so the
            // loop needs no early exit.
            if (t.path == rootMotionBone && t.component == kTransformType && t.property == "localPosition")
                _rootMotionCurve = static_cast<int>(i);
        }
        if (_rootMotionCurve < 0) {
            error = who + "the root-motion bone '" + rootMotionBone + "' has no localPosition curve";
            return false;
        }
    }
    _prepared = true;
    return true;
}

// Takes the clip by value: Prepare changes the length and event order of this copy, which is then
// moved into the shared object.
std::shared_ptr<const AnimationClip> ShareClip(AnimationClip clip, std::string& error) {
    if (!clip.Prepare(error))
        return nullptr;
    return std::make_shared<const AnimationClip>(std::move(clip));
}

}  // namespace daub
