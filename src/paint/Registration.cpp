/*
 * Describes the paint components to a ComponentRegistry: a type is added under a string name, and
 * its members are bound to string keys through member pointers, some with a permitted numeric
 * range. RegisterPaintComponents does all of this on the registry it is given and keeps no state
 * of its own. The two particle effects pass through one shared helper, so that they expose the
 * same keys.
 */
#include "paint/Registration.h"

#include "paint/BlowPools.h"
#include "paint/PaintSources.h"
#include "paint/Paintable.h"
#include "paint/PaintableParticles.h"
#include "paint/PaintingManager.h"
#include "platform/scene/ComponentRegistry.h"

namespace daub {

namespace {

// Takes the builder as a forwarding reference, so the result of Add can be passed straight in,
// temporary or not. The returned reference must not outlive that builder. The pointers name
// members of PaintableParticles, so this fits component types that inherit those fields.
template <class B>
B& EffectFields(B&& builder) {
    return builder.Field("_generalGradient", &PaintableParticles::_generalGradient)
        .Field("_useGeneralGradient", &PaintableParticles::_useGeneralGradient)
        .Field("_paintableController", &PaintableParticles::_paintableController)
        .Field("_mainParticleSystem", &PaintableParticles::_mainParticleSystem)
        .Field("_particleSystemsToPaint", &PaintableParticles::_particleSystemsToPaint);
}

}  // namespace

void RegisterPaintComponents(ComponentRegistry& registry) {
    registry.Add<PaintingManager>("PaintingManager")
        .Field("_texturePaint", &PaintingManager::_texturePaint)
        .Field("_extendIslands", &PaintingManager::_extendIslands)
        .Field("_literalPasses", &PaintingManager::_literalPasses);
    // The renderer is the object's own: a reference to the abstract base has no registered type to name.
    registry.Add<Paintable>("Paintable")
        .Field("_extendsIslandOffset", &Paintable::_extendsIslandOffset, FieldRange::Between(0, 4));
    registry.Add<PaintableBone>("PaintableBone").Field("_mainPaintable", &PaintableBone::_mainPaintable);

    registry.Add<CollisionPainter>("CollisionPainter")
        .Field("_paintGradient", &CollisionPainter::_paintGradient)
        .Field("_radius", &CollisionPainter::_radius, FieldRange::Above(0))
        .Field("_strength", &CollisionPainter::_strength, FieldRange::Between(0, 1))
        .Field("_hardness", &CollisionPainter::_hardness, FieldRange::Between(0, 1));
    // A range covers one field by itself, so the order of _minRadius and _maxRadius is not
    // expressed here.
    registry.Add<ParticlesController>("ParticlesController")
        .Field("_particles", &ParticlesController::_particles)
        .Field("_paintGradient", &ParticlesController::_paintGradient)
        .Field("_minRadius", &ParticlesController::_minRadius, FieldRange::Above(0))
        .Field("_maxRadius", &ParticlesController::_maxRadius, FieldRange::Above(0))
        .Field("_strength", &ParticlesController::_strength, FieldRange::Between(0, 1))
        .Field("_hardness", &ParticlesController::_hardness, FieldRange::Between(0, 1));
    registry.Add<StepPainting>("StepPainting")
        .Field("_stepEffect", &StepPainting::_stepEffect)
        .Field("_particlesCount", &StepPainting::_particlesCount, FieldRange::Between(0, 10000));

    // A field added to EffectFields appears on both effects; one that belongs to a single effect
    // has to be chained on its own line here.
    EffectFields(registry.Add<ShootPaints>("ShootPaints"));
    EffectFields(registry.Add<BlowPaints>("BlowPaints"));
    registry.Add<BodyBlowPool>("BodyBlowPool").Field("_prefab", &BodyBlowPool::_prefab);
    registry.Add<LimbBlowPool>("LimbBlowPool").Field("_prefab", &LimbBlowPool::_prefab);
}

}  // namespace daub
