#pragma once
// The engine service that runs every active emitter once per fixed step, after the physics step
// (frame::kParticleStep). Collisions found during the step are collected and handed
// out after all emitters have moved: OnParticleCollision once per emitter and struck object, first
// to the emitter's object, then to the struck one. Stop actions follow.
//
// For a renderer: Emitters() lists the active emitters; draw each one's Particles() (position,
// size, colour, rotation) placed by its SimulationToWorld().
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Types.h"

namespace daub {

class GameObject;
class ParticleSystem;
class ParticleCollisionQuery;

class ParticleWorld : public EngineService {
public:
    explicit ParticleWorld(Engine& engine);
    ~ParticleWorld() override;

    // Replaces the physics-backed query (tests, tools); null restores it. Not owned.
    void SetCollisionQuery(ParticleCollisionQuery* query);
    ParticleCollisionQuery* CollisionQuery() const { return _query; }

    // Active and enabled emitters, in the order they became so.
    const std::vector<ParticleSystem*>& Emitters() const { return _emitters; }

    // Before rendering (frame::kParticleHandOver): each emitter's live particles go to the
    // IParticleReceiver on its object (the particle renderer), if it has one.
    void HandOverToRenderers();

    // One step of every emitter, then the collision reports and stop actions.
    void Step(float dt);

    // The seed of an emitter that draws its own: the n-th of the run, so runs repeat.
    std::uint32_t NextAutoSeed() { return static_cast<std::uint32_t>(_seeds()); }

    void Register(ParticleSystem& emitter);
    void Unregister(ParticleSystem& emitter);

private:
    struct Report {
        Ref<GameObject> emitter;
        Ref<GameObject> struck;
    };
    static void Deliver(GameObject& target, GameObject& other);

    Engine& _engine;
    Engine::HookId _hook;
    Engine::HookId _handOverHook;
    std::vector<Vector3> _drawPositions;
    std::vector<float> _drawSizes;
    std::vector<Color> _drawColors;
    std::unique_ptr<ParticleCollisionQuery> _physicsQuery;
    ParticleCollisionQuery* _query = nullptr;
    std::vector<ParticleSystem*> _emitters;
    std::vector<Report> _reports;
    std::vector<Ref<ParticleSystem>> _finished;
    std::mt19937 _seeds{20240611u};
};

}  // namespace daub
