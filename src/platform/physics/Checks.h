#pragma once
// Private to the physics folder: checks on values from game code and the texts of their errors.
#include <string>
#include <string_view>

#include "platform/math/Types.h"

namespace daub {
class Component;
namespace detail {

// "Rigidbody on 'Crate'"
std::string Describe(const Component& component, std::string_view type);
std::string Format(float value);
std::string Format(const Vector3& value);

// x - x is 0 for a finite x and NaN for an infinite or NaN one: one comparison checks them all.
inline bool IsFinite(float value) {
    return value - value == 0.0f;
}
inline bool IsFinite(const Vector3& value) {
    return (value.x - value.x) + (value.y - value.y) + (value.z - value.z) == 0.0f;
}
inline bool IsFinite(const Quaternion& value) {
    return (value.x - value.x) + (value.y - value.y) + (value.z - value.z) + (value.w - value.w) == 0.0f;
}

// Logs "<who>: <what> <value> is not finite; <consequence>" and returns true when it is not.
bool RefuseNonFinite(std::string_view who, std::string_view what, float value, std::string_view consequence);
bool RefuseNonFinite(std::string_view who, std::string_view what, const Vector3& value,
                     std::string_view consequence);

}  // namespace detail
}  // namespace daub
