/*
 * Mirrors the game's colliders, rigidbodies and joints as records and brings Bullet's world into
 * line with them. Adding a component only queues its record and sets _structureDirty; Flush then
 * gives colliders an owning body or an object of their own, rebuilds dirty bodies, lets what is
 * new enter Bullet together and builds the joints last. Removal acts at once and must clear the
 * lists that point to a record before the record is destroyed. Component and record point at each
 * other, and a null _record means the component is not in the world.
 */
#include "platform/physics/BulletWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/math/Math.h"
#include "platform/physics/BulletSettings.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Checks.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace daub::detail {

namespace {

// The user pointer is stored as a WorldEntry pointer, so it must be read back as one before any
// cast to a record type. It is null for an object that has no record.
const WorldEntry* EntryOf(const btBroadphaseProxy* proxy) {
    return static_cast<const WorldEntry*>(
        static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
}

int Depth(const Transform& t) {
    int depth = 0;
    for (const Transform* p = t.Parent(); p; p = p->Parent())
        ++depth;
    return depth;
}

template <class T>
void EraseValue(std::vector<T*>& list, T* value) {
    // Keeps the order of the rest, and does nothing when the value is absent, so callers need not
    // know which lists hold it.
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

// Removes the record at its slot by moving the last one there.
template <class T, class Owner>
void EraseSlot(std::vector<Owner>& list, T& record) {
    // The slot is copied first because the move below destroys `record` when it is not the last.
    // With three records, erasing slot 0 moves the one from slot 2 there and renumbers it. The
    // caller must not use the record afterwards.
    const std::size_t slot = record.slot;
    if (slot + 1 != list.size()) {
        list[slot] = std::move(list.back());
        list[slot]->slot = slot;
    }
    list.pop_back();
}

}  // namespace

// Layers, static-against-static and trigger rules, decided once when Bullet pairs two objects.
class PairFilter final : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        // Both sides must accept each other; one layer mask that says no is enough to refuse the
        // pair.
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const WorldEntry* a = EntryOf(p0);
        const WorldEntry* b = EntryOf(p1);
        if (!a || !b)
            return false;
        // A trigger pairs only with a body, and not with the body it is attached to. Two triggers,
        // or a trigger and a static collider, make no pair.
        if (a->kind == EntryKind::Trigger || b->kind == EntryKind::Trigger) {
            if (a->kind == b->kind)
                return false;
            const auto* trigger = static_cast<const ColliderRecord*>(a->kind == EntryKind::Trigger ? a : b);
            const WorldEntry* other = a->kind == EntryKind::Trigger ? b : a;
            return other->kind == EntryKind::Body && trigger->owner != other;
        }
        const auto* oa = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* ob = static_cast<const btCollisionObject*>(p1->m_clientObject);
        // Kinematic and static objects never push each other: no pair, no contacts.
        return !(oa->isStaticOrKinematicObject() && ob->isStaticOrKinematicObject());
    }
};

ColliderRecord::ColliderRecord(Collider& c)
    : WorldEntry(EntryKind::Static), collider(&c), id(c.InstanceId()) {}

WorldImpl::WorldImpl(Engine& engine)
    : _engine(engine),
      _configuration(std::make_unique<btDefaultCollisionConfiguration>()),
      _dispatcher(std::make_unique<btCollisionDispatcher>(_configuration.get())),
      _broadphase(std::make_unique<btDbvtBroadphase>()),
      _solver(std::make_unique<btSequentialImpulseConstraintSolver>()),
      _world(std::make_unique<btDiscreteDynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(),
                                                       _configuration.get())),
      _filter(std::make_unique<PairFilter>()) {
    // Every layer collides with every other until told otherwise.
    _layerCollides.fill(~0u);
    ConfigureWorld(*_dispatcher, *_world);
    _world->setGravity(ToBt(_gravity));
    // Static objects' boxes are refreshed when they move, not every step.
    _world->setForceUpdateAllAabbs(false);
    _broadphase->getOverlappingPairCache()->setOverlapFilterCallback(_filter.get());
    _queryObject.setCollisionShape(&_querySphere);
}

