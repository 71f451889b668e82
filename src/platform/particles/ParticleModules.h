#pragma once
// The settings records of an emitter, one per module, with their defaults. They are plain data: an
// emitter reads them at every step, so a change takes effect at the next one.
#include <cstdint>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/math/Gradient.h"
#include "platform/math/Types.h"
#include "platform/particles/ParticleTypes.h"

namespace daub {

enum class ParticleSimulationSpace {
    Local,  // particles move with the emitter's transform; positions are reported relative to it
    World,  // particles are left behind where they were born; positions are world positions
};

// What happens once a played emitter has stopped and its last particle (and its children's) has died.
enum class ParticleStopAction { None, Disable, Destroy };

struct MainModule {
    float duration = 5.0f;  // seconds of one emission cycle
    bool looping = true;
    float startDelay = 0.0f;  // seconds between Play and the first emission
    ParticleRange startLifetime{5.0f};
    ParticleRange startSpeed{5.0f};
    ParticleRange startSize{1.0f};
    ParticleRange startRotation{0.0f};  // degrees
    ParticleColor startColor;
    float gravityModifier = 0.0f;  // times the world's gravity
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    bool playOnAwake = true;  // plays whenever the emitter becomes active and enabled
    int maxParticles = 1000;
    ParticleStopAction stopAction = ParticleStopAction::None;
    // With autoRandomSeed off every Play starts the same sequence from randomSeed.
    bool autoRandomSeed = true;
    std::uint32_t randomSeed = 0;
};

struct ParticleBurst {
    float time = 0.0f;  // seconds into the cycle
    int count = 30;
    int cycles = 1;  // 0: repeats for as long as the cycle lasts
    float interval = 0.01f;
};

struct EmissionModule {
    bool enabled = true;
    float rateOverTime = 10.0f;  // particles per second
    std::vector<ParticleBurst> bursts;
};

// Shapes emit in the shape's own frame, which is the emitter's offset by position and rotation.
enum class ParticleShapeType {
    Cone,        // from a disc of `radius` in the XY plane, along +Z, spread outward up to `angle`
    Sphere,      // from inside a sphere of `radius`, outward from its centre
    Hemisphere,  // as Sphere, the half towards +Z
    Box,         // from inside a box of `boxSize` centred on the origin, along +Z
    Edge,        // from a segment along X from -radius to +radius, along +Y
};

struct ShapeModule {
    bool enabled = true;  // off: from the origin along +Z
    ParticleShapeType type = ParticleShapeType::Cone;
    float angle = 25.0f;  // degrees, cone only
    float radius = 1.0f;
    // Share of the radius that emits, from the surface inward: 0 emits from the surface only, 1 from the
    // whole volume (or area).
    float radiusThickness = 1.0f;
    Vector3 boxSize{1.0f};
    Vector3 position{0.0f};
    Vector3 rotation{0.0f};              // Euler degrees
    float randomDirectionAmount = 0.0f;  // 0: the shape's direction, 1: a uniformly random one
};

struct SizeOverLifetimeModule {
    bool enabled = false;
    ParticleCurve size{1.0f};  // times the start size, over the normalised age
};

struct ColorOverLifetimeModule {
    bool enabled = false;
    Gradient color;  // times the start colour, over the normalised age
};

// World collisions through the collision query: a swept sphere of size / 2 * radiusScale per
// particle and step (a segment when that is zero).
struct CollisionModule {
    bool enabled = false;
    std::uint32_t collidesWith = 0xFFFFFFFFu;  // layer mask
    float bounce = 1.0f;                       // share of the normal speed kept, reflected
    float dampen = 0.0f;                       // share of the speed lost at each collision
    float lifetimeLoss = 0.0f;                 // share of the start lifetime lost at each collision
    float radiusScale = 1.0f;
    float minKillSpeed = 0.0f;  // particles slower than this after a collision die
    bool sendCollisionMessages = false;
};

class ParticleSystem;

// When a sub-emitter emits: as each particle is born, where it strikes a collider, or where it dies.
enum class SubEmitterType { Birth, Collision, Death };

struct SubEmitter {
    Ref<ParticleSystem> emitter;  // nothing is emitted once it is gone
    SubEmitterType type = SubEmitterType::Death;
    int count = 1;  // particles per trigger, placed by the sub-emitter's own shape around the point
};

// Other emitters that emit at this one's particles, at the end of the step of the trigger (births by Emit
// outside a step: at the next step), whatever their own emission does (which content usually turns off).
// Their own sub-emitters fire at their own steps, so chains and cycles never recurse.
struct SubEmittersModule {
    bool enabled = false;
    std::vector<SubEmitter> emitters;
};

}  // namespace daub
