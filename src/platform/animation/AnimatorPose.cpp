/*
 * Turns the state machine's playing states into property values and root motion. SampleState fills
 * one side's values and marks the slots it animates; ApplyPose does this for the current state
 * and, in a cross-fade, the next one, then blends the two by the fade weight and writes the bound
 * slots. Root travel is measured from each state's previous time to its present time, so the
 * machine has to be advanced before each call. The sample buffers are indexed by slot and need one
 * entry for each.
 */
#include <algorithm>
#include <cmath>

#include "platform/animation/AnimatorRuntime.h"

namespace daub {

namespace {

// How far the root bone travels from `from` to `to`: each loop pass adds one pass's displacement.
Vector3 RootTravel(const AnimationClip& clip, const AnimationCurve& curve, double from, double to) {
    const Vector3 a = curve.Sample(ClipTime(clip, from)).AsVector3();
    const Vector3 b = curve.Sample(ClipTime(clip, to)).AsVector3();
    if (!clip.loop)
        return b - a;
    // Wrapped samples alone would jump back at the loop point. With a length of 2 and a bone
    // moving 1 unit per second, going from 1.5 to 2.5 gives b - a = -1, and one pass of 2 makes it
    // 1. Backward play gives negative passes.
    const double passes = std::floor(to / clip.length) - std::floor(from / clip.length);
    const Vector3 pass = curve.Sample(clip.length).AsVector3() - curve.Sample(0.0f).AsVector3();
    return b - a + pass * static_cast<float>(passes);
}

// Samples every curve of the playing state into `values`; with root motion the root bone keeps
// its start position across and `travel` receives its horizontal motion in world space.
void SampleState(const AnimatorController& controller, const PlayingState& playing, bool rootMotion,
                 const std::vector<BoundProperty>& slots, std::vector<AnimValue>& values,
                 std::vector<std::uint8_t>& has, Vector3& travel) {
    const auto& state = controller.States()[playing.state];
    // An empty state marks no slot, so its side of a fade falls back to the snapshot.
    if (!state.clip)
        return;
    const AnimationClip& clip = *state.clip;
    const float t = ClipTime(clip, playing.time);
    for (std::size_t i = 0; i < clip.curves.size(); ++i) {
        const int slot = state.curveSlots[i];
        values[slot] = clip.curves[i].curve.Sample(t);
        has[slot] = 1;
    }
    if (!rootMotion || state.rootMotionSlot < 0)
        return;
    const AnimationCurve& curve = clip.curves[clip.RootMotionCurve()].curve;
    const Vector3 start = curve.Sample(0.0f).AsVector3();
    AnimValue& bone = values[state.rootMotionSlot];
    // Only x and z are pinned to the clip's start, since the root object carries that motion and
    // the bone would show it twice. The height stays animated.
    bone.v[0] = start.x;
    bone.v[2] = start.z;
    Vector3 local = RootTravel(clip, curve, playing.previousTime, playing.time);
    local.y = 0.0f;
    const auto* boneTransform = static_cast<Transform*>(slots[state.rootMotionSlot].Target());
    const Transform* parent = boneTransform ? boneTransform->Parent() : nullptr;
    travel = parent ? parent->TransformVector(local) : local;
    // A tilted parent can turn level motion partly upwards, so the height is cleared again in
    // world space.
    travel.y = 0.0f;
}

}  // namespace

Vector3 AnimatorRuntime::ApplyPose(const AnimatorController& controller, Transform& root,
                                   bool applyRootMotion) {
    const std::size_t n = slots.size();
    // The snapshot has to be taken before any slot is written below, while the properties still
    // hold the pose last shown. TakeFadeStart clears its flag, so each fade is captured once.
    if (machine.TakeFadeStart())
        for (std::size_t i = 0; i < n; ++i)
            if (slots[i].IsAlive())
                snapshot[i] = slots[i].Get();

    const bool fading = machine.IsFading();
    const bool frozen = machine.FrozenSource();
    const float weight = machine.FadeWeight();
    std::fill(hasA.begin(), hasA.end(), std::uint8_t{0});
    std::fill(hasB.begin(), hasB.end(), std::uint8_t{0});
    Vector3 travelA(0.0f);
    Vector3 travelB(0.0f);
    // A frozen source is not sampled: its marks stay 0, so the snapshot stands in for it
    // throughout the fade.
    if (!frozen)
        SampleState(controller, machine.Current(), applyRootMotion, slots, sampledA, hasA, travelA);
    if (fading)
        SampleState(controller, machine.Next(), applyRootMotion, slots, sampledB, hasB, travelB);

    const auto& slotInfo = controller.Slots();
    for (std::size_t i = 0; i < n; ++i) {
        const bool a = hasA[i] != 0;
        const bool b = hasB[i] != 0;
        // A slot that neither side animates is not written and keeps its value.
        if ((!a && !b) || !slots[i].IsAlive())
            continue;
        if (!fading) {
            slots[i].Set(sampledA[i]);
            continue;
        }
        // A side that does not animate the property holds it where the cross-fade found it.
        slots[i].Set(
            Blend(slotInfo[i].kind, a ? sampledA[i] : snapshot[i], b ? sampledB[i] : snapshot[i], weight));
    }

    // Travel blends like the pose: 0.1 and 0.3 at weight 0.25 give 0.15. A frozen source adds
    // none, so the new state's motion grows in from zero.
    const Vector3 travel = fading ? travelA + (travelB - travelA) * weight : travelA;
    if (applyRootMotion && travel != Vector3(0.0f))
        root.SetPosition(root.Position() + travel);
    return applyRootMotion ? travel : Vector3(0.0f);
}

}  // namespace daub
