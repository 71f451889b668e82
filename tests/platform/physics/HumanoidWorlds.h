#pragma once
// Rows of ragdoll humanoids dropped onto a ground box, built twice: through the engine (the content
// builder's figure, physics only) and directly in Bullet from what the builder made, as the engine should
// make it. The same-world test and the physics benchmark share these builders, so that the benchmark's
// bare world is the world the test shows the engine simulates.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "content/Humanoid.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/math/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/BulletSettings.h"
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
// 6-dof joints with the twist range centred on frame A, the engine's friction, damping of the bones'
// angular drag, and sleep thresholds. Bodies are in the same order.
struct DirectHumanoids {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape groundShape{btVector3(100.0f, 0.5f, 100.0f)};
    btCollisionObject ground;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;

    DirectHumanoids(const std::vector<MirrorBone>& bones, float step) {
        detail::ConfigureWorld(dispatcher, world);
        world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
        world.setForceUpdateAllAabbs(false);
        groundShape.setMargin(0.04f);
        ground.setCollisionShape(&groundShape);
        ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0.0f, -0.5f, 0.0f)));
        ground.setFriction(0.6f);
        world.addCollisionObject(&ground);
        ground.setActivationState(ISLAND_SLEEPING);
        for (const MirrorBone& bone : bones) {
            const float inner = std::max(bone.height - 2.0f * bone.radius, 0.0f);
            std::unique_ptr<btCollisionShape> shape =
                detail::MakeCapsuleShape(bone.radius, inner, bone.direction);
            btVector3 inertia;
            shape->calculateLocalInertia(bone.mass, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(bone.mass, nullptr, shape.get(), inertia);
            info.m_friction = 0.6f;
            info.m_linearSleepingThreshold = 0.1f;
            info.m_angularSleepingThreshold = 0.1f;
            auto body = std::make_unique<btRigidBody>(info);
            const Vector3 at = bone.position + bone.rotation * bone.centre;
            const Quaternion& q = bone.rotation;
            body->setCenterOfMassTransform(
                btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(at.x, at.y, at.z)));
            body->setDamping(0.0f, 1.0f - std::pow(1.0f + bone.angularDrag * step, -1.0f / step));
            body->setLinearVelocity(btVector3(bone.velocity.x, bone.velocity.y, bone.velocity.z));
            body->setAngularVelocity(
                btVector3(bone.angularVelocity.x, bone.angularVelocity.y, bone.angularVelocity.z));
            world.addRigidBody(body.get());
            shapes.push_back(std::move(shape));
            bodies.push_back(std::move(body));
            if (bone.parent < 0)
                continue;
            btRigidBody& a = *bodies.back();
            btRigidBody& b = *bodies[static_cast<std::size_t>(bone.parent)];
            const btVector3 x = btVector3(bone.axis.x, bone.axis.y, bone.axis.z).normalized();
            const btVector3 s(bone.swingAxis.x, bone.swingAxis.y, bone.swingAxis.z);
            const btVector3 z = (s - s.dot(x) * x).normalized();
            const btVector3 y = z.cross(x);
            const btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
            btTransform frameA(basis, btVector3(-bone.centre.x, -bone.centre.y, -bone.centre.z));
            const btTransform frameB =
                b.getCenterOfMassTransform().inverse() * (a.getCenterOfMassTransform() * frameA);
            // The engine's character joint: a 6-dof spring constraint with stiff stops.
            const float low = bone.lowTwist * Mathf::Deg2Rad;
            const float high = bone.highTwist * Mathf::Deg2Rad;
            const float swing1 = bone.swing1 * Mathf::Deg2Rad;
            const float swing2 = std::min(bone.swing2, 88.0f) * Mathf::Deg2Rad;
            auto joint = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, frameA, frameB, RO_XYZ);
            joint->setLinearLowerLimit(btVector3(0, 0, 0));
            joint->setLinearUpperLimit(btVector3(0, 0, 0));
            joint->setAngularLowerLimit(btVector3(low, -swing2, -swing1));
            joint->setAngularUpperLimit(btVector3(high, swing2, swing1));
            for (int axis = 0; axis < 6; ++axis) {
                joint->setParam(BT_CONSTRAINT_STOP_ERP, 0.2f, axis);
                joint->setParam(BT_CONSTRAINT_STOP_CFM, 1e-5f, axis);
            }
            joint->setOverrideNumSolverIterations(detail::kJointIterations);
            world.addConstraint(joint.get(), true);
            joints.push_back(std::move(joint));
        }
    }
    ~DirectHumanoids() {
        for (auto& joint : joints)
            world.removeConstraint(joint.get());
        for (auto& body : bodies)
            world.removeRigidBody(body.get());
        world.removeCollisionObject(&ground);
    }
    DirectHumanoids(const DirectHumanoids&) = delete;
    DirectHumanoids& operator=(const DirectHumanoids&) = delete;
};

}  // namespace daub::testing
