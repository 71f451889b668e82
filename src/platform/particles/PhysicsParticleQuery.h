#pragma once
// Particle casts against the engine's physics world, as sphere casts (points as tiny spheres).
// Trigger colliders are passed through: particles bounce off solid colliders only.
#include "platform/particles/ParticleCollisionQuery.h"

namespace daub {

class Engine;
class PhysicsWorld;

class PhysicsParticleQuery final : public ParticleCollisionQuery {
public:
    explicit PhysicsParticleQuery(Engine& engine) : _engine(engine) {}

    void BeginStep() override;
    bool Cast(const Vector3& origin, const Vector3& direction, float radius, float maxDistance,
              std::uint32_t layerMask, ParticleCastHit& hit) override;
    Vector3 Gravity() const override;

private:
    Engine& _engine;
    PhysicsWorld* _world = nullptr;  // none until something made one: then nothing can be struck
};

}  // namespace daub
