/*
 * Turns the contact points Bullet holds after a step into enter and exit reports for pairs of
 * colliders, then hands them to the components concerned. Collect reduces the manifolds to sorted
 * entries, compares these with the pairs remembered from the step before, and gathers the points
 * for new touches; Deliver then calls the handlers. The remembered lists must stay sorted by key,
 * because the comparison walks them side by side. Collect empties the report list, so Deliver has
 * to run before the next Collect or the reports are lost.
 */
#include "platform/physics/Contacts.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace daub::detail {

namespace {

BodyRecord* BodyOf(const Collider& collider) {
    // Null both for a collider without a record and for one that has no owning body.
    const ColliderRecord* c = WorldImpl::RecordOf(collider);
    return c ? c->owner : nullptr;
}

Vector3 VelocityOf(const Collider& collider) {
    const BodyRecord* body = BodyOf(collider);
    // A collider without a body counts as standing still.
    return body ? body->velocityBeforeStep : Vector3(0.0f);
}

// When either side is compound, the pair can differ from point to point, so Collect has to look up
// the colliders by each point's child index.
bool Compound(const btCollisionObject* object) {
    const auto* entry = static_cast<const WorldEntry*>(object->getUserPointer());
    return entry && entry->kind == EntryKind::Body && static_cast<const BodyRecord*>(entry)->compoundShape;
}

// A collider without a body is never awake, so a body asleep on static ground makes a sleeping
// pair.
bool ColliderAwake(const Collider& collider, const WorldImpl& world) {
    const BodyRecord* body = BodyOf(collider);
    return body && world.Awake(*body);
}

bool ObjectAwake(const btCollisionObject* object, const WorldImpl& world) {
    const auto* entry = static_cast<const WorldEntry*>(object->getUserPointer());
    if (!entry)
        return false;
    if (entry->kind == EntryKind::Body)
        return world.Awake(static_cast<const BodyRecord&>(*entry));
    // An entry of another kind is a collider's own record; it is as awake as the body that owns
    // it, and asleep without one.
    const BodyRecord* owner = static_cast<const ColliderRecord*>(entry)->owner;
    return owner && world.Awake(*owner);
}

// The one collider an object stands for (a static collider, a trigger, a body of one collider),
// or a null collider. Read from the entry alone: the step has pushed the colliders' records out of
// the cache.
struct Single {
    std::uint64_t id;
    Collider* collider;
};
Single SingleOf(const btCollisionObject* object) {
    const auto* entry = static_cast<const WorldEntry*>(object->getUserPointer());
    if (!entry)
        return Single{0, nullptr};
    if (entry->kind != EntryKind::Body) {
        const auto& c = static_cast<const ColliderRecord&>(*entry);
        return Single{c.id, c.collider};
    }
    const auto& b = static_cast<const BodyRecord&>(*entry);
    return Single{b.singleId, b.single};
}

// Moves `at` forward over the sorted range to the first element not less than `key`, and says
// whether it names `key`: the keys asked for come in ascending order, so each list is walked once
// (where a search per key would jump about it and miss the cache).
template <class It, class Key, class KeyOf>
bool Advance(It& at, It end, const Key& key, KeyOf keyOf) {
    // Stops on a match without stepping past it. With 2, 5, 9 in the list, key 5 stops at 5 and
    // returns true; key 7 then stops at 9 and returns false, leaving 9 for a later key.
    while (at != end && keyOf(*at) < key)
        ++at;
    return at != end && keyOf(*at) == key;
}

}  // namespace

// The smaller id comes first, so a pair with ids 7 and 3 has the key (3, 7) whichever way round
// Bullet reports it.
ContactTracker::Key ContactTracker::MakeKey(Collider* x, Collider* y) {
    // Instance ids, not addresses, order the pairs: the same run gives the same order.
    if (y->InstanceId() < x->InstanceId())
        std::swap(x, y);
    return Key{x->InstanceId(), y->InstanceId(), x, y};
}

