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

bool IsFinite(float value);
bool IsFinite(const Vector3& value);
bool IsFinite(const Quaternion& value);

// Logs "<who>: <what> <value> is not finite; <consequence>" and returns true when it is not.
bool RefuseNonFinite(std::string_view who, std::string_view what, float value, std::string_view consequence);
bool RefuseNonFinite(std::string_view who, std::string_view what, const Vector3& value,
                     std::string_view consequence);

}  // namespace detail
}  // namespace daub
