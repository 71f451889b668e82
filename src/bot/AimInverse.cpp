#include "bot/AimInverse.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Math.h"

namespace daub {

namespace {

// One axis of the rule backwards; a zero sensitivity or clamp leaves the axis without a drag that helps.
float AxisDrag(float angle, float clamp, float sensitivity, float screen) {
    if (clamp <= 0.0f || sensitivity <= 0.0f)
        return 0.0f;
    const float depth = std::clamp(angle / clamp, -1.0f, 1.0f);
    return depth * screen / (sensitivity * 10.0f);
}

}  // namespace

AimAngles AnglesToward(const Vector3& direction) {
    const float flat = std::sqrt(direction.x * direction.x + direction.z * direction.z);
    if (flat <= 0.0f && direction.y == 0.0f)
        return {};
    return {glm::degrees(std::atan2(direction.x, direction.z)), glm::degrees(std::atan2(direction.y, flat))};
}

Vector2 DragFor(const AimRule& rule, const AimAngles& angles) {
    return {AxisDrag(angles.yaw, rule.horizontalClamp, rule.horizontalSensitivity, rule.screenSize.x),
            AxisDrag(angles.pitch, rule.verticalClamp, rule.verticalSensitivity, rule.screenSize.y)};
}

}  // namespace daub
