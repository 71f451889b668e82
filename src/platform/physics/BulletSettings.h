#pragma once
// Private to the physics folder: the settings the engine gives Bullet's collision configuration, world and
// capsules, in one place so that benchmarks and tests that build a bare Bullet world of the same bodies
// make it the same way.
#include <cstddef>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

namespace daub::detail {

// Contacts of a capsule begin this many radii away, so that a step's fall is stopped before it sinks in.
inline constexpr float kCapsuleContactReach = 3.0f;

// Character joints are solved this many times a step, contacts half as often; the joints' last iterations
// after the contacts' are what holds their limits.
inline constexpr int kJointIterations = 50;

// A capsule along X (0), Y (1) or Z (2) whose contacts begin kCapsuleContactReach radii away.
std::unique_ptr<btCollisionShape> MakeCapsuleShape(float radius, float innerHeight, int direction);

// The contacts' solver iterations, and several contact points at once for a capsule on a box or a triangle;
// `dispatcher` is the world's.
void ConfigureWorld(btCollisionDispatcher& dispatcher, btDiscreteDynamicsWorld& world);

// A collision object waiting to enter the world with the objects that join with it.
struct JoiningObject {
    btCollisionObject* object = nullptr;
    bool body = false;  // a btRigidBody, added as one
    int group = 1;
    int mask = -1;
};

// The order in which objects that join together enter the broadphase, as indices into `centres` (their
// boxes' centres): the median along the widest axis first, then the medians of the two halves, and so on
// level by level. Bullet's dynamic tree puts each new box beside the nearest one and rebalances only
// while stepping, so a batch that came in spatial order (a level's props, copies laid along a line) made
// it a level deeper per object and every insertion walk it; in this order it stays about log2(n) deep.
// Equal centres keep the batch's order: the same batch always joins in the same order.
std::vector<std::size_t> JoinOrder(const std::vector<btVector3>& centres);

// Below this many objects a batch joins in the order it was made: its tree stays shallow in any order, and
// the order of Bullet's pairs (which the solver follows, so a chaotic pile's outcome with it) stays the one
// game code made.
inline constexpr std::size_t kOrderedJoinFrom = 64;

// Adds `batch` to `world` and empties it: from kOrderedJoinFrom objects on in JoinOrder of the boxes Bullet
// gives them as they are added.
void JoinInOrder(btDiscreteDynamicsWorld& world, std::vector<JoiningObject>& batch);

}  // namespace daub::detail
