#pragma once
// Rows of ragdoll humanoids dropped onto a ground box, built twice: through the engine (objects
// with colliders, bodies and character joints) and directly in Bullet as the engine should make
// it. The same-world test and the physics benchmark share these builders, so that the benchmark's
// bare world is the world the test shows the engine simulates.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/Objects.h"
#include "platform/math/Math.h"
#include "platform/physics/BoxCollider.h"
#include "Humanoid.h"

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

// Each pelvis turns a little differently, so that the humanoids fall in different ways.
inline Vector3 PelvisSpin(int index) {
    return Vector3(0.3f * static_cast<float>(index % 5) - 0.6f, 0.0f, 1.0f);
}

// The ground and the humanoids in the current scene; the bones of humanoid h are
// result[h * bones .. (h + 1) * bones) in HumanoidBones() order.
inline std::vector<GameObject*> BuildEngineHumanoids(int humanoids) {
    GameObject& ground = CreateGameObject("Ground");
    ground.GetTransform().SetPosition(Vector3(0.0f, -0.5f, 0.0f));
    ground.AddComponent<BoxCollider>().SetSize(Vector3(200.0f, 1.0f, 200.0f));
    std::vector<GameObject*> all;
    for (int h = 0; h < humanoids; ++h) {
        const std::vector<GameObject*> bones = CreateHumanoid("", HumanoidPlace(h, humanoids));
        bones.front()->GetComponent<Rigidbody>()->SetAngularVelocity(PelvisSpin(h));
        all.insert(all.end(), bones.begin(), bones.end());
    }
    return all;
}

// What the engine makes of BuildEngineHumanoids: capsules at their centres (the body's centre of
// mass), cone twists with the twist range centred on frame A, the engine's friction, damping of
// its default angular drag, and sleep thresholds. Bodies are in the same order.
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

    DirectHumanoids(int humanoids, float step) {
        world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
        world.setForceUpdateAllAabbs(false);
        groundShape.setMargin(0.04f);
        ground.setCollisionShape(&groundShape);
        ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0.0f, -0.5f, 0.0f)));
        ground.setFriction(0.6f);
        world.addCollisionObject(&ground);
        ground.setActivationState(ISLAND_SLEEPING);
        const float angularDamping = 1.0f - std::pow(1.0f + 0.05f * step, -1.0f / step);
        for (int h = 0; h < humanoids; ++h) {
            const std::size_t first = bodies.size();
            for (const BoneLayout& layout : HumanoidBones()) {
                const float inner = std::max(layout.height - 2.0f * layout.radius, 0.0f);
                std::unique_ptr<btCollisionShape> shape;
                if (layout.direction == 0)
                    shape = std::make_unique<btCapsuleShapeX>(layout.radius, inner);
                else
                    shape = std::make_unique<btCapsuleShape>(layout.radius, inner);
                btVector3 inertia;
                shape->calculateLocalInertia(layout.mass, inertia);
                btRigidBody::btRigidBodyConstructionInfo info(layout.mass, nullptr, shape.get(), inertia);
                info.m_friction = 0.6f;
                info.m_linearSleepingThreshold = 0.1f;
                info.m_angularSleepingThreshold = 0.1f;
                auto body = std::make_unique<btRigidBody>(info);
                const Vector3 at = layout.joint + HumanoidPlace(h, humanoids) + layout.centre;
                body->setCenterOfMassTransform(
                    btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
                body->setDamping(0.0f, angularDamping);
                if (layout.parent < 0) {
                    const Vector3 spin = PelvisSpin(h);
                    body->setAngularVelocity(btVector3(spin.x, spin.y, spin.z));
                }
                world.addRigidBody(body.get());
                shapes.push_back(std::move(shape));
                bodies.push_back(std::move(body));
                if (layout.parent < 0)
                    continue;
                btRigidBody& a = *bodies.back();
                btRigidBody& b = *bodies[first + static_cast<std::size_t>(layout.parent)];
                const btVector3 x = btVector3(layout.axis.x, layout.axis.y, layout.axis.z).normalized();
                const btVector3 s(layout.swingAxis.x, layout.swingAxis.y, layout.swingAxis.z);
                const btVector3 z = (s - s.dot(x) * x).normalized();
                const btVector3 y = z.cross(x);
                const btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
                btTransform frameA(basis, btVector3(-layout.centre.x, -layout.centre.y, -layout.centre.z));
                const btTransform frameB =
                    b.getCenterOfMassTransform().inverse() * (a.getCenterOfMassTransform() * frameA);
                // The engine's character joint: a 6-dof spring constraint with stiff stops.
                const float low = layout.lowTwist * Mathf::Deg2Rad;
                const float high = layout.highTwist * Mathf::Deg2Rad;
                const float swing1 = layout.swing1 * Mathf::Deg2Rad;
                const float swing2 = std::min(layout.swing2, 88.0f) * Mathf::Deg2Rad;
                auto joint = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, frameA, frameB, RO_XYZ);
                joint->setLinearLowerLimit(btVector3(0, 0, 0));
                joint->setLinearUpperLimit(btVector3(0, 0, 0));
                joint->setAngularLowerLimit(btVector3(low, -swing2, -swing1));
                joint->setAngularUpperLimit(btVector3(high, swing2, swing1));
                for (int axis = 0; axis < 6; ++axis) {
                    joint->setParam(BT_CONSTRAINT_STOP_ERP, 0.2f, axis);
                    joint->setParam(BT_CONSTRAINT_STOP_CFM, 1e-5f, axis);
                }
                joint->setOverrideNumSolverIterations(30);
                world.addConstraint(joint.get(), true);
                joints.push_back(std::move(joint));
            }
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