// Joints leave first because their constraints refer to the bodies, and objects leave Bullet's
// world before the records that own them are freed.
WorldImpl::~WorldImpl() {
    // Components that outlive the world find no record.
    for (auto& j : _joints) {
        if (j->constraint)
            _world->removeConstraint(j->constraint.get());
        j->joint->_record = nullptr;
    }
    for (auto& b : _bodies) {
        if (b->inWorld)
            _world->removeRigidBody(b->body.get());
        b->rigidbody->_record = nullptr;
    }
    for (auto& c : _colliders) {
        if (c->object)
            _world->removeCollisionObject(c->object.get());
        c->collider->_record = nullptr;
    }
    _joints.clear();
    _projectedJoints = 0;
    _bodies.clear();
    _colliders.clear();
}

float WorldImpl::StepSeconds() const {
    return _engine.GetClock().fixedDeltaTime;
}

ColliderRecord* WorldImpl::RecordOf(const Collider& collider) {
    return collider._record.Get();
}
BodyRecord* WorldImpl::RecordOf(const Rigidbody& rigidbody) {
    return rigidbody._record.Get();
}

// Finds the collider behind a Bullet hit. A static or trigger object has just one, while a
// compound body needs the child index, which must match the position in b.colliders. Null means no
// single collider can be named: no record, an index out of range, or a body without a compound
// that does not have exactly one collider.
Collider* WorldImpl::ColliderOf(const btCollisionObject* object, int index) {
    const auto* entry = static_cast<const WorldEntry*>(object->getUserPointer());
    if (!entry)
        return nullptr;
    if (entry->kind != EntryKind::Body)
        return static_cast<const ColliderRecord*>(entry)->collider;
    const auto& b = static_cast<const BodyRecord&>(*entry);
    if (!b.compound)
        return b.colliders.size() == 1 ? b.colliders[0]->collider : nullptr;
    if (index < 0 || index >= static_cast<int>(b.colliders.size()))
        return nullptr;
    return b.colliders[static_cast<std::size_t>(index)]->collider;
}

bool WorldImpl::Reportable(const Collider& collider, std::uint32_t layerMask) const {
    if (!queriesHitTriggers && collider.IsTrigger())
        return false;
    // The test for all layers comes first and spares the lookup of the object's layer.
    return layerMask == Physics::AllLayers ||
           LayerMask::Contains(layerMask, collider.GetGameObject().Layer());
}

// ---- joining and leaving ----

void WorldImpl::MarkPending(ColliderRecord& c) {
    _structureDirty = true;
    // The flag keeps a record in the queue once, however often it changes before the flush.
    if (c.pending)
        return;
    c.pending = true;
    _pendingColliders.push_back(&c);
}

void WorldImpl::MarkDirty(BodyRecord& b) {
    _structureDirty = true;
    if (b.dirty)
        return;
    b.dirty = true;
    _dirtyBodies.push_back(&b);
}

void WorldImpl::AddCollider(Collider& collider) {
    // Adding twice is harmless: the existing record stays.
    if (collider._record)
        return;
    auto record = std::make_unique<ColliderRecord>(collider);
    record->slot = _colliders.size();
    record->layer = collider.GetGameObject().Layer();
    record->parent = collider.GetTransform().Parent();
    collider._record = record.get();
    MarkPending(*record);
    _colliders.push_back(std::move(record));
}

void WorldImpl::RemoveCollider(Collider& collider) {
    ColliderRecord* c = collider._record.Get();
    if (!c)
        return;
    // Unplace still needs the record and its owner, so it runs first; the record is destroyed by
    // EraseSlot at the very end.
    Unplace(*c);
    _contacts.Forget(collider);
    if (c->pending)
        EraseValue(_pendingColliders, c);
    collider._record = nullptr;
    EraseSlot(_colliders, *c);
}

void WorldImpl::ColliderChanged(Collider& collider) {
    if (ColliderRecord* c = collider._record.Get()) {
        // The old shape stays in use until Flush resolves the collider, so several changes in a
        // row cost one rebuild.
        c->shapeDirty = true;
        MarkPending(*c);
    }
}

