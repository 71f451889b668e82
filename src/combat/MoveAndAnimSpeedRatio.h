#pragma once
// Converts a travel speed into the movement animation's speed so that the legs match the ground.
// Shared by the player's movement and the enemies, so it lives with combat, below route.
#include <cmath>

#include "platform/core/Component.h"

namespace daub {

class ComponentRegistry;

class MoveAndAnimSpeedRatio : public Behaviour {
public:
    static void Register(ComponentRegistry& registry);

    float AnimationSpeed(float currentMovementSpeed) const {
        // A ratio set in code near zero would give an infinite animation speed.
        const float speed = _defaultMoveAnimSpeed * (currentMovementSpeed / _movementSpeedRatio);
        return std::isfinite(speed) ? speed : 0.0f;
    }

    // The travel speed at which the animation plays at its normal rate; must be positive.
    float _movementSpeedRatio = 1.0f;

private:
    static constexpr float _defaultMoveAnimSpeed = 1.0f;
};

}  // namespace daub
