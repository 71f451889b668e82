#pragma once
// A shape attached to an object. With a Rigidbody on the object or above it (the nearest enabled
// one) the collider is part of that body; otherwise it is static. Colliders join the world when
// enabled and leave it when disabled or destroyed. The transform's scale is taken when the
// collider joins the world; shape settings that are degenerate or not finite are refused.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Runtime.h"
#include "platform/math/Types.h"
#include "platform/physics/Bounds.h"

namespace daub {

class Rigidbody;

namespace detail {
struct ColliderRecord;
class WorldImpl;
class ContactTracker;
}  // namespace detail

enum class ColliderShape { Sphere, Capsule, Box, Mesh };

class Collider : public Behaviour {
public:
    ~Collider() override;

    // A trigger overlaps other colliders without pushing them and reports through ITriggerHandler.
    bool IsTrigger() const { return _isTrigger; }
    void SetTrigger(bool trigger);

    // The nearest enabled Rigidbody on this object or above it, or null.
    Rigidbody* AttachedRigidbody() const;

    virtual ColliderShape Shape() const = 0;
    // World-space box around the collider as its transform places it now.
    virtual Bounds GetBounds() const = 0;
    // The point of the collider nearest to `position`; `position` itself when it is inside.
    virtual Vector3 ClosestPoint(const Vector3& position) const = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    Collider() = default;
    Collider(const Collider& other) : Behaviour(other), _isTrigger(other._isTrigger) {}
    // Rebuilds the shape in the world after a setting changed.
    void ShapeChanged();
    // "SphereCollider on 'Ball'", for messages.
    std::string Describe() const;
    virtual const char* TypeName() const = 0;

private:
    friend class detail::WorldImpl;
    friend class detail::ContactTracker;
    bool _isTrigger = false;
    Runtime<detail::ColliderRecord*> _record;
};

}  // namespace daub
