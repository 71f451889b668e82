/*
 * Lets tests compare vectors and rotations with a tolerance: each check returns an
 * AssertionResult, so a failing EXPECT_TRUE or ASSERT_TRUE shows the values formatted by Str
 * rather than a bare false.
 */
#pragma once
// Comparisons for vectors and rotations that print both sides on failure.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "platform/math/Math.h"

namespace daub::testing {

inline std::string Str(const Vector3& v) {
    std::ostringstream s;
    s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return s.str();
}

inline std::string Str(const Quaternion& q) {
    std::ostringstream s;
    s << "(w " << q.w << ", x " << q.x << ", y " << q.y << ", z " << q.z << ")";
    return s.str();
}

inline ::testing::AssertionResult Near(const Vector3& actual, const Vector3& expected,
                                       float tolerance = 1e-5f) {
    // The tolerance bounds the distance between the two points, not each component. A NaN distance
    // fails the comparison and so counts as a failure.
    if (Vec3::Distance(actual, expected) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << Str(actual) << " is not within " << tolerance << " of " << Str(expected);
}

// Same orientation: q and -q are the same rotation.
inline ::testing::AssertionResult SameRotation(const Quaternion& actual, const Quaternion& expected,
                                               float toleranceDegrees = 1e-3f) {
    // A tolerance of 0 is allowed and then demands a measured angle of exactly 0.
    const float angle = Quat::Angle(actual, expected);
    if (angle <= toleranceDegrees)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << Str(actual) << " differs from " << Str(expected) << " by " << angle << " degrees";
}

inline ::testing::AssertionResult IsUnit(const Quaternion& q) {
    // The length must be less than 1e-5 away from 1, so a valid rotation that has merely been
    // scaled is refused.
    if (Quat::IsFinite(q) && std::fabs(glm::length(q) - 1.0f) < 1e-5f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Str(q) << " is not a unit quaternion";
}

}  // namespace daub::testing
