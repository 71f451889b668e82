#pragma once
// What a contact report carries, and the interfaces through which components receive reports.
// Reports are collected during the physics step and handed out after it, in the fixed-step phase;
// a report's contact list is valid only during the call.
#include <span>

#include "platform/math/Types.h"

namespace daub {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    Vector3 point{0.0f};
    // Points from the other collider toward this one.
    Vector3 normal{0.0f};
    // Negative while the colliders overlap.
    float separation = 0.0f;
};

class Collision {
public:
    Collision(Collider& self, Collider& other, Rigidbody* otherBody, std::span<const ContactPoint> contacts,
              const Vector3& relativeVelocity)
        : _self(&self),
          _other(&other),
          _otherBody(otherBody),
          _contacts(contacts),
          _relativeVelocity(relativeVelocity) {}

    // The collider that was struck by (or struck) the receiving one.
    Collider& GetCollider() const { return *_other; }
    Rigidbody* GetRigidbody() const { return _otherBody; }
    GameObject& GetGameObject() const;
    Transform& GetTransform() const;
    // The receiving side's own collider.
    Collider& ThisCollider() const { return *_self; }

    int ContactCount() const { return static_cast<int>(_contacts.size()); }
    const ContactPoint& GetContact(int index) const { return _contacts[static_cast<std::size_t>(index)]; }
    std::span<const ContactPoint> Contacts() const { return _contacts; }
    // The other body's velocity minus this one's, both taken before the step.
    Vector3 RelativeVelocity() const { return _relativeVelocity; }

private:
    Collider* _self;
    Collider* _other;
    Rigidbody* _otherBody;
    std::span<const ContactPoint> _contacts;
    Vector3 _relativeVelocity;
};

// Implemented by components that want contact reports. Every component of a touching collider's
// object receives them, and those of the collider's body object when that is another object.
class ICollisionHandler {
public:
    virtual ~ICollisionHandler() = default;
    // Once per pair of colliders that begin to touch.
    virtual void OnCollisionEnter(const Collision& collision) { (void)collision; }
    // Once when that pair stops touching; the collision carries no contact points.
    virtual void OnCollisionExit(const Collision& collision) { (void)collision; }
};

// Reports for pairs in which one collider is a trigger: it overlaps but never pushes.
class ITriggerHandler {
public:
    virtual ~ITriggerHandler() = default;
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    virtual void OnTriggerExit(Collider& other) { (void)other; }
};

}  // namespace daub
