#pragma once
// A half-line: origin and unit direction.
#include "platform/math/Types.h"

namespace daub {

struct Ray {
    Vector3 origin{0.0f};
    Vector3 direction{0.0f, 0.0f, 1.0f};
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace daub
