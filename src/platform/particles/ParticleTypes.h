#pragma once
// Value types of the particle system: a live particle, value ranges and curves for the modules, the
// start-colour setting and a collision event.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Gradient.h"
#include "platform/math/Types.h"

namespace daub {

// One live particle. Position and velocity are in the emitter's simulation space.
struct Particle {
    Vector3 position{0.0f};
    Vector3 velocity{0.0f};
    float startSize = 1.0f;
    float size = 1.0f;      // at its present age
    float rotation = 0.0f;  // degrees about the view axis
    Color startColor = Color::White();
    Color color = Color::White();  // at its present age
    float startLifetime = 1.0f;
    float remainingLifetime = 1.0f;
    std::uint32_t randomSeed = 0;

    // 0 when born, 1 when it dies.
    float NormalizedAge() const {
        return startLifetime > 0.0f ? 1.0f - remainingLifetime / startLifetime : 1.0f;
    }
};

// A value drawn uniformly from [min, max] for each particle; a constant when both are equal.
struct ParticleRange {
    float min = 0.0f;
    float max = 0.0f;

    constexpr ParticleRange() = default;
    constexpr ParticleRange(float constant) : min(constant), max(constant) {}
    constexpr ParticleRange(float low, float high) : min(low), max(high) {}
    constexpr bool IsConstant() const { return min == max; }
};

struct ParticleCurveKey {
    float time = 0.0f;  // 0..1 over the particle's life
    float value = 1.0f;
};

// A piecewise-linear curve over 0..1, times a multiplier. Without keys it is the multiplier.
class ParticleCurve {
public:
    ParticleCurve() = default;
    explicit ParticleCurve(float constant) : _multiplier(constant) {}
    ParticleCurve(std::vector<ParticleCurveKey> keys, float multiplier = 1.0f);
    static ParticleCurve Linear(float from, float to) { return ParticleCurve({{0.0f, from}, {1.0f, to}}); }

    // Keys are sorted by time, times clamped to 0..1.
    void SetKeys(std::vector<ParticleCurveKey> keys);
    const std::vector<ParticleCurveKey>& Keys() const { return _keys; }
    float Multiplier() const { return _multiplier; }
    void SetMultiplier(float multiplier) { _multiplier = multiplier; }

    // t clamped to 0..1; before the first key the first value holds, after the last the last.
    float Evaluate(float t) const;

private:
    std::vector<ParticleCurveKey> _keys;
    float _multiplier = 1.0f;
};

enum class ParticleColorMode {
    Color,        // every particle takes `color`
    Gradient,     // the gradient at the emitter's time within its duration
    RandomColor,  // the gradient at a time drawn uniformly from 0..1 for each particle
};

// The start-colour setting. Replacing the gradient keeps the mode.
struct ParticleColor {
    ParticleColorMode mode = ParticleColorMode::Color;
    Color color = Color::White();
    Gradient gradient;

    ParticleColor() = default;
    ParticleColor(const Color& constant) : color(constant) {}
    ParticleColor(const Gradient& g, ParticleColorMode m = ParticleColorMode::RandomColor)
        : mode(m), gradient(g) {}
};

// A particle struck a collider. Points and vectors are in world space.
struct ParticleCollisionEvent {
    Vector3 intersection{0.0f};  // on the struck surface
    Vector3 normal{0.0f};        // of the struck surface, towards the particle
    Vector3 velocity{0.0f};      // of the particle as it struck
    Ref<Component> collider;     // false once the collider has been destroyed
};

}  // namespace daub
