#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/math/Math.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

// The Bullet side of a Rigidbody: its shape, mass, motion type and settings.
namespace daub::detail {

namespace {
// Sleep below these speeds (m/s, rad/s), held for Bullet's deactivation time.
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;
}  // namespace

void WorldImpl::AddToWorld(BodyRecord& b) {
    if (b.inWorld || !b.body)
        return;
    ComputeBits(b);
    // Before Bullet adds it, which keeps a gravity the body's flags leave to the world's.
    ApplyGravity(b);
    Join(b, *b.body);
    b.inWorld = true;
    _contactsDirty = true;
    Touch(b);
}

void WorldImpl::RemoveFromWorld(BodyRecord& b) {
    if (!b.inWorld)
        return;
    WakeAround(*b.body);
    Leave(b, *b.body);
    b.inWorld = false;
    _contactsDirty = true;
}

void WorldImpl::BodyPose(const BodyRecord& b, Vector3& position, Quaternion& rotation) const {
    const btTransform& frame = b.body->getCenterOfMassTransform();
    rotation = RotationOf(frame);
    // The basis turns the offset more cheaply than the quaternion would.
    position = FromBt(frame.getOrigin() - frame.getBasis() * ToBt(b.com));
}

btTransform WorldImpl::BodyFrame(const BodyRecord& b, const Vector3& position,
                                 const Quaternion& rotation) const {
    return ToBt(position + rotation * b.com, rotation);
}

btCollisionShape* WorldImpl::BuildBodyShape(BodyRecord& b) {
    const Transform& bodyTransform = b.rigidbody->GetTransform();
    const Vector3 bodyPosition = bodyTransform.Position();
    const Quaternion inverse = Quat::Inverse(bodyTransform.Rotation());
    b.compound.reset();
    if (b.colliders.empty()) {
        if (!b.empty)
            b.empty = std::make_unique<btEmptyShape>();
        b.com = Vector3(0.0f);
        return b.empty.get();
    }
    // Children relative to the body's transform; the centre of mass is their volume-weighted centre.
    float volume = 0.0f;
    Vector3 weighted(0.0f);
    for (ColliderRecord* c : b.colliders) {
        const Transform& t = c->collider->GetTransform();
        if (&t == &bodyTransform) {
            // Exactly in place: the round trip through the inverse would tilt and shift it by ulps.
            c->relativeRotation = Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
            c->relativePosition = Vector3(0.0f);
        } else {
            c->relativeRotation = Quat::Normalize(inverse * t.Rotation());
            c->relativePosition = inverse * (t.Position() - bodyPosition);
        }
        const float v = std::max(c->shape.volume, 1e-9f);
        weighted += v * (c->relativePosition + c->relativeRotation * c->shape.centre);
        volume += v;
    }
    const ColliderRecord& first = *b.colliders[0];
    // A single shape's centre as it is: weighting it by its volume and back would round it.
    b.com = b.colliders.size() == 1 ? first.relativePosition + first.relativeRotation * first.shape.centre
                                    : weighted / volume;
    if (b.colliders.size() == 1 && std::abs(first.relativeRotation.w) > 1.0f - 1e-6f) {
        // One unrotated shape needs no compound: the body frame sits at its centre.
        return first.shape.shape.get();
    }
    b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.colliders.size()));
    for (ColliderRecord* c : b.colliders) {
        const Vector3 centre = c->relativePosition + c->relativeRotation * c->shape.centre - b.com;
        b.compound->addChildShape(ToBt(centre, c->relativeRotation), c->shape.shape.get());
    }
    return b.compound.get();
}

void WorldImpl::Rebuild(BodyRecord& b) {
    b.dirty = false;
    Rigidbody& rb = *b.rigidbody;
    const Transform& t = rb.GetTransform();
    // A body keeps its pose in the physics world, unless game code has moved its transform since.
    Vector3 position = t.Position();
    Quaternion rotation = t.Rotation();
    if (b.body && t.Version() == b.version)
        BodyPose(b, position, rotation);
    const Vector3 oldCom = b.com;
    RemoveFromWorld(b);

    btCollisionShape* shape = BuildBodyShape(b);
    b.compoundShape = b.compound != nullptr;
    const bool single = !b.compound && b.colliders.size() == 1;
    b.single = single ? b.colliders[0]->collider : nullptr;
    b.singleId = single ? b.colliders[0]->id : 0;
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(rb._mass, nullptr, shape, btVector3(0, 0, 0));
        info.m_friction = kFriction;
        info.m_linearSleepingThreshold = kSleepLinear;
        info.m_angularSleepingThreshold = kSleepAngular;
        b.body = _rigidBodyPool.Make(info);
        b.body->setUserPointer(static_cast<WorldEntry*>(&b));
        b.world = this;
        Watch(b, true);
        b.body->setLinearVelocity(ToBt(rb._velocity.Get()));
        b.body->setAngularVelocity(ToBt(rb._angularVelocity.Get()));
        b.writtenPosition = b.previousPosition = position;
        b.writtenRotation = b.previousRotation = rotation;
    } else {
        b.body->setCollisionShape(shape);
    }
    b.body->setCenterOfMassTransform(BodyFrame(b, position, rotation));
    b.version = t.Version();
    ApplyMotionType(b);
    ApplyDamping(b);
    ApplyDetection(b);
    AddToWorld(b);
    if (glm::any(glm::notEqual(oldCom, b.com)) && !b.joints.empty())
        ForgetBodyJoints(b);
}

