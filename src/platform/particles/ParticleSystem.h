#pragma once
// An emitter: spawns, moves, ages and collides particles in the fixed-step phase (see ParticleWorld),
// after the physics step. Settings live in the module records (Main(), Emission(), ...) and are read
// at every step. Child emitters are the ParticleSystems on active descendants: Play, Stop and Clear
// reach them unless told otherwise.
//
// States: Play starts emission (after the start delay). Emission ends with Stop, or at the end of the
// duration when not looping; live particles then live out their lifetime. Once the last one has died
// (and the children's too) the stop action is applied. Deactivating the emitter clears it.
#include <span>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Runtime.h"
#include "platform/particles/ParticleModules.h"
#include "platform/particles/ParticleRandom.h"
#include "platform/particles/ParticleTypes.h"

namespace daub {

class ComponentRegistry;
class GameObject;
class ParticleWorld;
void RegisterParticleComponents(ComponentRegistry& registry);
class ParticleCollisionQuery;

class ParticleSystem : public Behaviour {
public:
    ParticleSystem() = default;
    ParticleSystem(const ParticleSystem& other) = default;
    ~ParticleSystem() override;

    MainModule& Main() { return _main; }
    const MainModule& Main() const { return _main; }
    EmissionModule& Emission() { return _emission; }
    const EmissionModule& Emission() const { return _emission; }
    ShapeModule& Shape() { return _shape; }
    const ShapeModule& Shape() const { return _shape; }
    SizeOverLifetimeModule& SizeOverLifetime() { return _sizeOverLifetime; }
    const SizeOverLifetimeModule& SizeOverLifetime() const { return _sizeOverLifetime; }
    ColorOverLifetimeModule& ColorOverLifetime() { return _colorOverLifetime; }
    const ColorOverLifetimeModule& ColorOverLifetime() const { return _colorOverLifetime; }
    CollisionModule& Collision() { return _collision; }
    const CollisionModule& Collision() const { return _collision; }
    SubEmittersModule& SubEmitters() { return _subEmitters; }
    const SubEmittersModule& SubEmitters() const { return _subEmitters; }

    const ParticleColor& StartColor() const { return _main.startColor; }
    void SetStartColor(const ParticleColor& color) { _main.startColor = color; }

    // Does nothing to an emitter that is already playing.
    void Play(bool withChildren = true);
    // Emission stops; live particles live on.
    void Stop(bool withChildren = true);
    // Removes every live particle at once.
    void Clear(bool withChildren = true);
    // Spawns `count` particles now (up to the maximum), whether playing or not.
    void Emit(int count);
    // As Emit, with the shape centred on `worldPoint` instead of the emitter's position.
    void EmitAt(const Vector3& worldPoint, int count);

    // From Play until Stop, or until a non-looping emitter has ended and its particles have died.
    bool IsPlaying() const { return _state->playing; }
    bool IsEmitting() const { return _state->emitting; }
    // Emitting, or with live particles; with its children when asked.
    bool IsAlive(bool withChildren = true) const;
    // Seconds since Play, the start delay included.
    float PlaybackTime() const { return static_cast<float>(_state->time); }

    int ParticleCount() const { return static_cast<int>(_state->particles.size()); }
    // The live particles, in the simulation space; valid until the next step or call that changes them.
    std::span<const Particle> Particles() const { return _state->particles; }
    // Copies up to buffer.size() live particles; returns how many were copied.
    int GetParticles(std::span<Particle> buffer) const;
    // Replaces the live particles by these (up to the maximum).
    void SetParticles(std::span<const Particle> particles);
    // Maps simulation-space positions to world space (identity for world simulation).
    Matrix4x4 SimulationToWorld() const;

    // The events of the last step with colliders on `other`, written into `list` (cleared first).
    int GetCollisionEvents(const GameObject& other, std::vector<ParticleCollisionEvent>& list) const;
    // Every event of the last step, in the order the particles struck.
    const std::vector<ParticleCollisionEvent>& CollisionEvents() const { return _state->events; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ParticleWorld;
    // Content sets the modules as fields: the sub-emitters hold references, which only fields can.
    friend void RegisterParticleComponents(ComponentRegistry& registry);

    struct State {
        std::vector<Particle> particles;
        std::vector<ParticleCollisionEvent> events;
        std::vector<GameObject*> struck;  // distinct objects of this step's events, first hit first
        std::vector<std::pair<SubEmitterType, Vector3>> triggers;  // this step's, world points
        ParticleRandom random;
        ParticleWorld* world = nullptr;  // registered while active and enabled
        double time = 0.0;
        float emitAccumulator = 0.0f;
        bool playing = false;
        bool emitting = false;
        bool awaitingStop = false;  // played and emission has ended; the stop action is due at death
        bool stopActionDue = false;
        bool reseed = true;
    };

    // The world's fixed step: moves, ages and collides the particles, then emits.
    void Simulate(float dt, ParticleCollisionQuery* query, const Vector3& gravity);
    // `cycleTime`: when within the cycle they are born (for the gradient start colour).
    void Spawn(int count, float cycleTime, const Vector3* worldPoint = nullptr);
    void EmitSubEmitters();
    void AdvanceEmission(float dt);
    void EmitWindow(float from, float to);
    void PrepareRandom();
    void ApplyStopAction();

    MainModule _main;
    EmissionModule _emission;
    ShapeModule _shape;
    SizeOverLifetimeModule _sizeOverLifetime;
    ColorOverLifetimeModule _colorOverLifetime;
    CollisionModule _collision;
    SubEmittersModule _subEmitters;
    Runtime<State> _state;
};

}  // namespace daub
