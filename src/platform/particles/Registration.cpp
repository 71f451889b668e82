/*
 * Describes the particle system to the component registry: the names content uses, the members
 * they stand for and the ranges their values must keep. Enumerations and small value types come
 * first, then the modules built from them, and the ParticleSystem component last. Most entries
 * point straight at a member; accessors step in where a value needs converting or tidying on its
 * way. The names are a contract with content files, so changing a string here breaks files that
 * use it, even if the C++ member keeps its name.
 */
#include "platform/particles/Registration.h"

#include "platform/particles/ParticleSystem.h"

namespace daub {

namespace {

// Particle counts a file may ask for: far above any effect, far below what exhausts memory.
constexpr int kMaxParticleCount = 100000;

// Layer masks and seeds are unsigned; content writes them as non-negative integers.
int ToField(std::uint32_t value) {
    // Clearing the top bit keeps the result from turning negative: 5 stays 5, while 0xFFFFFFFF
    // becomes 2147483647. A value with bit 31 set therefore comes out without it.
    return static_cast<int>(value & 0x7FFFFFFFu);
}

// The inverse of ToField for values from 0 to 2147483647. A negative number would wrap, -1 to
// 4294967295, so the properties that use this declare a range from 0 up.
std::uint32_t FromField(int value) {
    return static_cast<std::uint32_t>(value);
}

void RegisterValueTypes(ComponentRegistry& registry) {
    // Each name is paired with its enumerator, so reordering an enumeration leaves the names
    // correct. A new enumerator needs an entry here before content can name it.
    registry.AddEnum<ParticleSimulationSpace>(
        "ParticleSimulationSpace",
        {{"Local", ParticleSimulationSpace::Local}, {"World", ParticleSimulationSpace::World}});
    registry.AddEnum<ParticleStopAction>("ParticleStopAction", {{"None", ParticleStopAction::None},
                                                                {"Disable", ParticleStopAction::Disable},
                                                                {"Destroy", ParticleStopAction::Destroy}});
    registry.AddEnum<ParticleShapeType>("ParticleShapeType", {{"Cone", ParticleShapeType::Cone},
                                                              {"Sphere", ParticleShapeType::Sphere},
                                                              {"Hemisphere", ParticleShapeType::Hemisphere},
                                                              {"Box", ParticleShapeType::Box},
                                                              {"Edge", ParticleShapeType::Edge}});
    registry.AddEnum<ParticleColorMode>("ParticleColorMode",
                                        {{"Color", ParticleColorMode::Color},
                                         {"Gradient", ParticleColorMode::Gradient},
                                         {"RandomColor", ParticleColorMode::RandomColor}});
    // Neither end has a limit of its own, and nothing here compares the two. A constant is simply
    // both ends equal, such as 5 and 5.
    registry.AddStruct<ParticleRange>("ParticleRange")
        .Field("min", &ParticleRange::min)
        .Field("max", &ParticleRange::max);
    // Mode and gradient are set separately, so the constructor that picks RandomColor for a
    // gradient plays no part here. Content that supplies a gradient must also name a mode that
    // reads it; under Color it is ignored.
    registry.AddStruct<ParticleColor>("ParticleColor")
        .Field("mode", &ParticleColor::mode)
        .Field("color", &ParticleColor::color)
        .Field("gradient", &ParticleColor::gradient);
    // Time is a fraction of the particle's life, hence 0 to 1. The value is free, as the curve's
    // multiplier scales it afterwards.
    registry.AddStruct<ParticleCurveKey>("ParticleCurveKey")
        .Field("time", &ParticleCurveKey::time, FieldRange::Between(0, 1))
        .Field("value", &ParticleCurveKey::value);
    // Keys go through SetKeys instead of straight into the vector, so content may list them in any
    // order: times 1, 0, 0.5 are stored as 0, 0.5, 1.
    registry.AddStruct<ParticleCurve>("ParticleCurve")
        .Property("keys", &ParticleCurve::Keys, &ParticleCurve::SetKeys)
        .Property("multiplier", &ParticleCurve::Multiplier, &ParticleCurve::SetMultiplier);
    // The count limit holds for each burst by itself, not for the sum of a list of bursts.
    registry.AddStruct<ParticleBurst>("ParticleBurst")
        .Field("time", &ParticleBurst::time, FieldRange::AtLeast(0))
        .Field("count", &ParticleBurst::count, FieldRange::Between(0, kMaxParticleCount))
        .Field("cycles", &ParticleBurst::cycles, FieldRange::Between(0, kMaxParticleCount))
        .Field("interval", &ParticleBurst::interval, FieldRange::Above(0));
}

// The ranges here bind values that arrive through the registry. Code that assigns a module's
// members directly is not held to them.
void RegisterModules(ComponentRegistry& registry) {
    // The start lifetime has no range at this level; Particle::NormalizedAge copes with a lifetime
    // of 0 by reporting age 1 instead of dividing. The seed is a property, not a field, because it
    // is unsigned and has to pass through the int conversions above.
    registry.AddStruct<MainModule>("MainModule")
        .Field("duration", &MainModule::duration, FieldRange::Above(0))
        .Field("looping", &MainModule::looping)
        .Field("startDelay", &MainModule::startDelay, FieldRange::AtLeast(0))
        .Field("startLifetime", &MainModule::startLifetime)
        .Field("startSpeed", &MainModule::startSpeed)
        .Field("startSize", &MainModule::startSize)
        .Field("startRotation", &MainModule::startRotation)
        .Field("startColor", &MainModule::startColor)
        .Field("gravityModifier", &MainModule::gravityModifier)
        .Field("simulationSpace", &MainModule::simulationSpace)
        .Field("playOnAwake", &MainModule::playOnAwake)
        .Field("maxParticles", &MainModule::maxParticles, FieldRange::Between(0, kMaxParticleCount))
        .Field("stopAction", &MainModule::stopAction)
        .Field("autoRandomSeed", &MainModule::autoRandomSeed)
        .Property(
            "randomSeed", [](const MainModule& m) { return ToField(m.randomSeed); },
            [](MainModule& m, int seed) { m.randomSeed = FromField(seed); }, FieldRange::AtLeast(0));
    registry.AddStruct<EmissionModule>("EmissionModule")
        .Field("enabled", &EmissionModule::enabled)
        .Field("rateOverTime", &EmissionModule::rateOverTime, FieldRange::AtLeast(0))
        .Field("bursts", &EmissionModule::bursts);
    // One flat record serves all shape types, so a file may set the angle even when the type is
    // Box. No entry here depends on the chosen type.
    registry.AddStruct<ShapeModule>("ShapeModule")
        .Field("enabled", &ShapeModule::enabled)
        .Field("type", &ShapeModule::type)
        .Field("angle", &ShapeModule::angle, FieldRange::Between(0, 90))
        .Field("radius", &ShapeModule::radius, FieldRange::AtLeast(0))
        .Field("radiusThickness", &ShapeModule::radiusThickness, FieldRange::Between(0, 1))
        .Field("boxSize", &ShapeModule::boxSize, FieldRange::AtLeast(0))
        .Field("position", &ShapeModule::position)
        .Field("rotation", &ShapeModule::rotation)
        .Field("randomDirectionAmount", &ShapeModule::randomDirectionAmount, FieldRange::Between(0, 1));
    registry.AddStruct<SizeOverLifetimeModule>("SizeOverLifetimeModule")
        .Field("enabled", &SizeOverLifetimeModule::enabled)
        .Field("size", &SizeOverLifetimeModule::size);
    registry.AddStruct<ColorOverLifetimeModule>("ColorOverLifetimeModule")
        .Field("enabled", &ColorOverLifetimeModule::enabled)
        .Field("color", &ColorOverLifetimeModule::color);
    // The layer mask is written as one integer with a bit per layer: layers 0 and 2 give 1 + 4 =
    // 5. Dampen and lifetimeLoss are held to fractions from 0 to 1, whereas bounce has no upper
    // limit and may exceed 1.
    registry.AddStruct<CollisionModule>("CollisionModule")
        .Field("enabled", &CollisionModule::enabled)
        .Property(
            "collidesWith", [](const CollisionModule& m) { return ToField(m.collidesWith); },
            [](CollisionModule& m, int mask) { m.collidesWith = FromField(mask); }, FieldRange::AtLeast(0))
        .Field("bounce", &CollisionModule::bounce, FieldRange::AtLeast(0))
        .Field("dampen", &CollisionModule::dampen, FieldRange::Between(0, 1))
        .Field("lifetimeLoss", &CollisionModule::lifetimeLoss, FieldRange::Between(0, 1))
        .Field("radiusScale", &CollisionModule::radiusScale, FieldRange::AtLeast(0))
        .Field("minKillSpeed", &CollisionModule::minKillSpeed, FieldRange::AtLeast(0))
        .Field("sendCollisionMessages", &CollisionModule::sendCollisionMessages);
}

}  // namespace

// Content can name these types only after this has run. Keep a type's registration ahead of the
// structs that hold it when adding to the list.
void RegisterParticleComponents(ComponentRegistry& registry) {
    RegisterValueTypes(registry);
    RegisterModules(registry);
    registry.AddEnum<SubEmitterType>("SubEmitterType", {{"Birth", SubEmitterType::Birth},
                                                        {"Collision", SubEmitterType::Collision},
                                                        {"Death", SubEmitterType::Death}});
    // The count shares the ceiling used for bursts and maxParticles, so raising that constant
    // loosens all of them together.
    registry.AddStruct<SubEmitter>("SubEmitter")
        .Field("emitter", &SubEmitter::emitter)
        .Field("type", &SubEmitter::type)
        .Field("count", &SubEmitter::count, FieldRange::Between(0, kMaxParticleCount));
    registry.AddStruct<SubEmittersModule>("SubEmittersModule")
        .Field("enabled", &SubEmittersModule::enabled)
        .Field("emitters", &SubEmittersModule::emitters);
    // Plain records the emitter reads at every step, so they are fields; a field changed in a file
    // overrides that value only.
    registry.Add<ParticleSystem>("ParticleSystem")
        .Field("_main", &ParticleSystem::_main)
        .Field("_emission", &ParticleSystem::_emission)
        .Field("_shape", &ParticleSystem::_shape)
        .Field("_sizeOverLifetime", &ParticleSystem::_sizeOverLifetime)
        .Field("_colorOverLifetime", &ParticleSystem::_colorOverLifetime)
        .Field("_collision", &ParticleSystem::_collision)
        .Field("_subEmitters", &ParticleSystem::_subEmitters);
}

}  // namespace daub
