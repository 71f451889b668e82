#pragma once
// Rows of ragdoll humanoids dropped onto a ground box, built twice: through the engine (the content
// builder's figure, physics only) and directly in Bullet from what the builder made, as the engine should
// make it (BareWorld.h). The same-world test and the physics benchmark share these builders, so that the
// benchmark's bare world is the world the test shows the engine simulates.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "BareWorld.h"
#include "content/Humanoid.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/math/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Rigidbody.h"

namespace daub::testing {

inline constexpr float kHumanoidSpacing = 2.5f;
inline constexpr float kHumanoidLift = 1.0f;

inline int HumanoidColumns(int humanoids) {
    return static_cast<int>(std::ceil(std::sqrt(static_cast<float>(humanoids))));
}

inline Vector3 HumanoidPlace(int index, int humanoids) {
    const int columns = HumanoidColumns(humanoids);
    return Vector3(static_cast<float>(index % columns) * kHumanoidSpacing, kHumanoidLift,
                   static_cast<float>(index / columns) * kHumanoidSpacing);
}

// Each hips bone turns a little differently, so that the humanoids fall in different ways.
inline Vector3 HipsSpin(int index) {
    return Vector3(0.3f * static_cast<float>(index % 5) - 0.6f, 0.0f, 1.0f);
}

// The ground and the humanoids in the current scene; the bones of humanoid h are
// result[h * bones .. (h + 1) * bones) in the skeleton's order.
inline std::vector<GameObject*> BuildEngineHumanoids(int humanoids) {
    GameObject& ground = CreateGameObject("Ground");
    ground.GetTransform().SetPosition(Vector3(0.0f, -0.5f, 0.0f));
    ground.AddComponent<BoxCollider>().SetSize(Vector3(200.0f, 1.0f, 200.0f));
    content::HumanoidLook look;
    look.kinematicBones = false;  // dropped as ragdolls
    look.withMesh = false;
    look.withWholeBody = false;
    std::vector<GameObject*> all;
    for (int h = 0; h < humanoids; ++h) {
        GameObject& root = CreateGameObject("Humanoid");
        root.GetTransform().SetPosition(HumanoidPlace(h, humanoids));
        const std::vector<GameObject*> bones = content::BuildHumanoid(root, look).bones;
        bones.front()->GetComponent<Rigidbody>()->SetAngularVelocity(HipsSpin(h));
        all.insert(all.end(), bones.begin(), bones.end());
    }
    return all;
}

// One bone as the builder made it: its pose, capsule, body and joint to an earlier bone.
struct MirrorBone {
    Vector3 position{0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 velocity{0.0f}, angularVelocity{0.0f};
    int direction = 1;
    Vector3 centre{0.0f};
    float radius = 0.0f, height = 0.0f, mass = 0.0f, angularDrag = 0.0f;
    int parent = -1;  // index into the list; -1 without a joint
    Vector3 axis{1.0f, 0.0f, 0.0f}, swingAxis{0.0f, 1.0f, 0.0f};
    float lowTwist = 0.0f, highTwist = 0.0f, swing1 = 0.0f, swing2 = 0.0f;
    bool projection = false;
};

// Reads `bones` (capsule, rigid body, optional joint to another of them, each) as they are now.
inline std::vector<MirrorBone> DescribeBones(const std::vector<GameObject*>& bones) {
    std::vector<MirrorBone> described;
    for (GameObject* bone : bones) {
        MirrorBone d;
        d.position = bone->GetTransform().Position();
        d.rotation = bone->GetTransform().Rotation();
        const auto& capsule = *bone->GetComponent<CapsuleCollider>();
        d.direction = capsule.Direction();
        d.centre = capsule.Centre();
        d.radius = capsule.Radius();
        d.height = capsule.Height();
        const auto& body = *bone->GetComponent<Rigidbody>();
        d.mass = body.Mass();
        d.angularDrag = body.AngularDrag();
        d.velocity = body.Velocity();
        d.angularVelocity = body.AngularVelocity();
        if (const auto* joint = bone->GetComponent<CharacterJoint>()) {
            const GameObject& other = joint->ConnectedBody()->GetGameObject();
            d.parent = static_cast<int>(std::find(bones.begin(), bones.end(), &other) - bones.begin());
            d.axis = joint->Axis();
            d.swingAxis = joint->SwingAxis();
            d.lowTwist = joint->LowTwistLimit();
            d.highTwist = joint->HighTwistLimit();
            d.swing1 = joint->Swing1Limit();
            d.swing2 = joint->Swing2Limit();
            d.projection = joint->EnableProjection();
        }
        described.push_back(d);
    }
    return described;
}

// BuildEngineHumanoids' bones, described in an engine of their own (for a world built without one).
inline std::vector<MirrorBone> DescribeHumanoids(int humanoids) {
    Engine engine;
    return DescribeBones(BuildEngineHumanoids(humanoids));
}

// What the engine makes of the described bones: capsules at their centres (the body's centre of mass),
// joints with the twist range centred on frame A, damping of the bones' angular drag. Bodies are in the
// same order.
struct DirectHumanoids : BareWorld {
    DirectHumanoids(const std::vector<MirrorBone>& bones, float step) : BareWorld(100.0f) {
        for (const MirrorBone& bone : bones) {
            BareCapsule capsule;
            capsule.radius = bone.radius;
            capsule.innerHeight = std::max(bone.height - 2.0f * bone.radius, 0.0f);
            capsule.direction = bone.direction;
            capsule.mass = bone.mass;
            capsule.angularDamping = BareAngularDamping(bone.angularDrag, step);
            const Vector3 at = bone.position + bone.rotation * bone.centre;
            const Quaternion& q = bone.rotation;
            capsule.pose = btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(at.x, at.y, at.z));
            capsule.velocity = btVector3(bone.velocity.x, bone.velocity.y, bone.velocity.z);
            capsule.angularVelocity =
                btVector3(bone.angularVelocity.x, bone.angularVelocity.y, bone.angularVelocity.z);
            btRigidBody& a = AddCapsule(capsule);
            if (bone.parent < 0)
                continue;
            btRigidBody& b = *bodies[static_cast<std::size_t>(bone.parent)];
            const btMatrix3x3 basis =
                BareJointBasis(btVector3(bone.axis.x, bone.axis.y, bone.axis.z),
                               btVector3(bone.swingAxis.x, bone.swingAxis.y, bone.swingAxis.z));
            btTransform frameA(basis, btVector3(-bone.centre.x, -bone.centre.y, -bone.centre.z));
            const btTransform frameB =
                b.getCenterOfMassTransform().inverse() * (a.getCenterOfMassTransform() * frameA);
            AddJoint(a, b, frameA, frameB, {bone.lowTwist, bone.highTwist, bone.swing1, bone.swing2});
        }
        Join();  // the engine's world takes its ground and bones in one flush
    }
};

}  // namespace daub::testing
