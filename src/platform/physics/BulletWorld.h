#pragma once
// Private to the physics folder: the Bullet world behind PhysicsWorld and the records that tie
// colliders, bodies and joints to their Bullet objects. Components hold a pointer to their record;
// the world owns the records. Joins, leaves and shape changes are queued and carried out by
// Flush, which every step and every query runs first; the parents-first order of the bodies is
// brought up to date only where it is read (EnsureOrder: the step, the interpolation).
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/BulletMath.h"
#include "platform/physics/BulletSettings.h"
#include "platform/physics/BulletShapes.h"
#include "platform/physics/Contacts.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Pool.h"

namespace daub {

class CharacterJoint;
class Collider;
class Engine;
class Rigidbody;
class Transform;

namespace detail {

struct BodyRecord;
struct JointRecord;

// The friction of every collider: there are no physics materials.
inline constexpr float kFriction = 0.6f;

enum class EntryKind : std::uint8_t { Body, Static, Trigger };

// What the user pointer of every collision object in the world points at.
struct WorldEntry {
    explicit WorldEntry(EntryKind k) : kind(k) {}
    EntryKind kind;
    std::uint32_t layerBits = 1;
    std::uint32_t collideMask = ~0u;
    bool joining = false;  // its object waits in the flush's batch to enter Bullet's world
};

// `kind` is Body while the collider is a part of its owner's shape (it has no object of its own).
struct ColliderRecord final : WorldEntry {
    explicit ColliderRecord(Collider& c);
    Collider* collider;
    // The collider's instance id, which orders contact pairs: read here, the contacts need not
    // visit the component of every manifold's colliders.
    std::uint64_t id;
    std::size_t slot = 0;
    // The body this collider is part of, or (for a trigger) the body it moves with.
    BodyRecord* owner = nullptr;
    ShapeData shape;
    // Own collision object of a static collider or a trigger.
    std::unique_ptr<btCollisionObject> object;
    // Place relative to the owner's transform, to notice game code moving a child collider.
    Vector3 relativePosition{0.0f};
    Quaternion relativeRotation{1.0f, 0.0f, 0.0f, 0.0f};
    const Transform* parent = nullptr;
    std::uint64_t version = 0;
    int layer = 0;
    bool pending = false;
    bool shapeDirty = true;
    bool placed = false;
};

// Also the motion state of the body while it sleeps: Bullet tells it after a step in which the
// body woke up, which is how the world learns of it without looking at bodies that sleep. Awake
// bodies go without (Bullet would compute an interpolated frame for each, every step).
struct alignas(64) BodyRecord final : WorldEntry, btMotionState {
    explicit BodyRecord(Rigidbody& r) : WorldEntry(EntryKind::Body), rigidbody(&r) {}
    void getWorldTransform(btTransform& frame) const override { frame = body->getWorldTransform(); }
    void setWorldTransform(const btTransform&) override;

    // What a step reads or writes for each body that was awake comes first, together, in the
    // record's first five cache lines: a world of hundreds of bodies does not stay in cache
    // between steps, and the write-back would otherwise miss on every line of every record.
    // Whether the shape is a compound (mirrors `compound`, set with the shape): the contacts read
    // it, the id and the collider below, and the awake step beside the entry, in one line.
    bool compoundShape = false;
    Pool<btRigidBody>::Ptr body;
    // The component's transform (fixed for its life): the write-back's target.
    Transform* transform = nullptr;
    // The one collider of a plain shape (null for none or a compound) and its instance id.
    Collider* single = nullptr;
    std::uint64_t singleId = 0;
    // Steps (of the world's count) in which the body was last awake and last moved.
    std::uint64_t awakeStep = 0;
    std::uint64_t movedStep = 0;
    std::uint64_t version = 0;
    // The body of the transform's parent, if it has one, and the parent's scale.
    BodyRecord* parentBody = nullptr;
    std::uint32_t order = 0;   // index in the world's parents-first list
    int attachedTriggers = 0;  // triggers that move with this body
    bool kinematic = false;    // mirrored by ApplyMotionType
    bool inWorld = false;
    bool watching = false;  // the motion state is set: Bullet reports a wake-up
    bool touched = false;   // game code changed it since the last step
    bool writeAfterStep = false;
    // Bullet's body frame is the transform's frame moved by `com` (in the transform's rotated frame).
    Vector3 com{0.0f};
    Vector3 parentScale{1.0f};
    Vector3 velocityBeforeStep{0.0f};
    // Pose last written to (or taken from) the transform, and the one before, for interpolation.
    Vector3 writtenPosition{0.0f};
    Quaternion writtenRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 previousPosition{0.0f};
    Quaternion previousRotation{1.0f, 0.0f, 0.0f, 0.0f};
    // Bodies further down the hierarchy: a write of this body's pose carries them along.
    std::vector<BodyRecord*> below;
    std::vector<JointRecord*> joints;
    // Compound children in child-index order (one entry and no compound for a plain shape): the
    // contacts read them for every manifold.
    std::vector<ColliderRecord*> colliders;
    std::unique_ptr<btCompoundShape> compound;

