#pragma once
// The one shared random generator. Its sequence depends only on the seed: the bits come from
// std::mt19937 (fully specified by the standard) and are mapped to values here, not by std:: distributions.
// Seeded with 0 until InitState is called.
#include <cstdint>
#include <random>

#include "platform/math/Color.h"
#include "platform/math/Types.h"

namespace daub {

class Random {
public:
    // A snapshot of the generator; restoring it replays the same sequence.
    struct State {
        std::mt19937 engine;
        friend bool operator==(const State&, const State&) = default;
    };

    static void InitState(int seed);
    static State GetState();
    static void SetState(const State& state);

    // a inclusive, b exclusive; a when b <= a.
    static int Range(int a, int b);
    // Both ends included.
    static float Range(float a, float b);
    // 0..1, both ends included.
    static float Value();
    static Vector3 InsideUnitSphere();
    static Vector3 OnUnitSphere();
    static Vector2 InsideUnitCircle();
    static Quaternion RotationUniform();
    // Hue, saturation, value and alpha each uniform in its range.
    static Color ColorHSV(float hueMin = 0.0f, float hueMax = 1.0f, float saturationMin = 0.0f,
                          float saturationMax = 1.0f, float valueMin = 0.0f, float valueMax = 1.0f,
                          float alphaMin = 1.0f, float alphaMax = 1.0f);

    // The mappings from 32 random bits that Value() and Range(float, float) use.
    static float UnitFromBits(std::uint32_t bits);
    static float RangeFromBits(std::uint32_t bits, float a, float b);
};

}  // namespace daub
