#pragma once
// Components that turn contacts into paint: CollisionPainter paints what its own body touches,
// ParticlesController paints where its emitter's particles strike a paintable (or a bone that names
// one), StepPainting emits a burst of its step effect on every new contact.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Runtime.h"
#include "platform/math/Gradient.h"
#include "platform/particles/ParticleCollisionHandler.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Collision.h"

namespace daub {

class CollisionPainter : public Behaviour, public ICollisionHandler {
public:
    void OnCollisionEnter(const Collision& collision) override;

    Gradient _paintGradient;
    float _radius = 1.0f;
    float _strength = 1.0f;
    float _hardness = 1.0f;

private:
    Color GetRandomColor() const;
};

class ParticlesController : public Behaviour, public IParticleCollisionHandler {
public:
    void OnParticleCollision(GameObject& other) override;
    void SetGradient(const Gradient& gradient) { _paintGradient = gradient; }
    const Gradient& PaintGradient() const { return _paintGradient; }

    Ref<ParticleSystem> _particles;
    Gradient _paintGradient;
    float _minRadius = 0.05f;
    float _maxRadius = 0.2f;
    float _strength = 1.0f;
    float _hardness = 1.0f;

private:
    Color GetRandomColor() const;

    // Refilled by every report, so reports allocate nothing once it has grown.
    Runtime<std::vector<ParticleCollisionEvent>> _collisionEvents;
};

class StepPainting : public Behaviour, public ICollisionHandler {
public:
    void OnCollisionEnter(const Collision& collision) override;

    Ref<ParticleSystem> _stepEffect;
    int _particlesCount = 0;

private:
    void PlayStepEffect();
};

}  // namespace daub