    Rigidbody* rigidbody;
    WorldImpl* world = nullptr;
    std::size_t slot = 0;
    std::unique_ptr<btEmptyShape> empty;
    int depth = 0;
    int layer = 0;
    const Transform* parent = nullptr;
    Vector3 movePosition{0.0f};
    Quaternion moveRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool hasMovePosition = false;
    bool hasMoveRotation = false;
    std::uint64_t versionBeforeInterpolation = 0;
    bool dirty = false;
};

struct JointRecord {
    explicit JointRecord(CharacterJoint& j) : joint(&j) {}
    CharacterJoint* joint;
    std::size_t slot = 0;
    BodyRecord* a = nullptr;
    BodyRecord* b = nullptr;
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
    // The joint's projection settings, mirrored by its setters: the step checks every moved body's
    // joints, and reading them here spares a visit to each component.
    bool projection = false;
    float projectionDistance = 0.1f;
    // The constraint's pivots in each body's frame, fixed while it lives: projection reads them
    // here, beside the settings, instead of in the constraint.
    btVector3 pivotA{0, 0, 0};
    btVector3 pivotB{0, 0, 0};
    bool pending = false;
    bool refused = false;  // the error was logged; quiet until something changes
};

class PairFilter;

class WorldImpl {
public:
    explicit WorldImpl(Engine& engine);
    ~WorldImpl();
    WorldImpl(const WorldImpl&) = delete;
    WorldImpl& operator=(const WorldImpl&) = delete;

    Engine& GetEngine() const { return _engine; }
    const StepWork& Work() const { return _work; }
    btDiscreteDynamicsWorld& World() { return *_world; }
    // A made joint's twist, swing 2 and swing 1 in degrees (CharacterJoint::CurrentAngles).
    Vector3 JointAngles(const JointRecord& j) const;
    float StepSeconds() const;

    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void ColliderChanged(Collider& collider);
    void AddBody(Rigidbody& rigidbody);
    void RemoveBody(Rigidbody& rigidbody);
    void AddJoint(CharacterJoint& joint);
    void RemoveJoint(CharacterJoint& joint);
    void SetJointProjection(JointRecord& j, bool projection);
    void JointChanged(CharacterJoint& joint);

    // Settings of a body whose Bullet body exists.
    void ApplyMotionType(BodyRecord& b);
    void ApplyMass(BodyRecord& b);
    void ApplyGravity(BodyRecord& b);
    void ApplyDamping(BodyRecord& b);
    void ApplyDetection(BodyRecord& b);

    void Flush();
    // Game code changed the body (its velocity, forces, sleep, a move target): it is looked at in
    // the next step even if it was asleep.
    void Touch(BodyRecord& b);
    void BodyMoved(BodyRecord& b);
    // A body's interpolation (or motion type, or the set of bodies) changed: the frames look again
    // whether any body interpolates.
    void InterpolationChanged() { _interpolationKnown = false; }
    void BodyWoke(BodyRecord& b) { _woken.push_back(&b); }
    void Watch(BodyRecord& b, bool watch);
    // The pose of the body's transform that the Bullet body stands for.
    void BodyPose(const BodyRecord& b, Vector3& position, Quaternion& rotation) const;
    btTransform BodyFrame(const BodyRecord& b, const Vector3& position, const Quaternion& rotation) const;

    // WorldSync.cpp: the phases of a step.
    void SyncFromTransforms(bool beforeStep);
    void Step(float seconds);
    void Interpolate(float alpha);

    Vector3 Gravity() const { return _gravity; }
    void SetGravity(const Vector3& gravity);
    void SetLayersCollide(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const { return (_layerCollides[a] >> b) & 1u; }
    bool queriesHitTriggers = true;

    // Queries.cpp
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit* hit,
                 std::uint32_t layerMask);
    bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, float maxDistance,
                    RaycastHit& hit, std::uint32_t layerMask);
    int OverlapSphere(const Vector3& centre, float radius, std::vector<Collider*>& results,
                      std::uint32_t layerMask);

