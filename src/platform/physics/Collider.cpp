/*
 * Passes a collider's enabling, disabling, destruction and changed settings on to the physics
 * world of its object. _record is the state these calls share: while it is null, a changed setting
 * stays in the component and the leaving calls do nothing.
 */
#include "platform/physics/Collider.h"

#include "platform/core/GameObject.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/Checks.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace daub {

Collider::~Collider() {
    if (_record)
        PhysicsWorld::Of(*this).Impl().RemoveCollider(*this);
}

void Collider::SetTrigger(bool trigger) {
    if (trigger == _isTrigger)
        return;
    // Stored before the world is told, so that ColliderChanged finds the new value.
    _isTrigger = trigger;
    if (_record)
        PhysicsWorld::Of(*this).Impl().ColliderChanged(*this);
}

Rigidbody* Collider::AttachedRigidbody() const {
    // The climb starts at the collider's own object and passes over a disabled body, so an enabled
    // one further up still claims the collider.
    for (const Transform* t = &GetTransform(); t; t = t->Parent())
        if (Rigidbody* rb = t->GetGameObject().GetComponent<Rigidbody>(); rb && rb->IsActiveAndEnabled())
            return rb;
    return nullptr;
}

void Collider::OnEnable() {
    PhysicsWorld::Of(*this).Impl().AddCollider(*this);
}
void Collider::OnDisable() {
    if (_record)
        PhysicsWorld::Of(*this).Impl().RemoveCollider(*this);
}
void Collider::OnDestroy() {
    OnDisable();
}

void Collider::ShapeChanged() {
    if (_record)
        PhysicsWorld::Of(*this).Impl().ColliderChanged(*this);
}

std::string Collider::Describe() const {
    return detail::Describe(*this, TypeName());
}

GameObject& Collision::GetGameObject() const {
    return _other->GetGameObject();
}
Transform& Collision::GetTransform() const {
    return _other->GetTransform();
}

Rigidbody* RaycastHit::GetRigidbody() const {
    return collider ? collider->AttachedRigidbody() : nullptr;
}

}  // namespace daub
