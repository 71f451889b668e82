/*
 * Holds the settings of a ragdoll-style joint and passes them to the physics world, which does the
 * actual joining. Enabling hands the component to the world; disabling or destroying takes it out
 * again if it has a record. Most setters check their value, store it and call Changed, which tells
 * the world only while a record exists, so settings made earlier simply wait in the fields. The
 * two projection setters bypass Changed and update the record's mirrored values instead.
 */
#include "platform/physics/CharacterJoint.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/Checks.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace daub {

CharacterJoint::~CharacterJoint() {
    if (_record)
        PhysicsWorld::Of(*this).Impl().RemoveJoint(*this);
}

void CharacterJoint::OnEnable() {
    // A body set by content (or copied with the joint) counts as set: its loss leaves no joint.
    if (_connectedBody)
        _hasConnectedBody = true;
    // Comes after the flag is settled, so the world is never given a joint that has a body while
    // the flag still says none was set.
    PhysicsWorld::Of(*this).Impl().AddJoint(*this);
}
void CharacterJoint::OnDisable() {
    if (_record)
        PhysicsWorld::Of(*this).Impl().RemoveJoint(*this);
}
void CharacterJoint::OnDestroy() {
    OnDisable();
}

Vector3 CharacterJoint::CurrentAngles() const {
    return _record ? PhysicsWorld::Of(*this).Impl().JointAngles(*_record.Get()) : Vector3(0.0f);
}

void CharacterJoint::Changed() {
    if (_record)
        PhysicsWorld::Of(*this).Impl().JointChanged(*this);
}

void CharacterJoint::SetConnectedBody(Rigidbody* body) {
    _connectedBody = body;
    // The flag remembers the intent apart from the reference: passing null asks for a joint to the
    // world, while a body that was set and later destroyed leaves the flag true.
    _hasConnectedBody = body != nullptr;
    Changed();
}

void CharacterJoint::SetAnchor(const Vector3& anchor) {
    if (detail::RefuseNonFinite(detail::Describe(*this, "CharacterJoint"), "anchor", anchor, "it is ignored"))
        return;
    _anchor = anchor;
    Changed();
}

void CharacterJoint::SetAxis(const Vector3& axis) {
    // Finiteness is tested before the length. The axis is stored as given, not normalised, so (0,
    // 2, 0) stays that way, and whether it is parallel to the swing axis is not checked here.
    if (!detail::IsFinite(axis) || glm::length(axis) < 1e-6f) {
        Log::Error(detail::Describe(*this, "CharacterJoint") + ": axis " + detail::Format(axis) +
                   " is not a finite direction; the axis stays " + detail::Format(_axis));
        return;
    }
    _axis = axis;
    Changed();
}

void CharacterJoint::SetSwingAxis(const Vector3& axis) {
    if (!detail::IsFinite(axis) || glm::length(axis) < 1e-6f) {
        Log::Error(detail::Describe(*this, "CharacterJoint") + ": swing axis " + detail::Format(axis) +
                   " is not a finite direction; the swing axis stays " + detail::Format(_swingAxis));
        return;
    }
    _swingAxis = axis;
    Changed();
}

// Returns true when the value must not be used. NaN fails both comparisons and so is refused,
// while the limits themselves are accepted.
bool CharacterJoint::RefuseAngle(float degrees, float min, float max, const char* what) const {
    if (degrees >= min && degrees <= max)
        return false;
    Log::Error(detail::Describe(*this, "CharacterJoint") + ": " + what + " " + detail::Format(degrees) +
               " is outside " + detail::Format(min) + ".." + detail::Format(max) + " degrees; it is ignored");
    return true;
}

void CharacterJoint::SetLowTwistLimit(float degrees) {
    // Checked against the fixed range only, not against the high limit, so the two can be set in
    // either order: a low of 80 is stored even while the high limit is still 70.
    if (RefuseAngle(degrees, -180.0f, 180.0f, "low twist limit"))
        return;
    _lowTwistLimit = degrees;
    Changed();
}

void CharacterJoint::SetHighTwistLimit(float degrees) {
    if (RefuseAngle(degrees, -180.0f, 180.0f, "high twist limit"))
        return;
    _highTwistLimit = degrees;
    Changed();
}

void CharacterJoint::SetSwing1Limit(float degrees) {
    if (RefuseAngle(degrees, 0.0f, 180.0f, "swing 1 limit"))
        return;
    _swing1Limit = degrees;
    Changed();
}

void CharacterJoint::SetSwing2Limit(float degrees) {
    if (RefuseAngle(degrees, 0.0f, 180.0f, "swing 2 limit"))
        return;
    _swing2Limit = degrees;
    Changed();
}

void CharacterJoint::SetProjectionDistance(float distance) {
    if (!(distance >= 0.0f) || !std::isfinite(distance)) {
        Log::Error(detail::Describe(*this, "CharacterJoint") + ": projection distance " +
                   detail::Format(distance) + " is not a non-negative number; it is ignored");
        return;
    }
    _projectionDistance = distance;
    // The record's copy is written directly, with no call to Changed: the distance is only a
    // threshold for the step's projection check, not part of the constraint.
    if (_record)
        _record.Get()->projectionDistance = distance;
}

void CharacterJoint::SetEnableProjection(bool enable) {
    _enableProjection = enable;
    // Goes through the world rather than writing the record's flag here, because the world also
    // counts the joints with projection on and skips the check when there are none.
    if (_record)
        PhysicsWorld::Of(*this).Impl().SetJointProjection(*_record.Get(), enable);
}

void CharacterJoint::SetEnableCollision(bool enable) {
    // Setting the same value again returns early, so the world is not told of a change that did
    // not happen.
    if (enable == _enableCollision)
        return;
    _enableCollision = enable;
    Changed();
}

}  // namespace daub
