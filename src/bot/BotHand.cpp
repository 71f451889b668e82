/*
 * Gives the bot its human limits: a capped drag step, a sight timer per id and a random aim
 * offset. Call BeginLook once per look, before See: it drops what the last look missed and stores
 * the time that See measures from.
 */
#include "bot/BotHand.h"

#include <algorithm>
#include <cmath>

namespace daub {

Vector2 DragToward(const Vector2& from, const Vector2& goal, float maxDistance) {
    const Vector2 way = goal - from;
    const float length = std::sqrt(way.x * way.x + way.y * way.y);
    if (length <= maxDistance || length <= 0.0f)
        return goal;
    return from + way * (std::max(maxDistance, 0.0f) / length);
}

void Sightings::BeginLook(double now) {
    _now = now;
    std::erase_if(_seen, [](const Entry& e) { return !e.seenThisLook; });
    for (Entry& e : _seen)
        e.seenThisLook = false;
}

bool Sightings::See(std::uint64_t id, double reaction) {
    for (Entry& e : _seen)
        if (e.id == id) {
            e.seenThisLook = true;
            return _now - e.since >= reaction;
        }
    _seen.push_back({id, _now, true});
    return reaction <= 0.0;
}

float AimNoise::Unit() {
    // Keeps the top 24 bits, which a float holds exactly, so the result can't round up to 1.
    return static_cast<float>(_random() >> 8) * (1.0f / 16777216.0f);
}

AimAngles AimNoise::Draw(float noiseDegrees) {
    // The square root spreads the draws evenly over the disc rather than crowding its centre.
    const float radius = noiseDegrees * std::sqrt(Unit());
    const float turn = Unit() * 6.2831853f;
    return {radius * std::cos(turn), radius * std::sin(turn)};
}

}  // namespace daub