    // The collider a contact or hit names; `index` is the child index within a compound body.
    static Collider* ColliderOf(const btCollisionObject* object, int index);
    static ColliderRecord* RecordOf(const Collider& collider);
    static BodyRecord* RecordOf(const Rigidbody& rigidbody);
    // Whether the query options let a collider be reported.
    bool Reportable(const Collider& collider, std::uint32_t layerMask) const;

private:
    void MarkPending(ColliderRecord& c);
    void MarkDirty(BodyRecord& b);
    BodyRecord* FindOwner(const Collider& collider) const;
    void Resolve(ColliderRecord& c);
    void Place(ColliderRecord& c, BodyRecord* owner);
    void Unplace(ColliderRecord& c);
    void Rebuild(BodyRecord& b);
    btCollisionShape* BuildBodyShape(BodyRecord& b);
    void AddToWorld(BodyRecord& b);
    void RemoveFromWorld(BodyRecord& b);
    // Bullet's side of joining and leaving: within a flush the objects that join wait, and enter
    // together in JoinOrder when the flush has made them all (JoinWaiting); outside one they enter at once.
    void Join(WorldEntry& entry, btCollisionObject& object);
    void Leave(WorldEntry& entry, btCollisionObject& object);
    void JoinWaiting();
    // Wakes the sleeping bodies within touching distance of `object` (before it leaves or after it moved).
    void WakeAround(const btCollisionObject& object);
    void UpdateFilter(WorldEntry& entry, btCollisionObject& object);
    void ComputeBits(BodyRecord& b);
    void ComputeBits(ColliderRecord& c);
    btTransform ColliderFrame(const ColliderRecord& c) const;
    void SortBodies();
    // Before anything walks the bodies parents first or reads `order`, `below` or `parentBody`.
    void EnsureOrder() {
        if (_orderDirty)
            SortBodies();
    }
    void ForgetBodyJoints(BodyRecord& b);
    void Detach(JointRecord& j);

    // Joints.cpp
    void BuildJoint(JointRecord& j);
    void Project();

    // WorldSync.cpp
    void SyncColliders();
    void SyncBodies();
    void SyncBody(BodyRecord& b);
    void NoteAwake();

public:
    // Whether the body may have been awake in the last step (touched, awake before it, or moved).
    bool Awake(const BodyRecord& b) const { return b.awakeStep == _stepIndex; }

private:
    void WriteBack();
    void WriteMoved(BodyRecord& b);
    void WritePose(BodyRecord& b, const Vector3& position, const Quaternion& rotation);

    Engine& _engine;
    std::unique_ptr<btDefaultCollisionConfiguration> _configuration;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<btDbvtBroadphase> _broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
    std::unique_ptr<btDiscreteDynamicsWorld> _world;
    std::unique_ptr<PairFilter> _filter;
    Vector3 _gravity{0.0f, -9.81f, 0.0f};
    std::array<std::uint32_t, 32> _layerCollides;

    // Before the records made from them, which go first.
    Pool<BodyRecord> _bodyPool;
    Pool<btRigidBody> _rigidBodyPool;
    std::vector<std::unique_ptr<ColliderRecord>> _colliders;
    std::vector<Pool<BodyRecord>::Ptr> _bodies;
    std::vector<std::unique_ptr<JointRecord>> _joints;
    int _projectedJoints = 0;                 // joints with projection on: without any, a step checks none
    std::vector<BodyRecord*> _bodiesByDepth;  // parents before children: the order poses are written in
    std::vector<ColliderRecord*> _pendingColliders;
    std::vector<BodyRecord*> _dirtyBodies;
    std::vector<JointRecord*> _pendingJoints;
    std::vector<WorldEntry*> _joining;  // in the order they were made
    std::vector<JoiningObject> _joinBatch;
    bool _flushing = false;
    std::vector<Collider*> _scratchColliders;
    bool _structureDirty = false;
    bool _orderDirty = false;
    bool _filtersDirty = false;
    ContactTracker _contacts;

    // The step's work lists: bodies awake before the step (or touched since), bodies Bullet moved
    // in it, and kinematic bodies (always awake, they follow their transforms).
    std::vector<BodyRecord*> _awake;
    std::vector<BodyRecord*> _touched;
    std::vector<BodyRecord*> _stepTouched;
    std::vector<BodyRecord*> _moved;
    std::vector<BodyRecord*> _woken;
    std::vector<BodyRecord*> _kinematic;
    std::uint64_t _stepIndex = 1;
    // ChangeStamp when transforms and layers were last mirrored; 0 makes the next sync look.
    std::uint64_t _seenStamp = 0;
    bool _contactsDirty = true;
    bool _interpolationKnown = false;
    bool _anyInterpolated = false;
    StepWork _work;

    // Queries.cpp: reused between queries so that they allocate nothing.
    btSphereShape _querySphere{1.0f};
    btCollisionObject _queryObject;
    btAlignedObjectArray<const btDbvtNode*> _queryStack;
    std::vector<const btCollisionObject*> _queryCandidates;
};

}  // namespace detail
}  // namespace daub
