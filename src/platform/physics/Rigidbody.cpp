/*
 * Keeps the settings of a rigid body and passes them, with forces and moves, to the Bullet body
 * that the physics world makes for it. Enabling the component adds it to the world and disabling
 * removes it; in between, `_record` links the two. Setters check the value, store it in the
 * component and then apply it to the Bullet body if there is one, so a body made later can start
 * from the stored values. Forces act on the Bullet body directly and are dropped without one,
 * while MovePosition and MoveRotation leave a target for the next step.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/math/Math.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/Checks.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace daub {

using detail::FromBt;
using detail::ToBt;

// The Bullet body behind the component, once it is in a world (null before).
struct Rigidbody::Live {
    // Borrowed pointers, fetched anew by each call and not kept: the record owns the body, and the
    // world may rebuild it.
    detail::WorldImpl* world = nullptr;
    detail::BodyRecord* record = nullptr;
    btRigidBody* body = nullptr;
    // Lets callers write `if (Live live = ...)`, so that the pointers exist only where they are
    // usable.
    explicit operator bool() const { return body != nullptr; }
};

// Gives an empty result when the component has no record, which callers answer with stored values,
// the transform or no action.
Rigidbody::Live Rigidbody::LiveBody(bool touch) const {
    detail::BodyRecord* record = _record.Get();
    if (!record)
        return {};
    detail::WorldImpl& world = PhysicsWorld::Of(*this).Impl();
    // Bodies and colliders that have just joined (or changed) are made now, so that calls act at once.
    world.Flush();
    // A step in which no transform has changed looks only at the touched records, so without this
    // a new move target would go unseen.
    if (touch)
        world.Touch(*record);
    // Read after the flush, since the flush is what makes a body that was still waiting.
    return Live{&world, record, record->body.get()};
}

// A setter has to store its value before calling this: when the result is empty, the stored value
// is all that the later body has to go by.
Rigidbody::Live Rigidbody::MadeBody() const {
    const detail::BodyRecord* record = _record.Get();
    if (!record || !record->body)
        return {};
    return LiveBody(true);
}

// The record points back at this component, so it must leave the world before the component's
// memory goes.
Rigidbody::~Rigidbody() {
    if (_record)
        PhysicsWorld::Of(*this).Impl().RemoveBody(*this);
}

void Rigidbody::OnEnable() {
    PhysicsWorld::Of(*this).Impl().AddBody(*this);
}
void Rigidbody::OnDisable() {
    if (_record)
        PhysicsWorld::Of(*this).Impl().RemoveBody(*this);
}
void Rigidbody::OnDestroy() {
    OnDisable();
}

namespace {

// Forces, velocities and points past this size overflow to infinity in the solver within a few steps (the
// square of a speed, a lever times a force); no game value comes near it.
constexpr float kMaxMagnitude = 1e9f;

// NaN fails both comparisons, so it counts as out of range; the limits themselves are allowed.
bool InRange(float value) {
    return value >= -kMaxMagnitude && value <= kMaxMagnitude;
}
// Tested per component, so a vector's length may reach about 1.73e9, the limit times the square
// root of 3.
bool InRange(const Vector3& value) {
    return InRange(value.x) && InRange(value.y) && InRange(value.z);
}

// Only reports: the caller has already tested the range. The constant result lets a refusing
// method return this call directly.
bool RefuseOutOfRange(const std::string& who, const char* what, const std::string& value) {
    Log::Error(who + ": " + what + " " + value + " is beyond " + detail::Format(kMaxMagnitude) +
               "; it is ignored");
    return true;
}

}  // namespace

bool Rigidbody::RefuseVector(const Vector3& value, const char* what) const {
    // The description is built only for a refusal: velocities are set every physics step.
    if (detail::IsFinite(value) && InRange(value))
        return false;
    // Infinity and NaN fail InRange too, so they are sorted out first to get their own message. A
    // finite (0, 2e9, 0) goes on to the range message.
    if (!detail::IsFinite(value))
        return detail::RefuseNonFinite(detail::Describe(*this, "Rigidbody"), what, value, "it is ignored");
    return RefuseOutOfRange(detail::Describe(*this, "Rigidbody"), what, detail::Format(value));
}

void Rigidbody::SetMass(float mass) {
    // Written as a negated comparison so that NaN, for which every ordering test is false, is
    // refused along with 0 and negative values.
    if (!(mass > 0.0f) || !std::isfinite(mass)) {
        Log::Error(detail::Describe(*this, "Rigidbody") + ": mass " + detail::Format(mass) +
                   " is not a positive number; the mass stays " + detail::Format(_mass));
        return;
    }
    // Stored first because ApplyMass is handed only the record and not the new mass.
    _mass = mass;
    if (Live live = MadeBody())
        live.world->ApplyMass(*live.record);
}

namespace {
// Refuses, with an error naming the body, a drag that is not a finite number of at least 0.
bool AcceptDrag(const Rigidbody& body, const char* what, float value, float current) {
    if (value >= 0.0f && std::isfinite(value))
        return true;
    Log::Error(detail::Describe(body, "Rigidbody") + ": " + what + " " + detail::Format(value) +
               " is not a non-negative number; the " + what + " stays " + detail::Format(current));
    return false;
}
}  // namespace

void Rigidbody::SetDrag(float drag) {
    if (!AcceptDrag(*this, "drag", drag, _drag))
        return;
    _drag = drag;
    if (Live live = MadeBody())
        live.world->ApplyDamping(*live.record);
}

void Rigidbody::SetAngularDrag(float drag) {
    if (!AcceptDrag(*this, "angular drag", drag, _angularDrag))
        return;
    _angularDrag = drag;
    if (Live live = MadeBody())
        live.world->ApplyDamping(*live.record);
}

void Rigidbody::SetUseGravity(bool use) {
    // Setting the same value again must not wake a sleeping body.
    if (use == _useGravity)
        return;
    _useGravity = use;
    if (Live live = MadeBody()) {
        live.world->ApplyGravity(*live.record);
        // Bullet does not move a sleeping body, so one that slept without gravity would stay in
        // the air after it is turned on.
        live.body->activate(true);
    }
}

void Rigidbody::SetKinematic(bool kinematic) {
    if (kinematic == _isKinematic)
        return;
    _isKinematic = kinematic;
    if (Live live = MadeBody())
        live.world->ApplyMotionType(*live.record);
}

void Rigidbody::SetInterpolation(RigidbodyInterpolation interpolation) {
    _interpolation = interpolation;
    // The world remembers whether any body is interpolated, so it has to be told of a change.
    // Nothing in the Bullet body depends on this setting, hence no MadeBody.
    if (_record)
        PhysicsWorld::Of(*this).Impl().InterpolationChanged();
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode mode) {
    _collisionDetection = mode;
    if (Live live = MadeBody())
        live.world->ApplyDetection(*live.record);
}

// Asks Bullet first, since `_velocity` holds only the last value set and knows nothing of gravity
// or contacts.
Vector3 Rigidbody::Velocity() const {
    if (Live live = LiveBody())
        return FromBt(live.body->getLinearVelocity());
    return _velocity.Get();
}

void Rigidbody::SetVelocity(const Vector3& velocity) {
    if (RefuseVector(velocity, "velocity"))
        return;
    _velocity = velocity;
    Live live = MadeBody();
    // A kinematic body gets its velocity from its motion in the step, so the value is stored but
    // not applied.
    if (!live || _isKinematic)
        return;
    live.body->setLinearVelocity(ToBt(velocity));
    live.body->activate(true);
}

Vector3 Rigidbody::AngularVelocity() const {
    if (Live live = LiveBody())
        return FromBt(live.body->getAngularVelocity());
    return _angularVelocity.Get();
}

void Rigidbody::SetAngularVelocity(const Vector3& velocity) {
    if (RefuseVector(velocity, "angular velocity"))
        return;
    _angularVelocity = velocity;
    Live live = MadeBody();
    if (!live || _isKinematic)
        return;
    live.body->setAngularVelocity(ToBt(velocity));
    live.body->activate(true);
}

// Reads the physics pose and not the transform, which may show a point between two steps.
Vector3 Rigidbody::Position() const {
    Live live = LiveBody();
    if (!live)
        return GetTransform().Position();
    Vector3 position;
    Quaternion rotation;
    live.world->BodyPose(*live.record, position, rotation);
    return position;
}

Quaternion Rigidbody::Rotation() const {
    Live live = LiveBody();
    if (!live)
        return GetTransform().Rotation();
    return detail::RotationOf(live.body->getCenterOfMassTransform());
}

Vector3 Rigidbody::WorldCenterOfMass() const {
    if (Live live = LiveBody())
        return FromBt(live.body->getCenterOfMassPosition());
    return GetTransform().Position();
}

void Rigidbody::MovePosition(const Vector3& position) {
    if (RefuseVector(position, "MovePosition target"))
        return;
    // Passing true puts the body on the touched list, where the next step picks up the target.
    Live live = LiveBody(true);
    if (!live) {
        GetTransform().SetPosition(position);
        return;
    }
    live.record->movePosition = position;
    // A flag of its own is needed because every position, the origin included, is a valid target.
    // The step replaces only the flagged parts of the pose, so moving the position alone keeps the
    // rotation. A second call before the step overwrites the first.
    live.record->hasMovePosition = true;
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
    // A quaternion shorter than about 1e-6 has no usable direction to normalize.
    if (!detail::IsFinite(rotation) || glm::dot(rotation, rotation) < 1e-12f) {
        Log::Error(detail::Describe(*this, "Rigidbody") +
                   ": MoveRotation target is not a finite rotation; it is ignored");
        return;
    }
    Live live = LiveBody(true);
    if (!live) {
        GetTransform().SetRotation(rotation);
        return;
    }
    // Scaled first: the squared length of a quaternion with huge parts overflows.
    const float largest = std::max(std::max(std::abs(rotation.x), std::abs(rotation.y)),
                                   std::max(std::abs(rotation.z), std::abs(rotation.w)));
    // For (0, 0, 3e20, 4e20) the squares exceed the float range. Divided by 4e20 it becomes (0, 0,
    // 0.75, 1) with length 1.25, and normalizing gives (0, 0, 0.6, 0.8).
    live.record->moveRotation = Quat::Normalize(rotation / largest);
    live.record->hasMoveRotation = true;
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (RefuseVector(force, "force"))
        return;
    Live live = LiveBody(true);
    if (!live || _isKinematic)
        return;
    btRigidBody& body = *live.body;
    // Forces on a sleeping body would have no effect, so it is woken first.
    body.activate(true);
    // Bullet divides by the mass, so the two modes that ignore mass multiply by it beforehand.
    // With mass 2, a value of 10 and a step of 0.02 s, the speed changes by 0.1 for Force, 0.2 for
    // Acceleration, 5 for Impulse and 10 for VelocityChange, before damping.
    switch (mode) {
        case ForceMode::Force:
            body.applyCentralForce(ToBt(force));
            break;
        case ForceMode::Acceleration:
            body.applyCentralForce(ToBt(force * _mass));
            break;
        case ForceMode::Impulse:
            body.applyCentralImpulse(ToBt(force));
            break;
        case ForceMode::VelocityChange:
            body.applyCentralImpulse(ToBt(force * _mass));
            break;
    }
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
    if (RefuseVector(force, "force") || RefuseVector(position, "force position"))
        return;
    Live live = LiveBody(true);
    if (!live || _isKinematic)
        return;
    btRigidBody& body = *live.body;
    body.activate(true);
    // Bullet takes the point relative to the centre of mass, along world axes. With the centre at
    // (1, 0, 0) and the point at (1, 2, 0), the offset is (0, 2, 0), and a force (3, 0, 0) gives
    // the torque (0, 0, -6).
    const btVector3 offset = ToBt(position) - body.getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force:
            body.applyForce(ToBt(force), offset);
            break;
        case ForceMode::Acceleration:
            body.applyForce(ToBt(force * _mass), offset);
            break;
        case ForceMode::Impulse:
            body.applyImpulse(ToBt(force), offset);
            break;
        case ForceMode::VelocityChange:
            body.applyImpulse(ToBt(force * _mass), offset);
            break;
    }
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (RefuseVector(torque, "torque"))
        return;
    Live live = LiveBody(true);
    if (!live || _isKinematic)
        return;
    btRigidBody& body = *live.body;
    body.activate(true);
    // The acceleration modes ignore the body's inertia.
    const btMatrix3x3 inertia = body.getInvInertiaTensorWorld().inverse();
    switch (mode) {
        case ForceMode::Force:
            body.applyTorque(ToBt(torque));
            break;
        case ForceMode::Acceleration:
            // Bullet multiplies a torque by the inverse inertia, which cancels this factor and
            // leaves the requested angular acceleration.
            body.applyTorque(inertia * ToBt(torque));
            break;
        case ForceMode::Impulse:
            body.applyTorqueImpulse(ToBt(torque));
            break;
        case ForceMode::VelocityChange:
            body.setAngularVelocity(body.getAngularVelocity() + ToBt(torque));
            break;
    }
}

void Rigidbody::AddExplosionForce(float force, const Vector3& centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
    const std::string who = detail::Describe(*this, "Rigidbody");
    if (detail::RefuseNonFinite(who, "explosion force", force, "it is ignored") ||
        detail::RefuseNonFinite(who, "explosion centre", centre, "it is ignored") ||
        detail::RefuseNonFinite(who, "explosion upwards modifier", upwardsModifier, "it is ignored"))
        return;
    // Each argument is tested by itself so that all those out of range are reported before the
    // call gives up.
    if (!InRange(force))
        RefuseOutOfRange(who, "explosion force", detail::Format(force));
    if (!InRange(centre))
        RefuseOutOfRange(who, "explosion centre", detail::Format(centre));
    if (!InRange(upwardsModifier))
        RefuseOutOfRange(who, "explosion upwards modifier", detail::Format(upwardsModifier));
    if (!InRange(force) || !InRange(centre) || !InRange(upwardsModifier))
        return;
    if (!(radius >= 0.0f) || !std::isfinite(radius)) {
        Log::Error(who + ": explosion radius " + detail::Format(radius) +
                   " is not a non-negative number; it is ignored");
        return;
    }
    // Not touched yet, as the body may turn out to be beyond the radius; AddForceAtPosition does
    // it when a force is applied.
    Live live = LiveBody();
    if (!live || _isKinematic)
        return;
    const Vector3 com = FromBt(live.body->getCenterOfMassPosition());
    // The point of the colliders nearest to the centre; the centre of mass from inside.
    Vector3 point = com;
    float distance = glm::distance(com, centre);
    bool found = false;
    for (const detail::ColliderRecord* c : live.record->colliders) {
        const Vector3 p = c->collider->ClosestPoint(centre);
        const float d = glm::distance(p, centre);
        // The first collider replaces the centre of mass even when it is farther away, so that the
        // centre of mass counts only for a body without colliders.
        if (!found || d < distance) {
            point = p;
            distance = d;
            found = true;
        }
    }
    // Inside a collider the nearest point is the centre itself, which gives no direction.
    // `distance` stays near 0, so the force keeps almost its full size.
    if (found && distance < 1e-6f)
        point = com;
    if (radius > 0.0f && distance >= radius)
        return;
    // With force 100, radius 10 and distance 3 the size is 70. The falloff uses the real centre,
    // not the lowered one below.
    const float size = radius > 0.0f ? force * (1.0f - distance / radius) : force;
    // With the centre at the origin, the point at (3, 0, 0) and a modifier of 4, the push starts
    // from (0, -4, 0) and its direction is (0.6, 0.8, 0): the lower start tilts it upwards.
    const Vector3 from = centre - Vector3(0.0f, upwardsModifier, 0.0f);
    const Vector3 direction = Vec3::Normalized(point - from);
    AddForceAtPosition(direction * size, point, mode);
}

void Rigidbody::WakeUp() {
    if (Live live = LiveBody(true))
        live.body->activate(true);
}

void Rigidbody::Sleep() {
    Live live = LiveBody(true);
    if (!live || _isKinematic)
        return;
    // Cleared so that the body does not take up its old motion when it wakes.
    live.body->setLinearVelocity(btVector3(0, 0, 0));
    live.body->setAngularVelocity(btVector3(0, 0, 0));
    live.body->setActivationState(ISLAND_SLEEPING);
}

// Only asks, so the body is not touched. A kinematic body, or one outside a world, counts as
// awake.
bool Rigidbody::IsSleeping() const {
    Live live = LiveBody();
    return live && !_isKinematic && !live.body->isActive();
}

}  // namespace daub
