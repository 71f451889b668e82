#pragma once
// What keeps the bot a person rather than an oracle: it reacts only after a target has been in sight for a
// while, its finger drags no faster than a hand does, and its aim wavers by a few degrees. The waver comes
// from its own seeded generator, so a run replays frame for frame and the game's shared generator is left
// alone.
#include <cstdint>
#include <random>
#include <vector>

#include "bot/AimInverse.h"
#include "platform/math/Types.h"

namespace daub {

struct BotLimits {
    double reactionSeconds = 0.25;      // in sight this long before the bot acts on a target
    float dragHeightsPerSecond = 1.5f;  // the finger's top speed, in screen heights per second
    float noiseDegrees = 2.0f;          // the aim's error lies within this angle of the wanted one
    double noiseHoldSeconds = 0.5;      // how long one error lasts before the hand wavers anew
};

// The pointer moved from `from` toward `goal` by at most `maxDistance` pixels.
Vector2 DragToward(const Vector2& from, const Vector2& goal, float maxDistance);

// Targets by id with the time each came into sight; a target out of sight for one look starts again.
class Sightings {
public:
    // Starts a look at `now`: targets not seen during the previous look are forgotten.
    void BeginLook(double now);
    // Notes `id` in sight; true when it has been in sight for at least `reaction` seconds.
    bool See(std::uint64_t id, double reaction);
    void Clear() { _seen.clear(); }

private:
    struct Entry {
        std::uint64_t id;
        double since;
        bool seenThisLook;
    };
    std::vector<Entry> _seen;
    double _now = 0.0;
};

// The hand's aim error: uniform over a disc of `noiseDegrees` around the wanted angles.
class AimNoise {
public:
    explicit AimNoise(std::uint32_t seed) : _random(seed) {}
    AimAngles Draw(float noiseDegrees);

private:
    float Unit();  // uniform in [0, 1), the same on every platform
    std::mt19937 _random;
};

}  // namespace daub
