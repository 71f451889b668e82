#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/math/Math.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Checks.h"
#include "platform/physics/Rigidbody.h"

// Character joints as Bullet cone-twist constraints, and their projection after a step.
namespace daub::detail {

namespace {

// The joint's frame in its transform's rotated space: twist along X, swing 1 about Z, swing 2
// about Y, which is how Bullet's cone-twist constraint reads its frames.
btMatrix3x3 JointBasis(const CharacterJoint& joint) {
    const Vector3 x = glm::normalize(joint.Axis());
    const Vector3 z = glm::normalize(joint.SwingAxis() - glm::dot(joint.SwingAxis(), x) * x);
    const Vector3 y = glm::cross(z, x);
    return btMatrix3x3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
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
    // Bullet's twist limit is symmetric: turn A's frame back by the middle of the low..high range
    // (turning B's instead would tilt the swing cone and couple swing into twist).
    const float low = joint.LowTwistLimit() * Mathf::Deg2Rad;
    const float high = joint.HighTwistLimit() * Mathf::Deg2Rad;
    frameA = frameA * btTransform(btQuaternion(btVector3(1, 0, 0), -0.5f * (low + high)));

    btRigidBody& other = b ? *b->body : btTypedConstraint::getFixedBody();
    j.constraint = std::make_unique<btConeTwistConstraint>(*a->body, other, frameA, frameB);
    j.constraint->setLimit(joint.Swing1Limit() * Mathf::Deg2Rad, joint.Swing2Limit() * Mathf::Deg2Rad,
                           0.5f * (high - low));
    _world->addConstraint(j.constraint.get(), !joint.EnableCollision());
    j.a = a;
    j.b = b;
    a->joints.push_back(&j);
    if (b)
        b->joints.push_back(&j);
    a->body->activate(true);
    Touch(*a);
}

void WorldImpl::Project() {
    // Parents first, so that a chain is pulled together from its root outward. Bodies that did not
    // move have not drifted.
    for (BodyRecord* body : _moved) {
        if (!body->inWorld || body->rigidbody->_isKinematic)
            continue;
        for (JointRecord* j : body->joints) {
            if (j->a != body || !j->constraint || !j->joint->EnableProjection())
                continue;
            btTransform frame = body->body->getCenterOfMassTransform();
            const btVector3 anchorA = frame * j->constraint->getAFrame().getOrigin();
            const btVector3 anchorB =
                j->b ? j->b->body->getCenterOfMassTransform() * j->constraint->getBFrame().getOrigin()
                     : j->constraint->getBFrame().getOrigin();
            const btVector3 drift = anchorB - anchorA;
            if (drift.length() <= j->joint->ProjectionDistance())
                continue;
            frame.setOrigin(frame.getOrigin() + drift);
            body->body->setCenterOfMassTransform(frame);
        }
    }
}

}  // namespace daub::detail