void WorldImpl::AddBody(Rigidbody& rigidbody) {
    if (rigidbody._record)
        return;
    auto record = _bodyPool.Make(rigidbody);
    BodyRecord& b = *record;
    b.slot = _bodies.size();
    const Transform& t = rigidbody.GetTransform();
    b.transform = &rigidbody.GetTransform();
    b.kinematic = rigidbody._isKinematic;
    b.parent = t.Parent();
    b.depth = Depth(t);
    b.layer = rigidbody.GetGameObject().Layer();
    rigidbody._record = record.get();
    _bodies.push_back(std::move(record));
    _bodiesByDepth.push_back(&b);
    _orderDirty = true;
    InterpolationChanged();
    MarkDirty(b);
    // Colliders below may have belonged to a body further up, or been static.
    _scratchColliders.clear();
    rigidbody.GetGameObject().GetComponentsInChildren(_scratchColliders);
    // Each one is resolved again, and FindOwner then settles whether this body is now its nearest.
    for (Collider* collider : _scratchColliders)
        if (ColliderRecord* c = collider->_record.Get())
            MarkPending(*c);
    // Joints that already have their first body are left alone. Of the others, those on this
    // object or connected to this body get another try, since the body they lacked may be this
    // one.
    for (auto& j : _joints) {
        if (j->a || j->pending)
            continue;
        if (&j->joint->GetGameObject() == &rigidbody.GetGameObject() ||
            j->joint->ConnectedBody() == &rigidbody) {
            j->pending = true;
            j->refused = false;
            _pendingJoints.push_back(j.get());
            _structureDirty = true;
        }
    }
}

void WorldImpl::RemoveBody(Rigidbody& rigidbody) {
    BodyRecord* b = rigidbody._record.Get();
    if (!b)
        return;
    // The constraints point to the Bullet body, so they go before it does. The joints are queued
    // again rather than dropped.
    ForgetBodyJoints(*b);
    RemoveFromWorld(*b);
    // These are reset by hand because Unplace would erase from b->colliders during the loop and
    // mark the departing body dirty.
    for (ColliderRecord* c : b->colliders) {
        c->placed = false;
        c->owner = nullptr;
        MarkPending(*c);
    }
    b->colliders.clear();
    // Triggers attached to the body are not in b->colliders, so they are found by their owner.
    for (auto& c : _colliders)
        if (c->owner == b) {
            Unplace(*c);
            MarkPending(*c);
        }
    if (b->dirty)
        EraseValue(_dirtyBodies, b);
    // Any list that kept the pointer would dangle once EraseSlot frees the record.
    EraseValue(_bodiesByDepth, b);
    EraseValue(_awake, b);
    EraseValue(_touched, b);
    EraseValue(_stepTouched, b);
    EraseValue(_moved, b);
    EraseValue(_woken, b);
    EraseValue(_kinematic, b);
    InterpolationChanged();
    _orderDirty = true;
    _structureDirty = true;
    rigidbody._record = nullptr;
    EraseSlot(_bodies, *b);
}

void WorldImpl::AddJoint(CharacterJoint& joint) {
    if (joint._record)
        return;
    // No constraint is made here; the joint waits in the queue for Flush, by when its bodies can
    // have been added in any order.
    auto record = std::make_unique<JointRecord>(joint);
    record->projection = joint._enableProjection;
    _projectedJoints += record->projection ? 1 : 0;
    record->projectionDistance = joint._projectionDistance;
    record->slot = _joints.size();
    record->pending = true;
    joint._record = record.get();
    _pendingJoints.push_back(record.get());
    _joints.push_back(std::move(record));
    _structureDirty = true;
}

void WorldImpl::RemoveJoint(CharacterJoint& joint) {
    JointRecord* j = joint._record.Get();
    if (!j)
        return;
    Detach(*j);
    if (j->pending)
        EraseValue(_pendingJoints, j);
    _projectedJoints -= j->projection ? 1 : 0;
    joint._record = nullptr;
    EraseSlot(_joints, *j);
}

void WorldImpl::SetJointProjection(JointRecord& j, bool projection) {
    // Adds the difference, so _projectedJoints stays an exact count: off to on adds 1, on to off
    // takes 1, and no change adds 0.
    _projectedJoints += (projection ? 1 : 0) - (j.projection ? 1 : 0);
    j.projection = projection;
}

void WorldImpl::JointChanged(CharacterJoint& joint) {
    JointRecord* j = joint._record.Get();
    if (!j)
        return;
    // The constraint is taken apart at once and built anew from the joint's current values at the
    // next flush.
    Detach(*j);
    j->refused = false;
    if (!j->pending) {
        j->pending = true;
        _pendingJoints.push_back(j);
    }
    _structureDirty = true;
}

