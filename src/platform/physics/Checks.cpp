/*
 * Builds the texts for errors about bad numbers and refuses values that are not finite. Both
 * RefuseNonFinite overloads return at once for a finite value; otherwise they log one message made
 * of the caller's words and Format's text, and their true result tells the caller to drop the
 * value.
 */
#include "platform/physics/Checks.h"

#include <cmath>
#include <cstdio>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace daub::detail {

std::string Describe(const Component& component, std::string_view type) {
    return std::string(type) + " on '" + component.Name() + "'";
}

std::string Format(float value) {
    // %g gives at most six significant digits, so even a text as long as -1.17549e-38 fits with
    // room to spare.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
    return buffer;
}

std::string Format(const Vector3& value) {
    return "(" + Format(value.x) + ", " + Format(value.y) + ", " + Format(value.z) + ")";
}

bool RefuseNonFinite(std::string_view who, std::string_view what, float value, std::string_view consequence) {
    if (IsFinite(value))
        return false;
    Log::Error(std::string(who) + ": " + std::string(what) + " " + Format(value) + " is not finite; " +
               std::string(consequence));
    return true;
}

bool RefuseNonFinite(std::string_view who, std::string_view what, const Vector3& value,
                     std::string_view consequence) {
    if (IsFinite(value))
        return false;
    Log::Error(std::string(who) + ": " + std::string(what) + " " + Format(value) + " is not finite; " +
               std::string(consequence));
    return true;
}

}  // namespace daub::detail
