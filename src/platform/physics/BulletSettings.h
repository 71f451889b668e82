#pragma once
// Private to the physics folder: the settings the engine gives Bullet's collision configuration, world and
// capsules, in one place so that benchmarks and tests that build a bare Bullet world of the same bodies
// make it the same way.
#include <memory>

#include <btBulletDynamicsCommon.h>

namespace daub::detail {

// Contacts of a capsule begin this many radii away, so that a step's fall is stopped before it sinks in.
inline constexpr float kCapsuleContactReach = 3.0f;

// A capsule along X (0), Y (1) or Z (2) whose contacts begin kCapsuleContactReach radii away.
std::unique_ptr<btCollisionShape> MakeCapsuleShape(float radius, float innerHeight, int direction);

// The solver's iterations and penetration recovery, and contacts at more than one point per pair at once;
// `dispatcher` is the world's.
void ConfigureWorld(btCollisionDispatcher& dispatcher, btDiscreteDynamicsWorld& world);

}  // namespace daub::detail