void WorldImpl::Detach(JointRecord& j) {
    // Bullet must let go of the constraint before it is freed. A joint that was never built has
    // neither constraint nor bodies, and passes through unchanged.
    if (j.constraint)
        _world->removeConstraint(j.constraint.get());
    j.constraint.reset();
    if (j.a)
        EraseValue(j.a->joints, &j);
    if (j.b)
        EraseValue(j.b->joints, &j);
    j.a = j.b = nullptr;
}

void WorldImpl::ForgetBodyJoints(BodyRecord& b) {
    // A copy, because Detach erases from b.joints while this loop runs.
    const auto joints = b.joints;
    for (JointRecord* j : joints) {
        Detach(*j);
        if (!j->pending) {
            j->pending = true;
            _pendingJoints.push_back(j);
        }
    }
    _structureDirty = true;
}

// The nearest Rigidbody wins, starting at the collider's own object. One without a record is
// passed over, so the search goes on to the parents.
BodyRecord* WorldImpl::FindOwner(const Collider& collider) const {
    for (const Transform* t = &collider.GetTransform(); t; t = t->Parent())
        if (const Rigidbody* rb = t->GetGameObject().GetComponent<Rigidbody>(); rb && rb->_record)
            return rb->_record.Get();
    return nullptr;
}

// ---- the queue ----

void WorldImpl::Join(WorldEntry& entry, btCollisionObject& object) {
    // Outside a flush the object enters Bullet directly. During one it only queues, so that
    // JoinWaiting can order the whole batch.
    if (!_flushing) {
        if (entry.kind == EntryKind::Body)
            _world->addRigidBody(static_cast<btRigidBody*>(&object), static_cast<int>(entry.layerBits),
                                 static_cast<int>(entry.collideMask));
        else
            _world->addCollisionObject(&object, static_cast<int>(entry.layerBits),
                                       static_cast<int>(entry.collideMask));
        return;
    }
    entry.joining = true;
    _joining.push_back(&entry);
}

void WorldImpl::Leave(WorldEntry& entry, btCollisionObject& object) {
    // An entry still waiting is unknown to Bullet, so dropping it from the queue is all there is
    // to do.
    if (entry.joining) {
        entry.joining = false;
        EraseValue(_joining, &entry);
    } else if (entry.kind == EntryKind::Body) {
        _world->removeRigidBody(static_cast<btRigidBody*>(&object));
    } else {
        _world->removeCollisionObject(&object);
    }
}

void WorldImpl::JoinWaiting() {
    // Cleared before the early return too, or later joins outside a flush would queue with nobody
    // to let them in.
    _flushing = false;
    if (_joining.empty())
        return;
    _joinBatch.clear();
    for (WorldEntry* entry : _joining) {
        entry->joining = false;
        btCollisionObject* object = entry->kind == EntryKind::Body
                                        ? static_cast<BodyRecord*>(entry)->body.get()
                                        : static_cast<ColliderRecord*>(entry)->object.get();
        // The filter bits as they are now: a layer may have changed while it waited.
        _joinBatch.push_back({object, entry->kind == EntryKind::Body, static_cast<int>(entry->layerBits),
                              static_cast<int>(entry->collideMask)});
    }
    _joining.clear();
    JoinInOrder(*_world, _joinBatch);
}

// The order of the stages matters: resolving colliders decides what each body is made of,
// rebuilding makes the bodies, and joints need the bodies they connect. Filters come last so that
// they reach the objects that have just joined.
void WorldImpl::Flush() {
    if (!_structureDirty)
        return;
    // What joins in this flush enters Bullet's world together, once all of it is made.
    _flushing = true;
    // Resolving may queue more (an owner that was dirty); loop by index.
    for (std::size_t i = 0; i < _pendingColliders.size(); ++i) {
        ColliderRecord& c = *_pendingColliders[i];
        c.pending = false;
        Resolve(c);
    }
    _pendingColliders.clear();
    for (std::size_t i = 0; i < _dirtyBodies.size(); ++i)
        Rebuild(*_dirtyBodies[i]);
    _dirtyBodies.clear();
    JoinWaiting();
    const auto joints = std::move(_pendingJoints);
    _pendingJoints.clear();
    for (JointRecord* j : joints) {
        j->pending = false;
        BuildJoint(*j);
    }
    if (_filtersDirty) {
        _filtersDirty = false;
        for (auto& b : _bodies)
            if (b->inWorld)
                UpdateFilter(*b, *b->body);
        for (auto& c : _colliders)
            if (c->object)
                UpdateFilter(*c, *c->object);
    }
    // The parents-first order is left to the step (EnsureOrder): a load that flushes once per body
    // it adds would sort every body of the world again each time.
    _structureDirty = false;
}

