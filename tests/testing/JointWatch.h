#pragma once
// How far a character joint's body has turned against its connected body since watching began, in the
// joint's frame: twist about the joint's axis and the swing of that axis, in degrees; and how far the two
// anchors have drifted apart.
#include <algorithm>
#include <cmath>

#include "platform/math/Math.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Rigidbody.h"

namespace daub::testing {

struct JointAngles {
    float twist;
    float swing;
};

struct JointWatch {
    const CharacterJoint* joint;
    Quaternion start;  // B's rotation inverse times A's, when watching began

    static Quaternion Relative(const CharacterJoint& j) {
        const Quaternion b = j.ConnectedBody() ? j.ConnectedBody()->Rotation() : IdentityRotation();
        return Quat::Inverse(b) * j.GetComponent<Rigidbody>()->Rotation();
    }
    explicit JointWatch(const CharacterJoint& j) : joint(&j), start(Relative(j)) {}

    JointAngles Now() const {
        const Vector3 x = glm::normalize(joint->Axis());
        const Vector3 z = glm::normalize(joint->SwingAxis() - glm::dot(joint->SwingAxis(), x) * x);
        const Quaternion frame = glm::quat_cast(glm::mat3(x, glm::cross(z, x), z));
        Quaternion d = Quat::Inverse(frame) * (Quat::Inverse(start) * Relative(*joint)) * frame;
        if (d.w < 0.0f)
            d = -d;
        const Quaternion twist = Quat::Normalize(Quaternion(d.w, d.x, 0.0f, 0.0f));
        const Quaternion swing = d * Quat::Inverse(twist);
        return {2.0f * std::atan2(twist.x, twist.w) * Mathf::Rad2Deg,
                2.0f * std::acos(std::min(std::abs(swing.w), 1.0f)) * Mathf::Rad2Deg};
    }

    // The turn split into twist about the axis, then swing 2 about the normal, then swing 1 about the swing
    // axis (each limited on its own), in degrees.
    struct AxisAngles {
        float twist, swing2, swing1;
    };
    AxisAngles PerAxis() const {
        const Vector3 x = glm::normalize(joint->Axis());
        const Vector3 z = glm::normalize(joint->SwingAxis() - glm::dot(joint->SwingAxis(), x) * x);
        const Quaternion frame = glm::quat_cast(glm::mat3(x, glm::cross(z, x), z));
        const Quaternion d = Quat::Inverse(frame) * (Quat::Inverse(start) * Relative(*joint)) * frame;
        // d = Rx(twist) Ry(swing 2) Rz(swing 1); m[column][row].
        const glm::mat3 m = glm::mat3_cast(d);
        const float ax = std::atan2(-m[2][1], m[2][2]);
        const float ay = std::asin(std::clamp(m[2][0], -1.0f, 1.0f));
        const float az = std::atan2(-m[1][0], m[0][0]);
        return {ax * Mathf::Rad2Deg, ay * Mathf::Rad2Deg, az * Mathf::Rad2Deg};
    }

    // Degrees past the joint's limits (0 inside them), each axis against its own limit.
    float Excess() const {
        const AxisAngles a = PerAxis();
        return std::max({0.0f, a.twist - joint->HighTwistLimit(), joint->LowTwistLimit() - a.twist,
                         std::abs(a.swing1) - joint->Swing1Limit(),
                         std::abs(a.swing2) - joint->Swing2Limit()});
    }
};

}  // namespace daub::testing
