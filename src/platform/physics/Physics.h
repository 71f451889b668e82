#pragma once
// Settings and queries of the running engine's physics world. Layers are 0..31; a layer mask has
// bit i set for layer i. Queries see the world as of the last physics step, plus colliders and
// bodies enabled since; SyncTransforms applies transform moves made since the step.
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/math/Types.h"

namespace daub {

class Collider;
class Rigidbody;

namespace LayerMask {
constexpr std::uint32_t Of(int layer) {
    return layer >= 0 && layer < 32 ? 1u << layer : 0u;
}
constexpr bool Contains(std::uint32_t mask, int layer) {
    return (mask & Of(layer)) != 0;
}
}  // namespace LayerMask

struct RaycastHit {
    Vector3 point{0.0f};
    Vector3 normal{0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;

    // The body the struck collider belongs to, or null for a static collider.
    Rigidbody* GetRigidbody() const;
};

// What the engine's side of the physics steps has done so far (Bullet's own work not counted):
// the per-body work is meant to follow what moved or changed, not the size of the world.
struct StepWork {
    std::uint64_t bodiesVisited = 0;   // bodies synced from transforms, written back, or projected
    std::uint64_t manifoldsRead = 0;   // contact manifolds read for contact reports
};

class Physics {
public:
    static constexpr std::uint32_t AllLayers = 0xFFFFFFFFu;
    static constexpr float Unlimited = std::numeric_limits<float>::infinity();

    static Vector3 Gravity();
    // Applies to every body that uses gravity, sleeping ones included (they wake up).
    static void SetGravity(const Vector3& gravity);

    // Bodies on layers a and b pass through each other while ignored; queries are not affected.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);

    // Whether queries report trigger colliders (they do by default).
    static void SetQueriesHitTriggers(bool hit);
    static bool QueriesHitTriggers();

    // The nearest collider along the ray, within maxDistance; direction need not be unit length.
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit,
                        std::uint32_t layerMask = AllLayers);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Unlimited,
                        std::uint32_t layerMask = AllLayers);
    // Sweeps a sphere along the ray; the hit point is where the sphere first touches a collider.
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, float maxDistance,
                           RaycastHit& hit, std::uint32_t layerMask = AllLayers);

    // Colliders touching or inside the sphere, each once.
    static std::vector<Collider*> OverlapSphere(const Vector3& centre, float radius,
                                                std::uint32_t layerMask = AllLayers);
    // Fills `results` (cleared first) and returns the count; allocates nothing once the vector
    // has grown to the largest result.
    static int OverlapSphere(const Vector3& centre, float radius, std::vector<Collider*>& results,
                             std::uint32_t layerMask = AllLayers);

    static void SyncTransforms();
};

}  // namespace daub
