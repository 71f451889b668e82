/*
 * Runs the world's spatial queries through Bullet. Each one checks its input, calls Flush before
 * reading the world, and filters twice: a coarse layer test per Bullet object, then Reportable per
 * collider. Rays and sweeps hand Bullet a callback that keeps the nearest accepted hit, while the
 * sphere overlap walks the broadphase trees itself and tests each candidate shape. The query
 * sphere, query object, stack and candidate list are members reused from call to call, so two
 * queries on one world must not run at the same time.
 */
#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/math/Math.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/Checks.h"
#include "platform/physics/Collider.h"

// Ray casts, sphere casts and sphere overlaps against the world.
namespace daub::detail {

namespace {

// Rays without a limit still need an end for Bullet.
constexpr float kLongestRay = 1.0e4f;

// The layers an object's colliders are on now (game code may have changed them since the step).
std::uint32_t CurrentLayers(const btCollisionObject* object) {
    const auto* entry = static_cast<const WorldEntry*>(object->getUserPointer());
    // An object without an entry gets no layer bits and so matches no mask.
    if (!entry)
        return 0;
    if (entry->kind != EntryKind::Body)
        return LayerMask::Of(static_cast<const ColliderRecord*>(entry)->collider->GetGameObject().Layer());
    // A body answers for all its colliders at once: with colliders on layers 0 and 3 the bits are
    // 1 | 8 = 9. A mask of 8 then lets the whole body through, and the collider on layer 0 has to
    // be dropped later, child by child.
    std::uint32_t bits = 0;
    for (const ColliderRecord* c : static_cast<const BodyRecord*>(entry)->colliders)
        bits |= LayerMask::Of(c->collider->GetGameObject().Layer());
    return bits;
}

// The coarse filter, run before any shape is tested. With every layer allowed it skips the walk
// over the body's colliders.
bool ObjectMayMatch(const btBroadphaseProxy* proxy, std::uint32_t layerMask) {
    if (layerMask == Physics::AllLayers)
        return true;
    return (CurrentLayers(static_cast<const btCollisionObject*>(proxy->m_clientObject)) & layerMask) != 0;
}

// Bullet puts the child number of a compound in the triangle field, the same one that holds the
// triangle of a mesh hit. -1 stands for a hit with neither.
int ChildIndex(const btCollisionWorld::LocalShapeInfo* info) {
    return info ? info->m_triangleIndex : -1;
}

struct RayCallback final : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const WorldImpl& w, const btVector3& from, const btVector3& to, std::uint32_t mask)
        : ClosestRayResultCallback(from, to),
          world(w),
          layerMask(mask),
          filtering(mask != Physics::AllLayers || !w.queriesHitTriggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return ObjectMayMatch(proxy, layerMask); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        const int index = ChildIndex(result.m_localShapeInfo);
        if (filtering) {
            // Returning the unchanged fraction for a refused hit leaves the ray at its present
            // length, so colliders behind the refused one can still be found. Calling the base
            // class here would shorten the ray and hide them.
            Collider* c = WorldImpl::ColliderOf(result.m_collisionObject, index);
            // Children of a compound carry their own layers: skip those outside the mask.
            if (!c || !world.Reportable(*c, layerMask))
                return m_closestHitFraction;
        }
        // Bullet reports only hits nearer than the nearest so far: the last one is the nearest.
        closestIndex = index;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }
    // The collider of the nearest hit, found once rather than for every hit on the way.
    Collider* Struck() const {
        // Relies on closestIndex and m_collisionObject coming from the same hit; addSingleResult
        // sets both for each hit it accepts and neither for one it refuses.
        return m_collisionObject ? WorldImpl::ColliderOf(m_collisionObject, closestIndex) : nullptr;
    }
    const WorldImpl& world;
    std::uint32_t layerMask;
    bool filtering;
    int closestIndex = -1;
};

struct SweepCallback final : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const WorldImpl& w, const btVector3& from, const btVector3& to, std::uint32_t mask)
        : ClosestConvexResultCallback(from, to), world(w), layerMask(mask) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return ObjectMayMatch(proxy, layerMask); }
    // Works as in RayCallback, except that the collider is looked up and checked for every hit, so
    // the nearest one can be kept directly.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        Collider* c = WorldImpl::ColliderOf(result.m_hitCollisionObject, ChildIndex(result.m_localShapeInfo));
        if (!c || !world.Reportable(*c, layerMask))
            return m_closestHitFraction;
        collider = c;
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }
    const WorldImpl& world;
    std::uint32_t layerMask;
    Collider* collider = nullptr;
};

