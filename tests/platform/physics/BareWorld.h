#pragma once
// A Bullet world built directly, without the engine, the way the engine builds its own: the settings of
// physics/BulletSettings.h, a static ground box whose top is at y = 0, capsule bodies and character joints
// as the engine makes them. Tests and benchmarks that set the engine against plain Bullet build their side
// with it, so that every such comparison sets it against the same world. Like the engine's flush, the ground
// and the bodies made wait and enter Bullet's world together, in its join order, at Join().
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/math/Math.h"
#include "platform/physics/BulletSettings.h"
#include "platform/physics/Pool.h"

namespace daub::testing {

// A capsule body as the engine makes it of a CapsuleCollider and a Rigidbody.
struct BareCapsule {
    float radius = 0.0f;
    float innerHeight = 0.0f;  // between the two half spheres' centres
    int direction = 1;         // X, Y or Z
    float mass = 0.0f;
    float angularDamping = 0.0f;                    // Bullet's, from BareAngularDamping
    btTransform pose = btTransform::getIdentity();  // of the centre of mass
    btVector3 velocity{0.0f, 0.0f, 0.0f};
    btVector3 angularVelocity{0.0f, 0.0f, 0.0f};
};

// A character joint's limits in degrees, as CharacterJoint holds them.
struct BareJointLimits {
    float lowTwist = 0.0f, highTwist = 0.0f, swing1 = 0.0f, swing2 = 0.0f;
};

// Bullet's per-step damping for a body's angular drag, as the engine turns one into the other.
inline float BareAngularDamping(float angularDrag, float step) {
    return 1.0f - std::pow(1.0f + angularDrag * step, -1.0f / step);
}

// A joint's frame: twist along `axis`, swing 1 about `swingAxis` (made square to it), swing 2 about the
// third.
inline btMatrix3x3 BareJointBasis(const btVector3& axis, const btVector3& swingAxis) {
    const btVector3 x = axis.normalized();
    const btVector3 z = (swingAxis - swingAxis.dot(x) * x).normalized();
    const btVector3 y = z.cross(x);
    return btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
}

struct BareWorld {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape groundShape;
    btCollisionObject ground;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    // Bodies from a pool, as the engine makes them: the two worlds' bodies lie alike in memory, and
    // Bullet's step, which walks them, costs the same in both.
    detail::Pool<btRigidBody> bodyPool;
    std::vector<detail::Pool<btRigidBody>::Ptr> bodies;
    std::vector<btVector3> inertias;  // each body's, for switching it back from kinematic
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    std::vector<detail::JoiningObject> joining;  // made, not yet in the world

    // The ground reaches `groundHalfSize` from the origin along X and Z.
    explicit BareWorld(float groundHalfSize) : groundShape(btVector3(groundHalfSize, 0.5f, groundHalfSize)) {
        detail::ConfigureWorld(dispatcher, world);
        world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
        world.setForceUpdateAllAabbs(false);
        groundShape.setMargin(0.04f);
        ground.setCollisionShape(&groundShape);
        ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0.0f, -0.5f, 0.0f)));
        ground.setFriction(0.6f);
        ground.setActivationState(ISLAND_SLEEPING);
        joining.push_back({&ground, false, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter});
    }
    ~BareWorld() {
        for (auto& joint : joints)
            world.removeConstraint(joint.get());
        for (auto& body : bodies)
            world.removeRigidBody(body.get());
        world.removeCollisionObject(&ground);
    }
    BareWorld(const BareWorld&) = delete;
    BareWorld& operator=(const BareWorld&) = delete;

    // What is made since the last call enters the world, as the engine's flush adds it.
    void Join() { detail::JoinInOrder(world, joining); }

    // With the engine's friction and sleep thresholds; it joins the world at the next Join().
    btRigidBody& AddCapsule(const BareCapsule& c) {
        std::unique_ptr<btCollisionShape> shape =
            detail::MakeCapsuleShape(c.radius, c.innerHeight, c.direction);
        btVector3 inertia;
        shape->calculateLocalInertia(c.mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(c.mass, nullptr, shape.get(), inertia);
        info.m_friction = 0.6f;
        info.m_linearSleepingThreshold = 0.1f;
        info.m_angularSleepingThreshold = 0.1f;
        auto body = bodyPool.Make(info);
        body->setCenterOfMassTransform(c.pose);
        body->setDamping(0.0f, c.angularDamping);
        body->setLinearVelocity(c.velocity);
        body->setAngularVelocity(c.angularVelocity);
        joining.push_back({body.get(), true, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter});
        shapes.push_back(std::move(shape));
        inertias.push_back(inertia);
        bodies.push_back(std::move(body));
        return *bodies.back();
    }

    // The engine's character joint between `a` and the body it hangs on: a 6-dof spring constraint with
    // stiff stops, no linear play, collisions between the two off.
    void AddJoint(btRigidBody& a, btRigidBody& b, const btTransform& frameA, const btTransform& frameB,
                  const BareJointLimits& limits) {
        const float low = limits.lowTwist * Mathf::Deg2Rad;
        const float high = limits.highTwist * Mathf::Deg2Rad;
        const float swing1 = limits.swing1 * Mathf::Deg2Rad;
        const float swing2 = std::min(limits.swing2, 88.0f) * Mathf::Deg2Rad;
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
};

}  // namespace daub::testing
