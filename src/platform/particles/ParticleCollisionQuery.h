#pragma once
// The one seam between particles and the physics world: a segment or swept sphere against the
// colliders of the masked layers. The physics-backed query is the default; tests may put their own.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/math/Types.h"

namespace daub {

struct ParticleCastHit {
    Vector3 point{0.0f};    // on the struck surface
    Vector3 normal{0.0f};   // of the struck surface, unit length, towards the caster
    float distance = 0.0f;  // along the direction, to where the sphere's centre is at contact
    Component* collider = nullptr;
};

class ParticleCollisionQuery {
public:
    virtual ~ParticleCollisionQuery() = default;

    // Once per step, before the emitters cast.
    virtual void BeginStep() {}

    // The first collider on `layerMask` touched by a sphere of `radius` (a point when 0) moving from
    // `origin` along the unit `direction` for at most `maxDistance`.
    virtual bool Cast(const Vector3& origin, const Vector3& direction, float radius, float maxDistance,
                      std::uint32_t layerMask, ParticleCastHit& hit) = 0;
    virtual Vector3 Gravity() const = 0;
};

}  // namespace daub