// Only overlap matters, not the points.
struct OverlapResult final : btManifoldResult {
    OverlapResult(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b)
        : btManifoldResult(a, b) {}
    // Called for each contact found, perhaps several times per pair. depth is a signed distance,
    // negative when the shapes penetrate, so 0.02 followed by -0.01 gives an overlap and bare
    // touching at 0 counts too. The base version is not called, which is why no manifold is
    // needed.
    void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override {
        overlaps = overlaps || depth <= 0;
    }
    bool overlaps = false;
};

// Only collects the objects whose tree boxes meet the query box; layers and exact shapes are
// tested after the walk.
struct Gather final : btDbvt::ICollide {
    explicit Gather(std::vector<const btCollisionObject*>& out) : found(out) {}
    using btDbvt::ICollide::Process;
    void Process(const btDbvtNode* leaf) override {
        const auto* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
        found.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    std::vector<const btCollisionObject*>& found;
};

[[gnu::noinline, gnu::cold]] void RefuseRay(const char* query, const Vector3& origin, const Vector3& direction,
                                         float maxDistance) {
    Log::Error(std::string("Physics.") + query + ": origin " + Format(origin) + ", direction " +
               Format(direction) + " or distance " + Format(maxDistance) + " is not finite; nothing is hit");
}

// Inline, with the error out of line: queries come by the hundred every step.
inline bool CheckRay(const char* query, const Vector3& origin, const Vector3& direction, float maxDistance) {
    // The distance is compared with itself to catch NaN alone: infinity has to pass, being the
    // value of Physics::Unlimited.
    if (IsFinite(origin) && IsFinite(direction) && maxDistance == maxDistance) [[likely]]
        return true;
    RefuseRay(query, origin, direction, maxDistance);
    return false;
}

}  // namespace

bool WorldImpl::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit* hit,
                        std::uint32_t layerMask) {
    if (!CheckRay("Raycast", origin, direction, maxDistance))
        return false;
    const float length = glm::length(direction);
    // A direction with no usable length cannot be normalised. It counts as a plain miss, without
    // an error, as does a distance of zero or less.
    if (length < 1e-12f || maxDistance <= 0.0f)
        return false;
    Flush();
    // An unlimited ray becomes one of 10000 units, so nothing beyond that is ever hit.
    const float distance = std::min(maxDistance, kLongestRay);
    // Dividing by the length makes distance a world measure whatever the direction's size:
    // direction (0,0,2) with distance 5 ends 5 units away. A hit at fraction 0.4 is then reported
    // at 2.
    const Vector3 to = origin + direction / length * distance;
    const btVector3 from = ToBt(origin);
    const btVector3 end = ToBt(to);
    RayCallback callback(*this, from, end, layerMask);
    _world->rayTest(from, end, callback);
    Collider* struck = callback.hasHit() ? callback.Struck() : nullptr;
    if (!struck)
        return false;
    // The caller may pass null, and on a miss the hit keeps whatever it held before.
    if (hit) {
        hit->point = FromBt(callback.m_hitPointWorld);
        hit->normal = Vec3::Normalized(FromBt(callback.m_hitNormalWorld));
        hit->distance = callback.m_closestHitFraction * distance;
        hit->collider = struck;
    }
    return true;
}

bool WorldImpl::SphereCast(const Vector3& origin, float radius, const Vector3& direction, float maxDistance,
                           RaycastHit& hit, std::uint32_t layerMask) {
    if (!CheckRay("SphereCast", origin, direction, maxDistance))
        return false;
    // The negated comparison refuses NaN as well as zero and negative radii; infinity needs the
    // second test.
    if (!(radius > 0.0f) || !std::isfinite(radius)) {
        Log::Error("Physics.SphereCast: radius " + Format(radius) +
                   " is not a positive number; nothing is hit");
        return false;
    }
    const float length = glm::length(direction);
    if (length < 1e-12f || maxDistance <= 0.0f)
        return false;
    Flush();
    const float distance = std::min(maxDistance, kLongestRay);
    const Vector3 to = origin + direction / length * distance;
    // The sphere still has the radius of the previous query, so it must be resized before the
    // sweep.
    _querySphere.setUnscaledRadius(radius);
    SweepCallback callback(*this, ToBt(origin), ToBt(to), layerMask);
    const btQuaternion identity = btQuaternion::getIdentity();
    // Both ends have the same rotation, so the sphere is only moved along the line.
    _world->convexSweepTest(&_querySphere, btTransform(identity, ToBt(origin)),
                            btTransform(identity, ToBt(to)), callback);
    if (!callback.hasHit() || !callback.collider)
        return false;
    hit.point = FromBt(callback.m_hitPointWorld);
    hit.normal = Vec3::Normalized(FromBt(callback.m_hitNormalWorld));
    // This is how far the sphere's centre travels, not how far away the hit point is. A sphere of
    // radius 0.5 sent straight at a wall 10 units away with a limit of 20 stops at a fraction of
    // about 0.475, giving a distance near 9.5.
    hit.distance = callback.m_closestHitFraction * distance;
    hit.collider = callback.collider;
    return true;
}

