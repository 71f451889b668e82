#include "platform/particles/PhysicsParticleQuery.h"

#include <algorithm>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace daub {

namespace {
// Enough for a particle to pass a few nested trigger volumes in one step.
constexpr int kMaxTriggerSkips = 4;
constexpr float kTriggerSkip = 1e-4f;
// Points are swept as tiny spheres: rays that start within a centimetre or two of a convex surface
// miss it in the physics world, so a particle resting on a floor would fall through.
constexpr float kPointRadius = 1e-3f;
}  // namespace

void PhysicsParticleQuery::BeginStep() {
    _world = _engine.FindService<PhysicsWorld>();
}

bool PhysicsParticleQuery::Cast(const Vector3& origin, const Vector3& direction, float radius,
                                float maxDistance, std::uint32_t layerMask, ParticleCastHit& hit) {
    if (!_world)
        return false;
    radius = std::max(radius, kPointRadius);
    Vector3 from = origin;
    float travelled = 0.0f;
    for (int attempt = 0; attempt <= kMaxTriggerSkips; ++attempt) {
        RaycastHit found;
        if (!_world->SphereCast(from, radius, direction, maxDistance - travelled, found, layerMask))
            return false;
        if (found.collider && found.collider->IsTrigger()) {
            const float skip = found.distance + kTriggerSkip;
            travelled += skip;
            from += direction * skip;
            if (travelled >= maxDistance)
                return false;
            continue;
        }
        hit.point = found.point;
        hit.normal = found.normal;
        hit.distance = travelled + found.distance;
        hit.collider = found.collider;
        return true;
    }
    return false;
}

Vector3 PhysicsParticleQuery::Gravity() const {
    return _world ? _world->Gravity() : Vector3(0.0f, -9.81f, 0.0f);
}

}  // namespace daub