// Puts parents before children and rebuilds the links between bodies. The sort is stable, so
// bodies of equal depth keep their relative order. All `below` lists are cleared before the second
// loop, which fills those of other bodies as it goes.
void WorldImpl::SortBodies() {
    _orderDirty = false;
    std::stable_sort(_bodiesByDepth.begin(), _bodiesByDepth.end(),
                     [](const BodyRecord* x, const BodyRecord* y) { return x->depth < y->depth; });
    for (std::size_t i = 0; i < _bodiesByDepth.size(); ++i) {
        _bodiesByDepth[i]->order = static_cast<std::uint32_t>(i);
        _bodiesByDepth[i]->below.clear();
    }
    for (BodyRecord* b : _bodiesByDepth) {
        const Transform* parent = b->rigidbody->GetTransform().Parent();
        b->parentBody = nullptr;
        b->parentScale = parent ? parent->LossyScale() : Vector3(1.0f);
        // A body is listed under every body above it, but parentBody is set only when the direct
        // parent has one. With body A, a plain object under it and body B under that, B is in A's
        // `below` while its parentBody stays null.
        for (const Transform* t = parent; t; t = t->Parent())
            if (const Rigidbody* rb = t->GetGameObject().GetComponent<Rigidbody>(); rb && rb->_record) {
                rb->_record.Get()->below.push_back(b);
                if (t == parent)
                    b->parentBody = rb->_record.Get();
            }
    }
}

// Decides where a queued collider belongs and moves it only when that differs from where it is. A
// collider that is refused stays unplaced with no shape, so the next time it is queued it is tried
// again.
void WorldImpl::Resolve(ColliderRecord& c) {
    Collider& collider = *c.collider;
    BodyRecord* owner = FindOwner(collider);
    if (collider.Shape() == ColliderShape::Mesh && owner && !collider.IsTrigger()) {
        Log::Error(collider.Describe() + ": triangle meshes are static only; it is under the Rigidbody of '" +
                   owner->rigidbody->Name() + "' and stays out of the physics world");
        Unplace(c);
        c.shapeDirty = false;
        c.shape = ShapeData{};
        return;
    }
    // Bullet's objects point to the old shape, so the collider leaves them before the shape is
    // replaced.
    if (c.shapeDirty || !c.shape.shape) {
        Unplace(c);
        c.shapeDirty = false;
        std::string error;
        c.shape = BuildShape(collider, error);
        if (!c.shape.shape) {
            Log::Error(collider.Describe() + ": " + error + "; it stays out of the physics world");
            return;
        }
    }
    const bool trigger = collider.IsTrigger();
    // A trigger under a body remains a Trigger with its own object, since it must not become part
    // of the body's solid shape.
    const EntryKind kind =
        owner && !trigger ? EntryKind::Body : (trigger ? EntryKind::Trigger : EntryKind::Static);
    // A collider that is part of a body has no object of its own and the other kinds do, so having
    // one tells the two apart.
    const bool same =
        c.placed && c.owner == owner && (kind == EntryKind::Body ? !c.object : (c.object && c.kind == kind));
    if (same) {
        // Its place within the body (or the world) may have changed with a new parent.
        if (kind == EntryKind::Body)
            MarkDirty(*owner);
        else
            c.version = 0;
        return;
    }
    Unplace(c);
    Place(c, owner);
}

// The shape's centre is already scaled, so only rotation and position are applied here. Scaling
// again would put a centre of 1 under scale 2 at 4 instead of 2.
btTransform WorldImpl::ColliderFrame(const ColliderRecord& c) const {
    const Transform& t = c.collider->GetTransform();
    const Quaternion rotation = t.Rotation();
    return ToBt(t.Position() + rotation * c.shape.centre, rotation);
}