int WorldImpl::OverlapSphere(const Vector3& centre, float radius, std::vector<Collider*>& results,
                             std::uint32_t layerMask) {
    // Cleared before the input check, so a refused query also leaves an empty list and not the
    // last answer.
    results.clear();
    if (!IsFinite(centre) || !std::isfinite(radius) || radius < 0.0f) {
        Log::Error("Physics.OverlapSphere: centre " + Format(centre) + " or radius " + Format(radius) +
                   " is not finite and non-negative; nothing is found");
        return 0;
    }
    Flush();
    // A radius of zero is allowed and acts as a point query; the shape gets a tiny size in its
    // place.
    _querySphere.setUnscaledRadius(std::max(radius, 1e-6f));
    const btTransform at(btQuaternion::getIdentity(), ToBt(centre));
    _queryObject.setWorldTransform(at);

    // Bullet's broadphase trees give the candidates without allocating.
    _queryCandidates.clear();
    Gather gather(_queryCandidates);
    const btDbvtVolume box = btDbvtVolume::FromCR(ToBt(centre), radius);
    // Bullet keeps moving and resting proxies in separate trees, so both have to be searched.
    for (btDbvt& tree : _broadphase->m_sets)
        tree.collideTVNoStackAlloc(tree.m_root, box, _queryStack, gather);

    const btCollisionObjectWrapper sphere(nullptr, &_querySphere, &_queryObject, at, -1, -1);
    // Tests one shape against the sphere and adds its collider on overlap. The frame is passed
    // separately because a compound's child does not sit at its object's own transform.
    const auto test = [&](const btCollisionObject* object, const btCollisionShape* shape,
                          const btTransform& frame, Collider* collider) {
        if (!collider || !Reportable(*collider, layerMask))
            return;
        // The result list doubles as the record of what was found, which keeps each collider to
        // one entry and spares it a second exact test.
        if (std::find(results.begin(), results.end(), collider) != results.end())
            return;
        // Wrapped by hand, with no parent and no part or index, since the shape is tested outside
        // Bullet's own pair handling.
        const btCollisionObjectWrapper other(nullptr, shape, object, frame, -1, -1);
        btCollisionAlgorithm* algorithm =
            _dispatcher->findAlgorithm(&sphere, &other, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
        if (!algorithm)
            return;
        OverlapResult result(&sphere, &other);
        algorithm->processCollision(&sphere, &other, _world->getDispatchInfo(), &result);
        // The dispatcher supplied the memory, so the algorithm is destroyed in place and its block
        // handed back. A plain delete would be wrong, and leaving this out would use up the
        // dispatcher's pool.
        algorithm->~btCollisionAlgorithm();
        _dispatcher->freeCollisionAlgorithm(algorithm);
        if (result.overlaps)
            results.push_back(collider);
    };
    for (const btCollisionObject* object : _queryCandidates) {
        const auto* entry = static_cast<const WorldEntry*>(object->getUserPointer());
        // The tree walk applied no mask, so the coarse layer test that rays do in needsCollision
        // happens here.
        if (!entry || !(CurrentLayers(object) & layerMask))
            continue;
        const btCollisionShape* shape = object->getCollisionShape();
        if (entry->kind == EntryKind::Body && shape->isCompound()) {
            // Child by child: each has its own collider and layer.
            const auto* compound = static_cast<const btCompoundShape*>(shape);
            // Child i of the compound is taken to be collider i of the body record. Code that adds
            // or removes children must keep the two in the same order, or overlaps are credited to
            // the wrong collider.
            const auto& b = static_cast<const BodyRecord&>(*entry);
            for (int i = 0; i < compound->getNumChildShapes(); ++i) {
                // Body first, then child: an unrotated body at x = 5 with a child at x = 1 puts
                // the shape at x = 6.
                const btTransform frame = object->getWorldTransform() * compound->getChildTransform(i);
                test(object, compound->getChildShape(i), frame,
                     b.colliders[static_cast<std::size_t>(i)]->collider);
            }
        } else {
            // The object has one shape to test, so there is no child number to pass.
            test(object, shape, object->getWorldTransform(), ColliderOf(object, -1));
        }
    }
    return static_cast<int>(results.size());
}

}  // namespace daub::detail
