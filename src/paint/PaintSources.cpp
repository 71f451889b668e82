#include "paint/PaintSources.h"

#include "paint/Paintable.h"
#include "paint/PaintingManager.h"
#include "platform/core/GameObject.h"
#include "platform/math/Random.h"

namespace daub {

namespace {
Color FromGradient(const Gradient& gradient) {
    return gradient.Evaluate(Random::Value());
}
}  // namespace

Color CollisionPainter::GetRandomColor() const {
    return FromGradient(_paintGradient);
}

void CollisionPainter::OnCollisionEnter(const Collision& collision) {
    // The struck object itself, not its parents or children.
    Paintable* paintable = collision.GetGameObject().GetComponent<Paintable>();
    if (!paintable || collision.ContactCount() == 0)
        return;
    PaintingManager::PaintOnInstance(*paintable, collision.GetContact(0).point, _radius, _hardness, _strength,
                                     GetRandomColor());
}

Color ParticlesController::GetRandomColor() const {
    return FromGradient(_paintGradient);
}

void ParticlesController::OnParticleCollision(GameObject& other) {
    ParticleSystem* particles = _particles.Get();
    if (!particles)
        return;
    std::vector<ParticleCollisionEvent>& events = *_collisionEvents;
    const int count = particles->GetCollisionEvents(other, events);
    Paintable* paintable = other.GetComponent<Paintable>();
    if (!paintable)
        if (const PaintableBone* bone = other.GetComponent<PaintableBone>())
            paintable = bone->MainPaintable();
    // A body switched off earlier in the same step's reports (a character that just died) has released
    // its paint; what still strikes it is not painted.
    if (!paintable || count == 0 || !paintable->IsActiveAndEnabled())
        return;
    for (int i = 0; i < count; ++i) {
        const Vector3 point = events[static_cast<std::size_t>(i)].intersection;
        const float radius = Random::Range(_minRadius, _maxRadius);
        const Color color = GetRandomColor();  // drawn after the radius
        PaintingManager::PaintOnInstance(*paintable, point, radius, _hardness, _strength, color);
    }
}

void StepPainting::OnCollisionEnter(const Collision&) {
    PlayStepEffect();
}

void StepPainting::PlayStepEffect() {
    if (ParticleSystem* effect = _stepEffect.Get())
        effect->Emit(_particlesCount);
}

}  // namespace daub
