#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/math/Math.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/Checks.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

// One step: transforms into the world, Bullet's step, poses back into transforms, contacts out.
namespace daub::detail {

namespace {

int Depth(const Transform& t) {
    int depth = 0;
    for (const Transform* p = t.Parent(); p; p = p->Parent())
        ++depth;
    return depth;
}

// Within these a pose read back from a transform is the one that was written: float rounding
// grows with the distance from the origin.
bool SamePose(const Vector3& p0, const Quaternion& r0, const Vector3& p1, const Quaternion& r1) {
    const float tolerance = 1e-5f * (1.0f + glm::length(p0));
    return glm::length(p1 - p0) <= tolerance && std::abs(glm::dot(r0, r1)) > 1.0f - 1e-6f;
}

bool RefusePose(const Component& component, const char* type, const Vector3& position,
                const Quaternion& rotation) {
    if (IsFinite(position) && IsFinite(rotation))
        return false;
    Log::Error(Describe(component, type) + ": its transform's pose " + Format(position) +
               " is not finite; the physics world keeps the last pose");
    return true;
}

}  // namespace

void WorldImpl::SyncFromTransforms(bool beforeStep) {
    Flush();
    SyncColliders();
    Flush();  // re-parented colliders found above
    SyncBodies(beforeStep);
    if (!beforeStep)
        _world->updateAabbs();
}

void WorldImpl::SyncColliders() {
    for (auto& owned : _colliders) {
        ColliderRecord& c = *owned;
        const GameObject& object = c.collider->GetGameObject();
        const Transform& t = object.GetTransform();
        if (t.Parent() != c.parent) {
            c.parent = t.Parent();
            MarkPending(c);
            continue;
        }
        if (object.Layer() != c.layer) {
            c.layer = object.Layer();
            if (c.object)
                UpdateFilter(c, *c.object);
            else if (c.owner && c.owner->inWorld)
                UpdateFilter(*c.owner, *c.owner->body);
        }
        if (!c.placed || t.Version() == c.version)
            continue;
        c.version = t.Version();
        if (c.object) {
            if (RefusePose(*c.collider, c.collider->TypeName(), t.Position(), t.Rotation()))
                continue;
            WakeAround(*c.object);
            c.object->setWorldTransform(ColliderFrame(c));
            _world->updateSingleAabb(c.object.get());
            WakeAround(*c.object);
        } else if (c.owner && &c.owner->rigidbody->GetTransform() != &t) {
            // A child collider of a body: rebuild the body when game code moved it within the body.
            const Transform& body = c.owner->rigidbody->GetTransform();
            const Quaternion inverse = Quat::Inverse(body.Rotation());
            const Quaternion rotation = Quat::Normalize(inverse * t.Rotation());
            const Vector3 position = inverse * (t.Position() - body.Position());
            if (!SamePose(position, rotation, c.relativePosition, c.relativeRotation))
                MarkDirty(*c.owner);
        }
    }
}

void WorldImpl::SyncBodies(bool beforeStep) {
    for (BodyRecord* record : _bodiesByDepth) {
        BodyRecord& b = *record;
        Rigidbody& rb = *b.rigidbody;
        const Transform& t = rb.GetTransform();
        if (t.Parent() != b.parent) {
            b.parent = t.Parent();
            b.depth = Depth(t);
            _orderDirty = true;
        }
        if (rb.GetGameObject().Layer() != b.layer) {
            b.layer = rb.GetGameObject().Layer();
            if (b.inWorld)
                UpdateFilter(b, *b.body);
        }
        if (!b.inWorld)
            continue;
        btRigidBody& body = *b.body;
        const bool hasMove = b.hasMovePosition || b.hasMoveRotation;
        if (hasMove || t.Version() != b.version) {
            Vector3 position;
            Quaternion rotation;
            if (hasMove) {
                BodyPose(b, position, rotation);
                if (b.hasMovePosition)
                    position = b.movePosition;
                if (b.hasMoveRotation)
                    rotation = b.moveRotation;
                b.hasMovePosition = b.hasMoveRotation = false;
                b.writeAfterStep = rb._isKinematic;
            } else {
                position = t.Position();
                rotation = t.Rotation();
            }
            b.version = t.Version();
            if (!RefusePose(rb, "Rigidbody", position, rotation)) {
                if (rb._isKinematic) {
                    // The step derives the kinematic body's velocity from this move.
                    body.setWorldTransform(BodyFrame(b, position, rotation));
                    b.writtenPosition = position;
                    b.writtenRotation = rotation;
                } else if (hasMove || !SamePose(position, rotation, b.writtenPosition, b.writtenRotation)) {
                    // Teleport, keeping the velocity.
                    body.setCenterOfMassTransform(BodyFrame(b, position, rotation));
                    body.activate(true);
                    b.writtenPosition = b.previousPosition = position;
                    b.writtenRotation = b.previousRotation = rotation;
                }
            }
        }
        if (beforeStep) {
            b.velocityBeforeStep = FromBt(body.getLinearVelocity());
            b.awakeBeforeStep = body.isActive();
        }
    }
    if (_orderDirty)
        SortBodies();
}

void WorldImpl::Step(float seconds) {
    SyncFromTransforms(true);
    _world->stepSimulation(seconds, 0);
    Project();
    WriteBack();
    _contacts.Collect(*_dispatcher);
    _contacts.Deliver();
}

void WorldImpl::WritePose(BodyRecord& b, const Vector3& position, const Quaternion& rotation) {
    Transform& t = b.rigidbody->GetTransform();
    const Transform* parent = t.Parent();
    const Vector3 scale = parent ? parent->LossyScale() : Vector3(1.0f);
    if (!parent) {
        t.SetLocalPosition(position);
        t.SetLocalRotation(rotation);
    } else if (std::abs(scale.x - scale.y) + std::abs(scale.y - scale.z) < 1e-6f * std::abs(scale.x)) {
        // Under a uniformly scaled parent the local pose needs no matrix inverse.
        const Quaternion inverse = Quat::Inverse(parent->Rotation());
        t.SetLocalPosition(inverse * (position - parent->Position()) / scale.x);
        t.SetLocalRotation(inverse * rotation);
    } else {
        t.SetPositionAndRotation(position, rotation);
    }
    b.writtenPosition = position;
    b.writtenRotation = rotation;
    b.version = t.Version();
}

void WorldImpl::WriteBack() {
    // Parents first: writing a parent carries its children, whose own poses are written after.
    for (BodyRecord* record : _bodiesByDepth) {
        BodyRecord& b = *record;
        if (!b.inWorld)
            continue;
        b.previousPosition = b.writtenPosition;
        b.previousRotation = b.writtenRotation;
        const Rigidbody& rb = *b.rigidbody;
        btRigidBody& body = *b.body;
        if (rb._isKinematic) {
            if (!b.writeAfterStep)
                continue;  // it follows its transform
            b.writeAfterStep = false;
        } else if (!b.awakeBeforeStep && !body.isActive()) {
            // Asleep: unmoved, unless a parent's write carried it along.
            if (rb.GetTransform().Version() != b.version)
                WritePose(b, b.writtenPosition, b.writtenRotation);
            continue;
        }
        Vector3 position;
        Quaternion rotation;
        BodyPose(b, position, rotation);
        if (!IsFinite(position) || !IsFinite(rotation)) {
            Log::Error(Describe(rb, "Rigidbody") +
                       ": the step gave a pose that is not finite; the body is put back at rest");
            body.setCenterOfMassTransform(BodyFrame(b, b.writtenPosition, b.writtenRotation));
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
            continue;
        }
        WritePose(b, position, rotation);
    }
}

void WorldImpl::Interpolate(float alpha) {
    bool any = false;
    for (const BodyRecord* b : _bodiesByDepth)
        any = any || (b->inWorld && !b->rigidbody->_isKinematic &&
                      b->rigidbody->_interpolation == RigidbodyInterpolation::Interpolate);
    if (!any)
        return;
    for (BodyRecord* b : _bodiesByDepth)
        b->versionBeforeInterpolation = b->rigidbody->GetTransform().Version();
    for (BodyRecord* record : _bodiesByDepth) {
        BodyRecord& b = *record;
        const Rigidbody& rb = *b.rigidbody;
        if (!b.inWorld || rb._isKinematic)
            continue;
        Transform& t = rb.GetTransform();
        // A transform that game code moved since the step is left alone: the next step takes it.
        if (b.versionBeforeInterpolation != b.version)
            continue;
        if (rb._interpolation == RigidbodyInterpolation::Interpolate) {
            t.SetPositionAndRotation(glm::mix(b.previousPosition, b.writtenPosition, alpha),
                                     Quat::SlerpUnclamped(b.previousRotation, b.writtenRotation, alpha));
            b.version = t.Version();
        } else if (t.Version() != b.versionBeforeInterpolation) {
            // Carried along by an interpolated parent: back to its own pose.
            WritePose(b, b.writtenPosition, b.writtenRotation);
        }
    }
}

}  // namespace daub::detail
