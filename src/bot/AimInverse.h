#pragma once
// The aiming rule run backwards: the drag that turns a weapon's handle to a wanted yaw and pitch. The
// forward rule (Weapon::Aiming) turns the handle by depth × clamp, with depth = drag / screen × sensitivity
// × 10 clamped to [-1, 1]; angles past the clamp are out of reach and give the drag of the full angle.
#include "platform/math/Types.h"

namespace daub {

struct AimRule {
    Vector2 screenSize{1080.0f, 1920.0f};  // pixels, the size the weapon took when it was initialised
    float horizontalSensitivity = 0.3f;
    float verticalSensitivity = 0.3f;
    float horizontalClamp = 90.0f;  // degrees
    float verticalClamp = 90.0f;
};

// Degrees: yaw turns right about the vertical axis, pitch tilts up.
struct AimAngles {
    float yaw = 0.0f;
    float pitch = 0.0f;
};

// The yaw and pitch that point a handle at rest (looking along +Z of its parent) along `direction`, given
// in the parent's frame. A zero direction gives zero angles.
AimAngles AnglesToward(const Vector3& direction);

// The pointer's offset from where it went down, in pixels, that gives `angles`.
Vector2 DragFor(const AimRule& rule, const AimAngles& angles);

}  // namespace daub
