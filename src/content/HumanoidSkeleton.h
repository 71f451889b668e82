#pragma once
// The humanoid's skeleton as data: twelve named bones in depth-first order, hips first, so that clips and
// stored poses can address them by name and by index alike. Each bone's local +Y runs along its limb; the
// capsule, the joint's twist axis and the body mesh all follow it.
#include <algorithm>
#include <string_view>
#include <vector>

#include "combat/CombatTypes.h"
#include "platform/math/Types.h"

namespace daub::content {

struct HumanoidBone {
    std::string_view name;
    int parent;         // index into the table, -1 for the hips
    Vector3 position;   // where the bone stands in the figure's space at bind time (feet at y = 0)
    Vector3 direction;  // along the limb, in the figure's space
    float length;       // of the limb, joint to joint; the capsule reaches half a radius past both ends
    float radius;
    float mass;
    BodyPartType region;                        // the body part whose swelling moves this bone's skin
    float lowTwist, highTwist, swing1, swing2;  // joint limits in degrees (none for the hips)
};

inline constexpr int kHumanoidBoneCount = 12;

const std::vector<HumanoidBone>& HumanoidBones();
// -1 when no bone has that name.
int HumanoidBoneIndex(std::string_view name);
// The bone's rotation in the figure's space at bind time: local +Y along the limb, local Z kept forward.
Quaternion HumanoidBoneRotation(const HumanoidBone& bone);
// The ends of the capsule's inner segment along local +Y. Kept up to half a radius inside the joints, so
// that a bone's capsule clears its grandparent's (they do not ignore each other as joined bones do).
inline float SegmentInset(const HumanoidBone& bone) {
    return std::min(0.5f * bone.radius, 0.25f * bone.length);
}
inline float SegmentStart(const HumanoidBone& bone) {
    return SegmentInset(bone);
}
inline float SegmentEnd(const HumanoidBone& bone) {
    return bone.length - SegmentInset(bone);
}

}  // namespace daub::content
