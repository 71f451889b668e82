#include "content/HumanoidSkeleton.h"

#include <cmath>

#include "platform/math/Math.h"

namespace daub::content {

namespace {

Vector3 Dir(float x, float y, float z) {
    return Vec3::Normalized(Vector3(x, y, z));
}

// Arms hang a little away from the body so that their capsules clear the chest.
const Vector3 kArmLeft = Dir(-0.28f, -1.0f, 0.0f);
const Vector3 kArmRight = Dir(0.28f, -1.0f, 0.0f);
const Vector3 kUp(0.0f, 1.0f, 0.0f);
const Vector3 kDown(0.0f, -1.0f, 0.0f);
const Vector3 kShoulderLeft(-0.21f, 1.47f, 0.0f);
const Vector3 kShoulderRight(0.21f, 1.47f, 0.0f);
constexpr float kUpperArm = 0.27f;

std::vector<HumanoidBone> MakeBones() {
    using BP = BodyPartType;
    // Left is -X: the figure faces +Z with +Y up in a left-handed frame.
    return {
        {"Hips", -1, {0, 0.93f, 0}, kUp, 0.18f, 0.14f, 4.0f, BP::Torso, 0, 0, 0, 0},
        {"Spine", 0, {0, 1.11f, 0}, kUp, 0.15f, 0.13f, 3.0f, BP::Torso, -15, 15, 25, 15},
        {"Chest", 1, {0, 1.26f, 0}, kUp, 0.2f, 0.15f, 3.0f, BP::Torso, -15, 15, 20, 10},
        {"Head", 2, {0, 1.55f, 0}, kUp, 0.1f, 0.12f, 1.5f, BP::Head, -40, 40, 35, 25},
        {"UpperArmL", 2, kShoulderLeft, kArmLeft, kUpperArm, 0.055f, 1.2f, BP::HandLeft, -40, 40, 70, 50},
        {"LowerArmL", 4, kShoulderLeft + kArmLeft * kUpperArm, kArmLeft, 0.25f, 0.05f, 0.8f, BP::HandLeft,
         -30, 30, 70, 5},
        {"UpperArmR", 2, kShoulderRight, kArmRight, kUpperArm, 0.055f, 1.2f, BP::HandRight, -40, 40, 70, 50},
        {"LowerArmR", 6, kShoulderRight + kArmRight * kUpperArm, kArmRight, 0.25f, 0.05f, 0.8f, BP::HandRight,
         -30, 30, 70, 5},
        {"UpperLegL", 0, {-0.1f, 0.89f, 0}, kDown, 0.42f, 0.075f, 2.0f, BP::LegLeft, -20, 20, 60, 25},
        {"LowerLegL", 8, {-0.1f, 0.47f, 0}, kDown, 0.43f, 0.065f, 1.5f, BP::LegLeft, -5, 5, 65, 5},
        {"UpperLegR", 0, {0.1f, 0.89f, 0}, kDown, 0.42f, 0.075f, 2.0f, BP::LegRight, -20, 20, 60, 25},
        {"LowerLegR", 10, {0.1f, 0.47f, 0}, kDown, 0.43f, 0.065f, 1.5f, BP::LegRight, -5, 5, 65, 5},
    };
}

}  // namespace

const std::vector<HumanoidBone>& HumanoidBones() {
    static const std::vector<HumanoidBone> bones = MakeBones();
    return bones;
}

int HumanoidBoneIndex(std::string_view name) {
    const auto& bones = HumanoidBones();
    for (std::size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name)
            return static_cast<int>(i);
    return -1;
}

Quaternion HumanoidBoneRotation(const HumanoidBone& bone) {
    // Straight down has no single shortest turn from up; turning about Z keeps the knees' hinge on X.
    if (bone.direction.y < -0.999f)
        return Quat::AngleAxis(180.0f, Vector3(0.0f, 0.0f, 1.0f));
    return Quat::FromToRotation(Vector3(0.0f, 1.0f, 0.0f), bone.direction);
}

}  // namespace daub::content