// Works in stages: read the manifolds into entries, sort them by pair, compare with the last step,
// carry over sleeping pairs, then order the reports and gather their points. The manifold pointers
// stored here are for use within this call.
int ContactTracker::Collect(btDispatcher& dispatcher, const WorldImpl& world, bool all) {
    _manifolds.clear();
    _entries.clear();
    int read = 0;
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        // Empty, it holds no touching pair (a pair that touched before ends below). Bullet leaves
        // the manifolds of two sleeping objects alone.
        if (m->getNumContacts() == 0 ||
            (!all && !ObjectAwake(m->getBody0(), world) && !ObjectAwake(m->getBody1(), world)))
            continue;
        ++read;
        // Counts only the manifolds kept, yet still rises in Bullet's order, which the sorting of
        // reports relies on.
        const int index = static_cast<int>(_manifolds.size());
        _manifolds.push_back(m);
        if (!Compound(m->getBody0()) && !Compound(m->getBody1())) {
            // One collider on each side: one pair for all the points.
            const Single a = SingleOf(m->getBody0());
            const Single b = SingleOf(m->getBody1());
            if (!a.collider || !b.collider || a.collider == b.collider)
                continue;
            bool touching = false;
            // One near point is enough. Distances are negative in overlap, so -0.02 and 0.0005
            // both touch, while 0.004 only approaches.
            for (int p = 0; p < m->getNumContacts() && !touching; ++p)
                touching = m->getContactPoint(p).getDistance() <= kTouchDistance;
            // The same order as MakeKey gives, but from the ids already read, without going to the
            // colliders.
            const Key key = a.id < b.id ? Key{a.id, b.id, a.collider, b.collider}
                                        : Key{b.id, a.id, b.collider, a.collider};
            _entries.push_back(Entry{key, index, touching});
            continue;
        }
        for (int p = 0; p < m->getNumContacts(); ++p) {
            const btManifoldPoint& point = m->getContactPoint(p);
            Collider* a = WorldImpl::ColliderOf(m->getBody0(), point.m_index0);
            Collider* b = WorldImpl::ColliderOf(m->getBody1(), point.m_index1);
            if (!a || !b || a == b)
                continue;
            const Key key = MakeKey(a, b);
            const bool touching = point.getDistance() <= kTouchDistance;
            if (!_entries.empty() && _entries.back().manifold == index && _entries.back().key == key)
                _entries.back().touching = _entries.back().touching || touching;
            else
                _entries.push_back(Entry{key, index, touching});
        }
    }
    // Brings together the entries of a pair that has several manifolds. The earliest manifold
    // comes first in each group, and that one later places the enter report.
    std::sort(_entries.begin(), _entries.end(), [](const Entry& x, const Entry& y) {
        return x.key == y.key ? x.manifold < y.manifold : x.key < y.key;
    });

    _next.clear();
    _approachingNext.clear();
    _reports.clear();
    _points.clear();
    const auto keyOf = [](const Key& k) -> const Key& { return k; };
    const auto approachKey = [](const Approach& a) -> const Key& { return a.key; };
    auto touchedAt = _touching.cbegin();
    auto approachAt = _approaching.cbegin();
    for (std::size_t first = 0; first < _entries.size();) {
        std::size_t end = first;
        bool touching = false;
        while (end < _entries.size() && _entries[end].key == _entries[first].key)
            touching |= _entries[end++].touching;
        const Key& key = _entries[first].key;
        const bool was = Advance(touchedAt, _touching.cend(), key, keyOf);
        const Approach* earlier =
            Advance(approachAt, _approaching.cend(), key, approachKey) ? &*approachAt : nullptr;
        // A pair that touched before stays touching as long as it has points, even beyond
        // kTouchDistance. A gap going from 0.0005 to 0.003 therefore gives no exit, and no second
        // enter when it closes again.
        if (touching || was)
            _next.push_back(key);
        // Until the points are gathered, the report carries the range of its entries, from first
        // up to but not including end.
        if (touching && !was)
            AddReport(key, true, static_cast<int>(first), static_cast<int>(end), earlier);
        if (!touching && !was) {
            // The first velocities are carried along unchanged. If a body comes in at 5 and Bullet
            // slows it to 1 before the touch, the enter report still says 5.
            if (earlier)
                _approachingNext.push_back(*earlier);
            else
                _approachingNext.push_back(Approach{key, VelocityOf(*key.a), VelocityOf(*key.b)});
        }
        first = end;
    }
    // Pairs that touched last step and have no points now: ended, unless both slept through the
    // step and their manifold was not read.
    _kept.clear();
    // With `all` every manifold was read, so a pair without points has really ended and cannot
    // count as asleep.
    const auto asleep = [&](const Key& key) {
        return !all && !ColliderAwake(*key.a, world) && !ColliderAwake(*key.b, world);
    };
    auto nextAt = _next.cbegin();
    for (const Key& key : _touching) {
        if (Advance(nextAt, _next.cend(), key, keyOf))
            continue;
        if (asleep(key))
            _kept.push_back(key);
        else
            AddReport(key, false, 0, 0, nullptr);
    }
    if (!_kept.empty()) {
        const std::size_t middle = _next.size();
        _next.insert(_next.end(), _kept.begin(), _kept.end());
        // Both parts are sorted already, so a merge restores the order that the next step's walk
        // depends on.
        std::inplace_merge(_next.begin(), _next.begin() + static_cast<std::ptrdiff_t>(middle), _next.end());
    }
    // From here on _touching holds this step's pairs, and the approaching pairs below are checked
    // against those.
    std::swap(_touching, _next);
    // Approaching pairs of sleeping bodies keep the velocities they came in with.
    const std::size_t seen = _approachingNext.size();
    const auto approachLess = [](const Approach& x, const Approach& y) { return x.key < y.key; };
    // The lists first: most pairs are found in them, and whether a pair slept reads its colliders.
    touchedAt = _touching.cbegin();
    // By index: the loop appends to the vector (which may move it) beyond the part walked.
    std::size_t seenAt = 0;
    for (const Approach& a : _approaching) {
        const bool touches = Advance(touchedAt, _touching.cend(), a.key, keyOf);
        while (seenAt < seen && _approachingNext[seenAt].key < a.key)
            ++seenAt;
        const bool approaches = seenAt < seen && _approachingNext[seenAt].key == a.key;
        // A pair that now touches, or is already in the new list, needs no carrying over. One that
        // is awake and has no points is dropped, so a later approach records fresh velocities.
        if (touches || approaches || !asleep(a.key))
            continue;
        _approachingNext.push_back(a);
    }
    if (_approachingNext.size() != seen)
        std::inplace_merge(_approachingNext.begin(),
                           _approachingNext.begin() + static_cast<std::ptrdiff_t>(seen),
                           _approachingNext.end(), approachLess);
    std::swap(_approaching, _approachingNext);
    // Begins in the order Bullet found the pairs, then ends in pair order.
    std::stable_sort(_reports.begin(), _reports.end(), [this](const Report& x, const Report& y) {
        // An entry is looked up only when both reports are enters, because an exit's firstPoint is
        // no entry index. Exits compare as equal, and the stable sort leaves them in pair order.
        return x.enter && (!y.enter || _entries[static_cast<std::size_t>(x.firstPoint)].manifold <
                                           _entries[static_cast<std::size_t>(y.firstPoint)].manifold);
    });
    // firstPoint held the first entry while sorting; now gather the points.
    for (Report& r : _reports) {
        // Exits and trigger reports carry no points; their empty range still starts at a valid
        // offset.
        if (!r.enter || r.trigger) {
            r.firstPoint = static_cast<int>(_points.size());
            r.pointCount = 0;
            continue;
        }
        // Both values are saved first, since the same fields are about to receive the range of
        // points.
        const int firstEntry = r.firstPoint;
        const int endEntry = r.pointCount;
        r.firstPoint = static_cast<int>(_points.size());
        Collider* self = r.a.Get();
        for (int e = firstEntry; e < endEntry; ++e) {
            const btPersistentManifold* m =
                _manifolds[static_cast<std::size_t>(_entries[static_cast<std::size_t>(e)].manifold)];
            for (int p = 0; p < m->getNumContacts(); ++p) {
                const btManifoldPoint& point = m->getContactPoint(p);
                Collider* c0 = WorldImpl::ColliderOf(m->getBody0(), point.m_index0);
                Collider* c1 = WorldImpl::ColliderOf(m->getBody1(), point.m_index1);
                // A compound body's manifold can also hold points of its other children; only
                // those of this pair are taken, whichever side Bullet put them on.
                if (!((c0 == self && c1 == r.b.Get()) || (c1 == self && c0 == r.b.Get())))
                    continue;
                // Bullet's normal points from body 1 toward body 0.
                const Vector3 normal = FromBt(point.m_normalWorldOnB) * (c0 == self ? 1.0f : -1.0f);
                // Bullet keeps one point on each surface; the report gives the point halfway
                // between.
                const Vector3 at =
                    0.5f * (FromBt(point.getPositionWorldOnA()) + FromBt(point.getPositionWorldOnB()));
                _points.push_back(ContactPoint{at, normal, point.getDistance()});
            }
        }
        r.pointCount = static_cast<int>(_points.size()) - r.firstPoint;
        // Side B's copies follow side A's with the normals turned round. With firstPoint 10 and
        // pointCount 3, side A reads 10 to 12 and side B 13 to 15.
        for (int p = 0; p < r.pointCount; ++p) {
            // Copied out before the append, which may move the vector's storage.
            ContactPoint mirrored = _points[static_cast<std::size_t>(r.firstPoint + p)];
            mirrored.normal = -mirrored.normal;
            _points.push_back(mirrored);
        }
    }
    return read;
}

