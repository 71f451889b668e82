/*
 * Builds a jointed figure from a constant table, one row per bone. The builder walks the rows
 * once, in order, and gives each bone its object, capsule and rigid body before joining it to a
 * parent built earlier in the same walk. Parents must therefore stand above their children in the
 * table, and a row's position there is also its index in the returned list.
 */
#pragma once
// An 11-bone ragdoll of capsules: pelvis, chest, head, upper and lower arms, thighs and shins.
// Each bone object sits at its joint with its parent and is a child of that parent's object; every
// bone but the pelvis has a character joint to its parent.
#include <string>
#include <vector>

#include "platform/core/Objects.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Rigidbody.h"

namespace daub::testing {

struct BoneLayout {
    const char* name;
    // Must be smaller than the row's own index, because the parent is looked up among the bones
    // already created.
    int parent;     // index into the table, -1 for the pelvis
    Vector3 joint;  // world position of the bone object when standing
    // The axis the capsule lies along: 0 for X, as in the pelvis and arms, 1 for Y, as in the
    // spine, head and legs.
    int direction;
    // Offset from the joint to the middle of the capsule. The left thigh's is at 0.95 - 0.22 =
    // 0.73 and reaches down 0.225 to 0.505, just where the shin's capsule begins.
    Vector3 centre;
    float radius, height, mass;
    // In each jointed row the twist axis points from the joint along the bone, which is why left
    // and right arms have opposite signs, and the swing axis is perpendicular to it.
    Vector3 axis, swingAxis;
    // Elbows and knees come close to hinges: 60 for the first swing, but only 10 or 5 for the
    // second and for twist. The pelvis's zeros are never read.
    float lowTwist, highTwist, swing1, swing2;
};

inline const std::vector<BoneLayout>& HumanoidBones() {
    // Built on the first call and shared by later ones, so the returned reference stays valid
    // between calls.
    static const std::vector<BoneLayout> bones = {
        {"Pelvis", -1, {0, 1.0f, 0}, 0, {0, 0, 0}, 0.12f, 0.35f, 3.0f, {0, 1, 0}, {1, 0, 0}, 0, 0, 0, 0},
        {"Chest", 0, {0, 1.1f, 0}, 1, {0, 0.2f, 0}, 0.14f, 0.4f, 3.0f, {0, 1, 0}, {1, 0, 0}, -20, 20, 20, 10},
        {"Head",
         1,
         {0, 1.55f, 0},
         1,
         {0, 0.12f, 0},
         0.1f,
         0.25f,
         1.0f,
         {0, 1, 0},
         {1, 0, 0},
         -30,
         30,
         30,
         20},
        {"UpperArmL",
         1,
         {-0.2f, 1.45f, 0},
         0,
         {-0.15f, 0, 0},
         0.06f,
         0.3f,
         1.0f,
         {-1, 0, 0},
         {0, 0, 1},
         -30,
         30,
         60,
         40},
        {"LowerArmL",
         3,
         {-0.5f, 1.45f, 0},
         0,
         {-0.15f, 0, 0},
         0.05f,
         0.3f,
         0.7f,
         {-1, 0, 0},
         {0, 1, 0},
         -10,
         10,
         60,
         10},
        {"UpperArmR",
         1,
         {0.2f, 1.45f, 0},
         0,
         {0.15f, 0, 0},
         0.06f,
         0.3f,
         1.0f,
         {1, 0, 0},
         {0, 0, 1},
         -30,
         30,
         60,
         40},
        {"LowerArmR",
         5,
         {0.5f, 1.45f, 0},
         0,
         {0.15f, 0, 0},
         0.05f,
         0.3f,
         0.7f,
         {1, 0, 0},
         {0, 1, 0},
         -10,
         10,
         60,
         10},
        {"ThighL",
         0,
         {-0.1f, 0.95f, 0},
         1,
         {0, -0.22f, 0},
         0.08f,
         0.45f,
         1.5f,
         {0, -1, 0},
         {1, 0, 0},
         -15,
         15,
         50,
         25},
        {"ShinL",
         7,
         {-0.1f, 0.5f, 0},
         1,
         {0, -0.22f, 0},
         0.07f,
         0.45f,
         1.0f,
         {0, -1, 0},
         {1, 0, 0},
         -5,
         5,
         60,
         5},
        {"ThighR",
         0,
         {0.1f, 0.95f, 0},
         1,
         {0, -0.22f, 0},
         0.08f,
         0.45f,
         1.5f,
         {0, -1, 0},
         {1, 0, 0},
         -15,
         15,
         50,
         25},
        {"ShinR",
         9,
         {0.1f, 0.5f, 0},
         1,
         {0, -0.22f, 0},
         0.07f,
         0.45f,
         1.0f,
         {0, -1, 0},
         {1, 0, 0},
         -5,
         5,
         60,
         5},
    };
    return bones;
}

// The bones in table order, the whole figure moved by `offset`.
inline std::vector<GameObject*> CreateHumanoid(const std::string& prefix, const Vector3& offset) {
    std::vector<GameObject*> bones;
    for (const BoneLayout& layout : HumanoidBones()) {
        // Points at the parent's transform, not into the vector, so it survives the vector's
        // growth.
        Transform* parent =
            layout.parent >= 0 ? &bones[static_cast<std::size_t>(layout.parent)]->GetTransform() : nullptr;
        GameObject& bone = CreateGameObject(prefix + layout.name, parent);
        // Set after parenting and in world space, so a parent's position isn't added twice and the
        // offset shifts every bone equally.
        bone.GetTransform().SetPosition(layout.joint + offset);
        auto& capsule = bone.AddComponent<CapsuleCollider>();
        capsule.SetDirection(layout.direction);
        capsule.SetCentre(layout.centre);
        capsule.SetRadius(layout.radius);
        capsule.SetHeight(layout.height);
        // Needed on each bone before its children are built, since their joints fetch this body
        // from the parent.
        bone.AddComponent<Rigidbody>().SetMass(layout.mass);
        if (parent) {
            auto& joint = bone.AddComponent<CharacterJoint>();
            joint.SetConnectedBody(parent->GetGameObject().GetComponent<Rigidbody>());
            joint.SetSwingAxis(layout.swingAxis);
            joint.SetAxis(layout.axis);
            joint.SetLowTwistLimit(layout.lowTwist);
            joint.SetHighTwistLimit(layout.highTwist);
            joint.SetSwing1Limit(layout.swing1);
            joint.SetSwing2Limit(layout.swing2);
        }
        // Appended for the pelvis too, to keep list positions equal to table indices. The list
        // only points at the objects and doesn't own them.
        bones.push_back(&bone);
    }
    return bones;
}

}  // namespace daub::testing
