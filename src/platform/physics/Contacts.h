#pragma once
// Private to the physics folder: turns the touching pairs of Bullet's contact manifolds into
// enter and exit reports. Pairs are pairs of colliders (children of a compound body count one by
// one); a pair begins to touch when a point comes within kTouchDistance and keeps touching while
// its manifold holds points. Bullet slows a body down on the steps before it touches, so the
// velocities reported are those from the step the pair's first points appeared in. Reports are
// collected after the step and delivered afterwards.
#include <cstdint>
#include <typeinfo>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/math/Types.h"
#include "platform/physics/Collision.h"

class btCollisionObject;
class btDispatcher;
class btPersistentManifold;

namespace daub {
class Component;
namespace detail {

class WorldImpl;

class ContactTracker {
public:
    static constexpr float kTouchDistance = 0.001f;

    // Reads the manifolds that may have changed in the step: those with a body that was awake in
    // it (every manifold with `all`); pairs of bodies that slept through it keep their state.
    // Returns the number of manifolds read.
    int Collect(btDispatcher& dispatcher, const WorldImpl& world, bool all);
    void Deliver();
    // Drops the pairs of a collider that leaves the world; no exit is reported for them.
    void Forget(const Collider& collider);
    void Clear();

private:
    struct Key {
        std::uint64_t idA, idB;
        Collider* a;
        Collider* b;
        friend bool operator<(const Key& x, const Key& y) {
            return x.idA != y.idA ? x.idA < y.idA : x.idB < y.idB;
        }
        friend bool operator==(const Key& x, const Key& y) { return x.idA == y.idA && x.idB == y.idB; }
    };
    struct Entry {
        Key key;
        int manifold;
        bool touching;
    };
    // A pair with points that do not touch yet, and the velocities it came in with.
    struct Approach {
        Key key;
        Vector3 velocityA, velocityB;
    };
    struct Report {
        Ref<Collider> a, b;
        Ref<Rigidbody> bodyA, bodyB;
        Vector3 velocityA{0.0f}, velocityB{0.0f};
        bool enter;
        bool trigger;
        int firstPoint = 0;  // side A's points, then as many for side B
        int pointCount = 0;
    };

    static Key MakeKey(Collider* x, Collider* y);
    void AddReport(const Key& key, bool enter, int firstEntry, int endEntry, const Approach* approach);
    void Hand(Report& report, bool sideA);

    std::vector<btPersistentManifold*> _manifolds;
    std::vector<Entry> _entries;
    std::vector<Key> _touching;  // sorted; the pairs touching after the last step
    std::vector<Key> _next;
    std::vector<Approach> _approaching;  // sorted, like _touching
    std::vector<Approach> _approachingNext;
    std::vector<Key> _kept;  // touching pairs that slept through the step
    std::vector<Report> _reports;
    std::vector<ContactPoint> _points;
    std::vector<Component*> _handlers;
    // Which component types handle reports: a cross-cast is dear, and a scene has few types.
    struct HandlerTypes {
        struct Known {
            const std::type_info* type;
            bool trigger, collision;
        };
        std::vector<Known> known;
        bool Handles(const Component& component, bool trigger);
    } _handlerTypes;
};

}  // namespace detail
}  // namespace daub
