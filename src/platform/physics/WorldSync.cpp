#include <algorithm>
#include <cmath>

#include "platform/core/ChangeStamp.h"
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

void BodyRecord::setWorldTransform(const btTransform&) {
    // Bullet's interpolated frame is not the body's own: the write-back reads the body itself.
    world->BodyWoke(*this);
}

void WorldImpl::BodyMoved(BodyRecord& b) {
    if (b.movedStep == _stepIndex)
        return;
    b.movedStep = _stepIndex;
    _moved.push_back(&b);
}

void WorldImpl::Watch(BodyRecord& b, bool watch) {
    if (b.watching == watch || !b.body)
        return;
    b.watching = watch;
    // Setting it copies the body's frame into itself: getWorldTransform gives the body's own.
    b.body->setMotionState(watch ? &b : nullptr);
}

void WorldImpl::SyncFromTransforms(bool beforeStep) {
    Flush();
    EnsureOrder();
    if (ChangeStamp::Current() != _seenStamp) {
        SyncColliders();
        Flush();  // re-parented colliders found above
        SyncBodies();
        _seenStamp = ChangeStamp::Current();
    } else {
        // No transform or layer changed anywhere: only move targets set by game code are new.
        for (std::size_t i = 0; i < _touched.size(); ++i)
            SyncBody(*_touched[i]);
    }
    EnsureOrder();  // a parent changed in the sync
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
            _contactsDirty = true;  // sleeping bodies it now touches (or left) are not stepped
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

void WorldImpl::SyncBodies() {
    for (BodyRecord* record : _bodiesByDepth)
        SyncBody(*record);
}

void WorldImpl::SyncBody(BodyRecord& b) {
    ++_work.bodiesVisited;
    Rigidbody& rb = *b.rigidbody;
    const Transform& t = rb.GetTransform();
    if (t.Parent() != b.parent) {
        b.parent = t.Parent();
        b.depth = Depth(t);
        _orderDirty = true;
    }
    b.parentScale = t.Parent() ? t.Parent()->LossyScale() : Vector3(1.0f);
    if (rb.GetGameObject().Layer() != b.layer) {
        b.layer = rb.GetGameObject().Layer();
        if (b.inWorld)
            UpdateFilter(b, *b.body);
    }
    if (!b.inWorld)
        return;
    btRigidBody& body = *b.body;
    const bool hasMove = b.hasMovePosition || b.hasMoveRotation;
    if (!hasMove && t.Version() == b.version)
        return;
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
    if (RefusePose(rb, "Rigidbody", position, rotation))
        return;
    if (rb._isKinematic) {
        // The step derives the kinematic body's velocity from this move.
        body.setWorldTransform(BodyFrame(b, position, rotation));
        b.writtenPosition = position;
        b.writtenRotation = rotation;
    } else if (hasMove || !SamePose(position, rotation, b.writtenPosition, b.writtenRotation)) {
        // Teleport, keeping the velocity.
        body.setCenterOfMassTransform(BodyFrame(b, position, rotation));
        body.activate(true);
        Touch(b);
        b.writtenPosition = b.previousPosition = position;
        b.writtenRotation = b.previousRotation = rotation;
    }
}

void WorldImpl::Touch(BodyRecord& b) {
    if (b.touched)
        return;
    b.touched = true;
    _touched.push_back(&b);
}

void WorldImpl::NoteAwake() {
    // Velocities before the step, for contact reports, of every body that may be awake in it; the
    // others sleep and stand still.
    const auto note = [this](BodyRecord* b) {
        if (b->awakeStep == _stepIndex || !b->inWorld)
            return;
        ++_work.bodiesVisited;
        b->awakeStep = _stepIndex;
        b->velocityBeforeStep = FromBt(b->body->getLinearVelocity());
    };
    for (BodyRecord* b : _awake)
        note(b);
    _stepTouched.clear();
    for (BodyRecord* b : _touched) {
        note(b);
        b->touched = false;
        _stepTouched.push_back(b);
    }
    _touched.clear();
    for (BodyRecord* b : _kinematic)
        note(b);
}

void WorldImpl::Step(float seconds) {
    SyncFromTransforms(true);
    ++_stepIndex;
    NoteAwake();
    _moved.clear();
    _woken.clear();
    _world->stepSimulation(seconds, 0);
    // Sleeping bodies that woke reported themselves (into _woken); the others that may have moved
    // are known. The awake ones go first, in the order of the last step.
    const auto check = [this](BodyRecord* b) {
        if (b->inWorld && !b->kinematic && b->body->isActive())
            BodyMoved(*b);
    };
    for (BodyRecord* b : _awake)
        check(b);
    for (BodyRecord* b : _stepTouched)
        check(b);
    for (BodyRecord* b : _woken)
        BodyMoved(*b);
    const bool anyAwake = !_awake.empty() || !_moved.empty() || !_kinematic.empty();
    WriteBack();
    if (anyAwake || _contactsDirty) {
        _work.manifoldsRead +=
            static_cast<std::uint64_t>(_contacts.Collect(*_dispatcher, *this, _contactsDirty));
        _contactsDirty = false;
    }
    _contacts.Deliver();
}

void WorldImpl::WritePose(BodyRecord& b, const Vector3& position, const Quaternion& rotation) {
    Transform& t = *b.transform;
    const Transform* parent = t.Parent();
    if (!parent) {
        t.SetLocalPositionAndRotation(position, rotation);
    } else {
        const Vector3& scale = b.parentScale;
        if (std::abs(scale.x - scale.y) + std::abs(scale.y - scale.z) < 1e-6f * std::abs(scale.x)) {
            // Under a uniformly scaled parent the local pose needs no matrix inverse. A parent body
            // written in this step gives its pose as written, without recomputing its transform.
            const BodyRecord* above = b.parentBody;
            const bool written =
                above && above->movedStep == _stepIndex && above->version == parent->Version();
            const Vector3 parentPosition = written ? above->writtenPosition : parent->Position();
            // Both rotations are unit quaternions: the conjugate is the inverse.
            const Quaternion inverse = glm::conjugate(written ? above->writtenRotation : parent->Rotation());
            Vector3 local = inverse * (position - parentPosition);
            if (scale.x != 1.0f)
                local /= scale.x;
            t.SetLocalPositionAndRotation(local, inverse * rotation);
        } else {
            t.SetPositionAndRotation(position, rotation);
        }
    }
    b.writtenPosition = position;
    b.writtenRotation = rotation;
    b.version = t.Version();
}

void WorldImpl::WriteMoved(BodyRecord& b) {
    ++_work.bodiesVisited;
    b.previousPosition = b.writtenPosition;
    b.previousRotation = b.writtenRotation;
    const Rigidbody& rb = *b.rigidbody;
    btRigidBody& body = *b.body;
    Vector3 position;
    Quaternion rotation;
    BodyPose(b, position, rotation);
    if (!IsFinite(position) || !IsFinite(rotation)) {
        Log::Error(Describe(rb, "Rigidbody") +
                   ": the step gave a pose that is not finite; the body is put back at rest");
        body.setCenterOfMassTransform(BodyFrame(b, b.writtenPosition, b.writtenRotation));
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        return;
    }
    WritePose(b, position, rotation);
}

void WorldImpl::WriteBack() {
    // Only what Bullet moved (and kinematic bodies given a move), parents first: writing a parent
    // carries its children, whose own poses are written after.
    for (BodyRecord* b : _kinematic)
        if (b->writeAfterStep && b->inWorld) {
            b->writeAfterStep = false;
            _moved.push_back(b);
        }
    // Mostly in order already: the awake bodies come first, as sorted in the last step.
    const auto parentsFirst = [](const BodyRecord* x, const BodyRecord* y) { return x->order < y->order; };
    if (!std::is_sorted(_moved.begin(), _moved.end(), parentsFirst))
        std::sort(_moved.begin(), _moved.end(), parentsFirst);
    for (BodyRecord* b : _moved)
        b->awakeStep = b->movedStep = _stepIndex;
    Project();
    bool pollNext = false;
    for (BodyRecord* record : _moved) {
        BodyRecord& b = *record;
        if (!b.inWorld)
            continue;
        WriteMoved(b);
        pollNext = pollNext || b.attachedTriggers > 0;
        for (BodyRecord* below : b.below) {
            if (below->movedStep == _stepIndex || !below->inWorld ||
                below->transform->Version() == below->version)
                continue;
            if (below->kinematic) {
                pollNext = true;  // it follows its carried transform in the next step
                continue;
            }
            // Asleep, carried along by this write: back to its own pose.
            ++_work.bodiesVisited;
            WritePose(*below, below->writtenPosition, below->writtenRotation);
        }
    }
    // Bodies that fell asleep in this step rest from now on, and are watched for waking.
    for (BodyRecord* b : _awake)
        if (b->movedStep != _stepIndex && b->inWorld && !b->kinematic) {
            ++_work.bodiesVisited;
            b->velocityBeforeStep = FromBt(b->body->getLinearVelocity());
            Watch(*b, true);
        }
    _awake.clear();
    for (BodyRecord* b : _moved)
        if (!b->kinematic) {
            _awake.push_back(b);
            Watch(*b, false);
        }
    // Triggers that move with a body, and kinematic bodies carried by one, follow through a full
    // sync; otherwise every transform the step changed was written here and is mirrored already.
    if (!pollNext && _seenStamp != 0)
        _seenStamp = ChangeStamp::Current();
}

void WorldImpl::Interpolate(float alpha) {
    EnsureOrder();  // bodies may have joined since the step
    // Every frame: a world without interpolated bodies is not walked.
    if (!_interpolationKnown) {
        _interpolationKnown = true;
        _anyInterpolated = false;
        for (const BodyRecord* b : _bodiesByDepth)
            _anyInterpolated =
                _anyInterpolated || (!b->rigidbody->_isKinematic &&
                                     b->rigidbody->_interpolation == RigidbodyInterpolation::Interpolate);
    }
    if (!_anyInterpolated)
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
            // A body the last step did not move rests where it was written.
            const bool moved = b.movedStep == _stepIndex;
            const Vector3& from = moved ? b.previousPosition : b.writtenPosition;
            const Quaternion& turn = moved ? b.previousRotation : b.writtenRotation;
            t.SetPositionAndRotation(glm::mix(from, b.writtenPosition, alpha),
                                     Quat::SlerpUnclamped(turn, b.writtenRotation, alpha));
            b.version = t.Version();
        } else if (t.Version() != b.versionBeforeInterpolation) {
            // Carried along by an interpolated parent: back to its own pose.
            WritePose(b, b.writtenPosition, b.writtenRotation);
        }
    }
}

}  // namespace daub::detail