void WorldImpl::ComputeBits(ColliderRecord& c) {
    c.layerBits = LayerMask::Of(c.layer);
    c.collideMask = _layerCollides[static_cast<std::size_t>(c.layer)];
}

// A body has one broadphase entry for all its colliders, so it takes the union of their layers and
// masks. With colliders on layers 3 and 5 it can therefore pair with what only one of them
// collides with.
void WorldImpl::ComputeBits(BodyRecord& b) {
    std::uint32_t bits = 0;
    std::uint32_t mask = 0;
    for (const ColliderRecord* c : b.colliders) {
        bits |= LayerMask::Of(c->layer);
        mask |= _layerCollides[static_cast<std::size_t>(c->layer)];
    }
    // Without colliders the body's own layer stands in; zero bits would fail the pair filter
    // against everything.
    if (!bits) {
        bits = LayerMask::Of(b.layer);
        mask = _layerCollides[static_cast<std::size_t>(b.layer)];
    }
    b.layerBits = bits;
    b.collideMask = mask;
}

void WorldImpl::UpdateFilter(WorldEntry& entry, btCollisionObject& object) {
    if (entry.kind == EntryKind::Body)
        ComputeBits(static_cast<BodyRecord&>(entry));
    else
        ComputeBits(static_cast<ColliderRecord&>(entry));
    // An object still waiting to join has no proxy yet; the bits just computed are used when it
    // enters.
    btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    if (!proxy)
        return;
    _contactsDirty = true;
    proxy->m_collisionFilterGroup = static_cast<int>(entry.layerBits);
    proxy->m_collisionFilterMask = static_cast<int>(entry.collideMask);
    // Drops the old pairs; the filter decides the new ones.
    _world->refreshBroadphaseProxy(&object);
}

// Puts an unplaced collider where Resolve decided. A solid collider under a body only joins that
// body's list and waits for the rebuild; a trigger or static collider gets a Bullet object now.
// The shape must already be built.
void WorldImpl::Place(ColliderRecord& c, BodyRecord* owner) {
    Collider& collider = *c.collider;
    c.placed = true;
    c.owner = owner;
    c.layer = collider.GetGameObject().Layer();
    c.version = collider.GetTransform().Version();
    if (owner && !collider.IsTrigger()) {
        c.kind = EntryKind::Body;
        owner->colliders.push_back(&c);
        MarkDirty(*owner);
        return;
    }
    c.kind = collider.IsTrigger() ? EntryKind::Trigger : EntryKind::Static;
    if (owner)
        ++owner->attachedTriggers;
    _contactsDirty = true;
    c.object = std::make_unique<btCollisionObject>();
    btCollisionObject& object = *c.object;
    // The object only borrows the shape, which the record owns.
    object.setCollisionShape(c.shape.shape.get());
    object.setWorldTransform(ColliderFrame(c));
    object.setFriction(kFriction);
    object.setUserPointer(static_cast<WorldEntry*>(&c));
    if (collider.IsTrigger())
        object.setCollisionFlags(object.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // Must come before Join, which passes these bits to Bullet when it adds the object directly.
    ComputeBits(c);
    // Like Bullet's own static bodies: not stepped, touched only when moved.
    object.setActivationState(ISLAND_SLEEPING);
    Join(c, object);
}

// Undoes Place in either form and leaves the record without an owner but with its shape. Calling
// it on an unplaced collider does nothing, so callers need not check.
void WorldImpl::Unplace(ColliderRecord& c) {
    if (!c.placed)
        return;
    c.placed = false;
    if (c.object) {
        // Runs while the object still exists and has its place; the next lines take it out and
        // free it.
        WakeAround(*c.object);
        Leave(c, *c.object);
        c.object.reset();
        if (c.owner)
            --c.owner->attachedTriggers;
        _contactsDirty = true;
    } else if (c.owner) {
        // The body leaves Bullet's world before its collider list changes, and is marked dirty so
        // that the next flush rebuilds it from the colliders that remain.
        RemoveFromWorld(*c.owner);
        EraseValue(c.owner->colliders, &c);
        MarkDirty(*c.owner);
    }
    c.owner = nullptr;
}

}  // namespace daub::detail
