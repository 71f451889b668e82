/*
 * Builds a working blob emitter on its own object in Awake. It finds or adds the particle system,
 * writes the content fields into its modules, then adds the renderer and connects the hand-over.
 * The fields are read only at that moment, so changing them later does not alter the emitter.
 */
#include "paint/MetaballFountain.h"

#include "paint/MetaballParticleManager.h"
#include "platform/core/GameObject.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/ParticleSystemRenderer.h"

namespace daub {

namespace {

// Reuses a component already placed on the object, so content may supply its own without getting a
// second one.
template <class T>
T& Ensure(GameObject& object) {
    if (T* existing = object.GetComponent<T>())
        return *existing;
    return object.AddComponent<T>();
}

}  // namespace

void MetaballFountain::Awake() {
    GameObject& object = GetGameObject();
    ParticleSystem& emitter = Ensure<ParticleSystem>(object);
    MainModule& main = emitter.Main();
    // The default lifetime of 1.6 s gives a range of 1.36 to 1.84 s.
    main.startLifetime = ParticleRange(_lifetime * 0.85f, _lifetime * 1.15f);
    main.startSpeed = ParticleRange(_speed * 0.8f, _speed * 1.2f);
    main.startSize = ParticleRange(_size * 0.75f, _size * 1.25f);
    main.startColor = ParticleColor(_color);
    main.gravityModifier = _gravity;
    main.simulationSpace = ParticleSimulationSpace::World;
    main.maxParticles = _maxParticles;
    emitter.Emission().rateOverTime = _rate;
    ShapeModule& shape = emitter.Shape();
    shape.type = ParticleShapeType::Cone;
    shape.angle = _spread;
    shape.radius = 0.15f;
    emitter.SizeOverLifetime().enabled = true;
    emitter.SizeOverLifetime().size = ParticleCurve::Linear(1.0f, _endSize);

    Ensure<ParticleSystemRenderer>(object).SetSharedMaterial(_material);
    // Comes after the renderer, which the manager looks up when it attaches to the emitter.
    Ensure<MetaballParticleManager>(object).SetParticleSystem(emitter);
}

}  // namespace daub