void ContactTracker::AddReport(const Key& key, bool enter, int firstEntry, int endEntry,
                               const Approach* approach) {
    Report r;
    r.a = key.a;
    r.b = key.b;
    if (BodyRecord* body = BodyOf(*key.a))
        r.bodyA = body->rigidbody;
    if (BodyRecord* body = BodyOf(*key.b))
        r.bodyB = body->rigidbody;
    // An exit, or a pair that touches in the very step its points appear, has no approach and
    // takes the velocities from before this step.
    r.velocityA = approach ? approach->velocityA : VelocityOf(*key.a);
    r.velocityB = approach ? approach->velocityB : VelocityOf(*key.b);
    r.enter = enter;
    // One trigger is enough to make the whole pair a trigger pair, for both sides.
    r.trigger = key.a->IsTrigger() || key.b->IsTrigger();
    r.firstPoint = firstEntry;
    r.pointCount = endEntry;
    _reports.push_back(std::move(r));
}

// Does both casts the first time a concrete type is seen and remembers the answers under its
// type_info, so later components of that type cost only a short search.
bool ContactTracker::HandlerTypes::Handles(const Component& component, bool trigger) {
    const std::type_info* type = &typeid(component);
    for (const Known& k : known)
        if (k.type == type)
            return trigger ? k.trigger : k.collision;
    const bool isTrigger = dynamic_cast<const ITriggerHandler*>(&component) != nullptr;
    const bool isCollision = dynamic_cast<const ICollisionHandler*>(&component) != nullptr;
    known.push_back(Known{type, isTrigger, isCollision});
    return trigger ? isTrigger : isCollision;
}

