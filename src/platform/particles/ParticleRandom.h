#pragma once
// An emitter's own generator: the same seed gives the same particles, whatever else draws from the
// engine's shared generator. Bits from std::mt19937, mapped to values like the shared generator's.
#include <cmath>
#include <cstdint>
#include <random>

#include "platform/math/Random.h"
#include "platform/math/Types.h"

namespace daub {

class ParticleRandom {
public:
    void Seed(std::uint32_t seed) { _engine.seed(seed); }
    std::uint32_t Bits() { return static_cast<std::uint32_t>(_engine()); }
    // 0..1, both ends included.
    float Value() { return Random::UnitFromBits(Bits()); }
    float Range(float a, float b) { return Random::RangeFromBits(Bits(), a, b); }

    Vector2 InsideUnitCircle() {
        for (;;) {
            const float x = Range(-1.0f, 1.0f);
            const float y = Range(-1.0f, 1.0f);
            if (x * x + y * y <= 1.0f)
                return {x, y};
        }
    }
    Vector3 OnUnitSphere() {
        for (;;) {
            const float x = Range(-1.0f, 1.0f);
            const float y = Range(-1.0f, 1.0f);
            const float z = Range(-1.0f, 1.0f);
            const float sqr = x * x + y * y + z * z;
            if (sqr <= 1.0f && sqr > 1e-4f)
                return Vector3(x, y, z) / std::sqrt(sqr);
        }
    }

private:
    std::mt19937 _engine;
};

}  // namespace daub