void WorldImpl::ApplyMotionType(BodyRecord& b) {
    if (!b.body)
        return;
    btRigidBody& body = *b.body;
    const bool wasInWorld = b.inWorld;
    // Bullet fixes a body's broadphase group and gravity when it is added: take it out and back.
    if (wasInWorld) {
        Leave(b, body);
        b.inWorld = false;
    }
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    b.kinematic = b.rigidbody->_isKinematic;
    InterpolationChanged();
    const auto listed = std::find(_kinematic.begin(), _kinematic.end(), &b);
    if (b.rigidbody->_isKinematic && listed == _kinematic.end())
        _kinematic.push_back(&b);
    else if (!b.rigidbody->_isKinematic && listed != _kinematic.end())
        _kinematic.erase(listed);
    // Kinematic bodies follow their transforms and need no word from Bullet.
    if (b.rigidbody->_isKinematic) {
        Watch(b, false);
        std::erase(_awake, &b);
    } else if (std::find(_awake.begin(), _awake.end(), &b) == _awake.end()) {
        Watch(b, true);
    }
    Touch(b);
    if (b.rigidbody->_isKinematic) {
        body.setMassProps(0.0f, btVector3(0, 0, 0));
        // The solvers read the world inertia, which Bullet does not refresh for kinematic bodies.
        body.updateInertiaTensor();
        // Not flagged static, so that Bullet derives its velocity from its motion each step.
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.setCollisionFlags(flags);
        ApplyMass(b);
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0.0f);
    }
    body.setInterpolationWorldTransform(body.getWorldTransform());
    if (wasInWorld) {
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.setInterpolationLinearVelocity(btVector3(0, 0, 0));
        body.setInterpolationAngularVelocity(btVector3(0, 0, 0));
        AddToWorld(b);
    }
}

void WorldImpl::ApplyMass(BodyRecord& b) {
    if (!b.body || b.rigidbody->_isKinematic)
        return;
    btRigidBody& body = *b.body;
    const float mass = b.rigidbody->_mass;
    btVector3 inertia(0, 0, 0);
    // Bullet has no inertia for an empty shape: a solid ball of radius 0.5 stands in.
    if (b.body->getCollisionShape() == b.empty.get())
        inertia = btVector3(0.1f, 0.1f, 0.1f) * mass;
    else
        body.getCollisionShape()->calculateLocalInertia(mass, inertia);
    body.setMassProps(mass, inertia);
    body.updateInertiaTensor();
    ApplyGravity(b);
}

void WorldImpl::ApplyGravity(BodyRecord& b) {
    if (!b.body)
        return;
    btRigidBody& body = *b.body;
    const bool use = b.rigidbody->_useGravity;
    body.setFlags(use ? body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY
                      : body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(use && !b.rigidbody->_isKinematic ? ToBt(_gravity) : btVector3(0, 0, 0));
}

void WorldImpl::ApplyDamping(BodyRecord& b) {
    if (!b.body)
        return;
    // Drag slows by 1 / (1 + drag * dt) per step; Bullet scales by (1 - damping)^dt.
    const float dt = std::max(StepSeconds(), 1e-4f);
    const auto damping = [dt](float drag) {
        return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
    };
    b.body->setDamping(damping(b.rigidbody->_drag), damping(b.rigidbody->_angularDrag));
}

void WorldImpl::ApplyDetection(BodyRecord& b) {
    if (!b.body)
        return;
    btRigidBody& body = *b.body;
    if (b.rigidbody->_collisionDetection == CollisionDetectionMode::Discrete || b.colliders.empty()) {
        body.setCcdMotionThreshold(0.0f);
        body.setCcdSweptSphereRadius(0.0f);
        return;
    }
    // Sweep a sphere that fits inside the body whenever a step moves it further than half of that.
    btVector3 min, max;
    body.getCollisionShape()->getAabb(btTransform::getIdentity(), min, max);
    const btVector3 size = max - min;
    const float radius = 0.5f * std::min({size.x(), size.y(), size.z()});
    body.setCcdMotionThreshold(0.5f * radius);
    body.setCcdSweptSphereRadius(0.8f * radius);
}

void WorldImpl::SetGravity(const Vector3& gravity) {
    _gravity = gravity;
    _world->setGravity(ToBt(gravity));
    // Bullet updates only awake bodies.
    for (auto& b : _bodies) {
        ApplyGravity(*b);
        if (b->body && !b->rigidbody->_isKinematic && b->rigidbody->_useGravity) {
            b->body->activate(true);
            Touch(*b);
        }
    }
}

void WorldImpl::SetLayersCollide(int a, int b, bool collide) {
    const auto ua = static_cast<std::size_t>(a);
    const auto ub = static_cast<std::size_t>(b);
    if (collide) {
        _layerCollides[ua] |= LayerMask::Of(b);
        _layerCollides[ub] |= LayerMask::Of(a);
    } else {
        _layerCollides[ua] &= ~LayerMask::Of(b);
        _layerCollides[ub] &= ~LayerMask::Of(a);
    }
    _filtersDirty = true;
    _structureDirty = true;
}

}  // namespace daub::detail
