#include "platform/math/Random.h"

#include <algorithm>

namespace daub {

namespace {

std::mt19937& Engine() {
    static std::mt19937 engine(0u);
    return engine;
}

std::uint32_t NextBits() {
    return static_cast<std::uint32_t>(Engine()());
}

double UnitDouble(std::uint32_t bits) {
    return static_cast<double>(bits) / 4294967295.0;
}

}  // namespace

void Random::InitState(int seed) {
    Engine().seed(static_cast<std::uint32_t>(seed));
}

Random::State Random::GetState() {
    return State{Engine()};
}

void Random::SetState(const State& state) {
    Engine() = state.engine;
}

float Random::UnitFromBits(std::uint32_t bits) {
    return static_cast<float>(UnitDouble(bits));
}

float Random::RangeFromBits(std::uint32_t bits, float a, float b) {
    const double t = UnitDouble(bits);
    // This form gives exactly a at t = 0 and exactly b at t = 1.
    const float v = static_cast<float>(static_cast<double>(a) * (1.0 - t) + static_cast<double>(b) * t);
    return std::clamp(v, std::min(a, b), std::max(a, b));
}

int Random::Range(int a, int b) {
    if (b <= a)
        return a;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
    // Rejecting the top partial block keeps every value equally likely.
    const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
    std::uint64_t bits;
    do {
        bits = NextBits();
    } while (bits >= limit);
    return static_cast<int>(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(bits % span));
}

float Random::Range(float a, float b) {
    return RangeFromBits(NextBits(), a, b);
}

float Random::Value() {
    return UnitFromBits(NextBits());
}

// Rejection sampling needs only exactly rounded arithmetic, so the results match on every platform.
Vector3 Random::InsideUnitSphere() {
    for (;;) {
        const Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (glm::dot(p, p) <= 1.0f)
            return p;
    }
}

Vector3 Random::OnUnitSphere() {
    for (;;) {
        const Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        const float sqr = glm::dot(p, p);
        if (sqr <= 1.0f && sqr > 1e-4f)
            return p / std::sqrt(sqr);
    }
}

Vector2 Random::InsideUnitCircle() {
    for (;;) {
        const Vector2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (glm::dot(p, p) <= 1.0f)
            return p;
    }
}

Quaternion Random::RotationUniform() {
    // Directions of points uniform in the 4-ball are uniform on the unit 3-sphere of rotations.
    // Braces fix the order of the draws.
    for (;;) {
        const Quaternion q{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        const float sqr = glm::dot(q, q);
        if (sqr <= 1.0f && sqr > 1e-4f)
            return q / std::sqrt(sqr);
    }
}

Color Random::ColorHSV(float hueMin, float hueMax, float saturationMin, float saturationMax, float valueMin,
                       float valueMax, float alphaMin, float alphaMax) {
    const float h = Range(hueMin, hueMax);
    const float s = Range(saturationMin, saturationMax);
    const float v = Range(valueMin, valueMax);
    Color c = Color::HSVToRGB(h, s, v, true);
    c.a = Range(alphaMin, alphaMax);
    return c;
}

}  // namespace daub
