// The fixed step of one emitter: ageing, gravity, motion, collisions and the emission that follows.
#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/math/Math.h"
#include "platform/particles/ParticleCollisionQuery.h"
#include "platform/particles/ParticleSystem.h"

namespace daub {

namespace {

// Keeps a bounced particle off the surface it struck, so the next cast does not start inside it.
constexpr float kSkin = 1e-3f;
// A lifetime of 1 s ends after 50 steps of 0.02 s, although those add up to a hair less in floats.
constexpr float kLifeTolerance = 1e-5f;

// Simulation space to world and back; identity for world simulation.
struct SpaceMap {
    bool local = false;
    Matrix4x4 toWorld{1.0f};
    Matrix4x4 toLocal{1.0f};

    // A w of 1 applies the matrix's translation, a w of 0 leaves it out, so velocities are turned
    // and scaled but not shifted.
    Vector3 PointToWorld(const Vector3& p) const { return local ? Vector3(toWorld * Vector4(p, 1.0f)) : p; }
    Vector3 VectorToWorld(const Vector3& v) const { return local ? Vector3(toWorld * Vector4(v, 0.0f)) : v; }
    Vector3 PointToLocal(const Vector3& p) const { return local ? Vector3(toLocal * Vector4(p, 1.0f)) : p; }
    Vector3 VectorToLocal(const Vector3& v) const { return local ? Vector3(toLocal * Vector4(v, 0.0f)) : v; }
};

struct Collided {
    bool hit = false;
    bool dies = false;
};

// Moves the particle to `next` unless the cast meets a collider first; then it bounces off it.
Collided Collide(Particle& p, const Vector3& next, const SpaceMap& space, const CollisionModule& settings,
                 ParticleCollisionQuery& query, ParticleCastHit& hit) {
    // The cast runs in world space, where the colliders are; position and velocity are mapped back
    // afterwards.
    const Vector3 from = space.PointToWorld(p.position);
    const Vector3 to = space.PointToWorld(next);
    const Vector3 travel = to - from;
    const float length = Vec3::Magnitude(travel);
    // Too short a move has no usable direction to divide out. Written as a negation, the test also
    // catches a NaN length.
    if (!(length > 1e-6f)) {
        p.position = next;
        return {};
    }
    const Vector3 direction = travel / length;
    // Size is a full width, hence the half: size 0.2 with radiusScale 1 casts a sphere of radius
    // 0.1.
    const float radius = std::max(p.size * 0.5f * settings.radiusScale, 0.0f);
    if (!query.Cast(from, direction, radius, length, settings.collidesWith, hit)) {
        p.position = next;
        return {};
    }
    const Vector3 velocity = space.VectorToWorld(p.velocity);
    // Only the part along the normal is reflected. Velocity (3, -4, 0) on a floor with normal (0,
    // 1, 0), bounce 0.5 and dampen 0.1 becomes (3, 2, 0) * 0.9 = (2.7, 1.8, 0).
    const Vector3 normalPart = Vec3::Dot(velocity, hit.normal) * hit.normal;
    const Vector3 tangentPart = velocity - normalPart;
    const Vector3 bounced =
        (tangentPart - normalPart * settings.bounce) * (1.0f - Mathf::Clamp01(settings.dampen));
    // The particle rests at the contact for this step; the travel left beyond it is dropped.
    const Vector3 centre = from + direction * hit.distance + hit.normal * kSkin;
    p.position = space.PointToLocal(centre);
    p.velocity = space.VectorToLocal(bounced);
    // A share of the start lifetime, not of what remains: 5 s with a loss of 0.25 costs 1.25 s at
    // each hit.
    p.remainingLifetime -= p.startLifetime * settings.lifetimeLoss;
    const bool dies =
        p.remainingLifetime <= kLifeTolerance || Vec3::Magnitude(bounced) < settings.minKillSpeed;
    return {true, dies};
}

}  // namespace

// Existing particles are stepped before new ones are born, so a birth in this step is not aged or
// moved until the next. Triggers gathered on the way are fired last. A null `query` turns
// collisions off.
void ParticleSystem::Simulate(float dt, ParticleCollisionQuery* query, const Vector3& gravity) {
    State& s = *_state;
    s.events.clear();
    s.struck.clear();
    // An idle emitter may still hold triggers, such as births by Emit whose particles Clear
    // removed before this step.
    if (s.particles.empty() && !s.emitting && !s.awaitingStop) {
        EmitSubEmitters();
        return;
    }

    SpaceMap space;
    space.local = _main.simulationSpace == ParticleSimulationSpace::Local;
    if (space.local) {
        space.toWorld = GetTransform().LocalToWorldMatrix();
        space.toLocal = glm::inverse(space.toWorld);
    }
    // Gravity is a world vector, so it is brought into simulation space once and scaled by dt into
    // a velocity change.
    const Vector3 pull = space.VectorToLocal(gravity * _main.gravityModifier) * dt;
    const bool colliding = _collision.enabled && query;
    ParticleCastHit hit;
    bool onCollision = false, onDeath = false;
    if (_subEmitters.enabled)
        for (const SubEmitter& e : _subEmitters.emitters) {
            onCollision = onCollision || e.type == SubEmitterType::Collision;
            onDeath = onDeath || e.type == SubEmitterType::Death;
        }

    auto& particles = s.particles;
    // There is no increment in the header: after a removal, index i holds the former last
    // particle, which still needs its step.
    for (std::size_t i = 0; i < particles.size();) {
        Particle& p = particles[i];
        p.remainingLifetime -= dt;
        bool dies = p.remainingLifetime <= kLifeTolerance;
        if (!dies) {
            p.velocity += pull;
            // Uses the velocity already changed by gravity: from rest, a pull of -0.2 over 0.02 s
            // moves the particle by -0.004.
            const Vector3 next = p.position + p.velocity * dt;
            if (colliding) {
                // Taken before Collide, which overwrites the velocity with the bounced one.
                const Vector3 incoming = space.VectorToWorld(p.velocity);
                const Collided result = Collide(p, next, space, _collision, *query, hit);
                dies = result.dies;
                if (result.hit && onCollision)
                    s.triggers.emplace_back(SubEmitterType::Collision, hit.point);
                if (result.hit && _collision.sendCollisionMessages) {
                    s.events.push_back({hit.point, hit.normal, incoming, Ref<Component>(hit.collider)});
                    if (hit.collider) {
                        GameObject* object = &hit.collider->GetGameObject();
                        if (std::find(s.struck.rbegin(), s.struck.rend(), object) == s.struck.rend())
                            s.struck.push_back(object);
                    }
                }
            } else {
                p.position = next;
            }
        }
        if (dies) {
            // A particle killed by a collision can leave both a Collision and a Death trigger. One
            // that aged out was not moved in this step, so its point is where the last step left
            // it.
            if (onDeath)
                s.triggers.emplace_back(SubEmitterType::Death, space.PointToWorld(p.position));
            // Order is not kept: the last particle takes the dead one's place.
            particles[i] = particles.back();
            particles.pop_back();
            continue;
        }
        const float age = p.NormalizedAge();
        // Computed from the start size, not the current one; otherwise the factors would compound
        // from step to step. The colour below follows the same rule.
        if (_sizeOverLifetime.enabled)
            p.size = p.startSize * _sizeOverLifetime.size.Evaluate(age);
        if (_colorOverLifetime.enabled)
            p.color = p.startColor * _colorOverLifetime.color.Evaluate(age);
        ++i;
    }

    AdvanceEmission(dt);
    EmitSubEmitters();

    // Checked after the sub-emitters, because an emitter that is its own sub-emitter may just have
    // gained particles from a death.
    if (s.awaitingStop && s.particles.empty()) {
        s.awaitingStop = false;
        s.playing = false;
        // Only marks the action as due; ApplyStopAction carries it out. A Play in between
        // withdraws the mark.
        s.stopActionDue = _main.stopAction != ParticleStopAction::None;
    }
}

}  // namespace daub
