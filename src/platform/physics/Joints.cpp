#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/math/Math.h"
#include "platform/physics/BulletSettings.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Checks.h"
#include "platform/physics/Rigidbody.h"

// Character joints as Bullet's 6-dof spring constraints, and their projection after a step. The cone-twist
// constraint gave way in proportion to load (a bone resting on a limit sagged past it, a kick went far
// beyond); the 6-dof constraint's angular stops hold within a few degrees under the same loads.
namespace daub::detail {

namespace {

// Stops that correct a fifth of their error per step, barely soft, and solved more often than contacts
// (kJointIterations): a dropped or blasted ragdoll then stays within about 3 degrees of its limits and still
// comes to rest.
constexpr float kStopErp = 0.2f;
constexpr float kStopCfm = 1e-5f;

// The joint's frame in its transform's rotated space: twist along X, swing 1 about Z, swing 2
// about Y.
btMatrix3x3 JointBasis(const CharacterJoint& joint) {
    const Vector3 x = glm::normalize(joint.Axis());
    const Vector3 z = glm::normalize(joint.SwingAxis() - glm::dot(joint.SwingAxis(), x) * x);
    const Vector3 y = glm::cross(z, x);
    return btMatrix3x3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
}

// The turn of this body against the connected one, read as twist, then swing 2, then swing 1, each within
// its limits; the middle axis of that decomposition must stay inside a quarter turn.
void ApplyLimits(btGeneric6DofSpring2Constraint& c, const CharacterJoint& joint) {
    const float low = joint.LowTwistLimit() * Mathf::Deg2Rad;
    const float high = joint.HighTwistLimit() * Mathf::Deg2Rad;
    const float swing1 = joint.Swing1Limit() * Mathf::Deg2Rad;
    const float swing2 = std::min(joint.Swing2Limit(), 88.0f) * Mathf::Deg2Rad;
    c.setLinearLowerLimit(btVector3(0, 0, 0));
    c.setLinearUpperLimit(btVector3(0, 0, 0));
    c.setAngularLowerLimit(btVector3(low, -swing2, -swing1));
    c.setAngularUpperLimit(btVector3(high, swing2, swing1));
    for (int axis = 0; axis < 6; ++axis) {
        c.setParam(BT_CONSTRAINT_STOP_ERP, kStopErp, axis);
        c.setParam(BT_CONSTRAINT_STOP_CFM, kStopCfm, axis);
    }
    c.setOverrideNumSolverIterations(kJointIterations);
}

}  // namespace

void WorldImpl::BuildJoint(JointRecord& j) {
    Detach(j);
    CharacterJoint& joint = *j.joint;
    const Rigidbody* own = joint.GetComponent<Rigidbody>();
    BodyRecord* a = own ? own->_record.Get() : nullptr;
    if (!a || !a->body) {
        if (!j.refused)
            Log::Error(Describe(joint, "CharacterJoint") +
                       ": it needs an enabled Rigidbody on its own object; it is not made");
        j.refused = true;
        return;
    }
    const Rigidbody* connected = joint.ConnectedBody();
    BodyRecord* b = connected ? connected->_record.Get() : nullptr;
    // Waits for the connected body to join the world; one that was destroyed leaves no joint.
    if ((connected && (!b || !b->body)) || (!connected && joint._hasConnectedBody))
        return;
    const char* problem = nullptr;
    if (b == a)
        problem = "it is connected to its own body";
    else if (glm::length(glm::cross(glm::normalize(joint.Axis()), glm::normalize(joint.SwingAxis()))) < 1e-4f)
        problem = "its axis and swing axis are parallel";
    else if (joint.LowTwistLimit() > joint.HighTwistLimit())
        problem = "its low twist limit is above its high twist limit";
    if (problem) {
        if (!j.refused)
            Log::Error(Describe(joint, "CharacterJoint") + ": " + problem + "; it is not made");
        j.refused = true;
        return;
    }

    // The anchor and axes as the transform holds them now, in the body's frame.
    const Transform& t = joint.GetTransform();
    const Vector3 anchor =
        Quat::Inverse(t.Rotation()) * (t.TransformPoint(joint.Anchor()) - t.Position()) - a->com;
    btTransform frameA(JointBasis(joint), ToBt(anchor));
    const btTransform worldA = a->body->getCenterOfMassTransform() * frameA;
    const btTransform frameB = b ? b->body->getCenterOfMassTransform().inverse() * worldA : worldA;
    j.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(
        *a->body, b ? *b->body : btTypedConstraint::getFixedBody(), frameA, frameB, RO_XYZ);
    j.pivotA = frameA.getOrigin();
    j.pivotB = frameB.getOrigin();
    ApplyLimits(*j.constraint, joint);
    _world->addConstraint(j.constraint.get(), !joint.EnableCollision());
    j.a = a;
    j.b = b;
    a->joints.push_back(&j);
    if (b)
        b->joints.push_back(&j);
    a->body->activate(true);
    Touch(*a);
}

Vector3 WorldImpl::JointAngles(const JointRecord& j) const {
    if (!j.constraint)
        return Vector3(0.0f);
    j.constraint->calculateTransforms();
    return Vector3(j.constraint->getAngle(0), j.constraint->getAngle(1), j.constraint->getAngle(2)) *
           Mathf::Rad2Deg;
}

void WorldImpl::Project() {
    // Parents first, so that a chain is pulled together from its root outward. Bodies that did not
    // move have not drifted.
    if (_projectedJoints == 0)
        return;
    for (BodyRecord* body : _moved) {
        if (!body->inWorld || body->kinematic)
            continue;
        for (JointRecord* j : body->joints) {
            if (j->a != body || !j->projection || !j->constraint)
                continue;
            btTransform frame = body->body->getCenterOfMassTransform();
            const btVector3 anchorA = frame * j->pivotA;
            const btVector3 anchorB = j->b ? j->b->body->getCenterOfMassTransform() * j->pivotB : j->pivotB;
            const btVector3 drift = anchorB - anchorA;
            if (drift.length() <= j->projectionDistance)
                continue;
            frame.setOrigin(frame.getOrigin() + drift);
            body->body->setCenterOfMassTransform(frame);
        }
    }
}

}  // namespace daub::detail
