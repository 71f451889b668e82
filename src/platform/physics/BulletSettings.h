#pragma once
// Private to the physics folder: the settings the engine gives Bullet's collision configuration, world and
// capsules, in one place so that benchmarks and tests that build a bare Bullet world of the same bodies
// make it the same way.
#include <memory>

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

}  // namespace daub::detail