void ContactTracker::Deliver() {
    // Side A's handlers run before side B's for each report. The loop walks _reports itself, so
    // the list must stay unchanged until the last handler returns.
    for (Report& r : _reports) {
        Hand(r, true);
        Hand(r, false);
    }
    _reports.clear();
}

void ContactTracker::Hand(Report& r, bool sideA) {
    Collider* self = sideA ? r.a.Get() : r.b.Get();
    Collider* other = sideA ? r.b.Get() : r.a.Get();
    // Checked anew for each side, because handlers that ran earlier may have done away with a
    // collider.
    if (!self || !other)
        return;
    GameObject& object = self->GetGameObject();
    if (object.IsDestroyRequested())
        return;
    Rigidbody* selfBody = sideA ? r.bodyA.Get() : r.bodyB.Get();
    Rigidbody* otherBody = sideA ? r.bodyB.Get() : r.bodyA.Get();

    // Handlers are gathered first: a handler may add components.
    _handlers.clear();
    for (const auto& component : object.Components())
        _handlers.push_back(component.get());
    // The body's object is added only when it is a different one; otherwise its components would
    // get the report twice.
    if (selfBody && &selfBody->GetGameObject() != &object)
        for (const auto& component : selfBody->GetGameObject().Components())
            _handlers.push_back(component.get());

    const std::size_t first = static_cast<std::size_t>(r.firstPoint + (sideA ? 0 : r.pointCount));
    const std::span<const ContactPoint> points(_points.data() + first,
                                               static_cast<std::size_t>(r.pointCount));
    // The other side's velocity minus the receiver's own. If A moves at -4 along an axis and B
    // rests, A is told 4 and B is told -4.
    const Vector3 relative = sideA ? r.velocityB - r.velocityA : r.velocityA - r.velocityB;
    const Collision collision(*self, *other, otherBody, points, relative);
    for (Component* component : _handlers) {
        // Passes over components without the right interface before paying for the cast.
        if (!_handlerTypes.Handles(*component, r.trigger))
            continue;
        if (r.trigger) {
            if (auto* handler = dynamic_cast<ITriggerHandler*>(component))
                r.enter ? handler->OnTriggerEnter(*other) : handler->OnTriggerExit(*other);
        } else if (auto* handler = dynamic_cast<ICollisionHandler*>(component)) {
            r.enter ? handler->OnCollisionEnter(collision) : handler->OnCollisionExit(collision);
        }
    }
}

// The lists hold plain pointers that the next Collect follows, so a collider must be forgotten
// before it is freed. Removing elements keeps the rest in order, and the lists stay sorted.
void ContactTracker::Forget(const Collider& collider) {
    const auto named = [&collider](const Key& key) { return key.a == &collider || key.b == &collider; };
    _touching.erase(std::remove_if(_touching.begin(), _touching.end(), named), _touching.end());
    _approaching.erase(std::remove_if(_approaching.begin(), _approaching.end(),
                                      [&named](const Approach& a) { return named(a.key); }),
                       _approaching.end());
}

// Reports not yet delivered are dropped too, and no exits are made for the pairs. The known
// handler types stay, as they do not depend on the pairs.
void ContactTracker::Clear() {
    _touching.clear();
    _approaching.clear();
    _reports.clear();
}

}  // namespace daub::detail
