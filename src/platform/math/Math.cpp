/*
 * Implements the vector, quaternion and matrix helpers that are too long to be inline. Degenerate
 * input is mostly caught by length thresholds and answered with a zero vector, an identity
 * rotation or the unchanged input, so the divisions that follow have a usable divisor. The
 * quaternion functions build on the vector ones: AngleAxis, LookRotation and FromToRotation
 * normalise their directions first, and the interpolations finish in Normalize. Angles are in
 * degrees except in Vec3::RotateTowards, which takes radians.
 */
#include "platform/math/Math.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

namespace daub {

namespace {

// Vectors no longer than this count as having no direction.
constexpr float kNormalizeThreshold = 1e-5f;

// Any unit vector perpendicular to the unit vector v.
Vector3 AnyPerpendicular(const Vector3& v) {
    // The helper axis must not be nearly parallel to v, or the cross product would vanish. If
    // |v.x| is at least 0.9, |v.y| is at most about 0.44, so Up is far enough away.
    const Vector3 other = std::fabs(v.x) < 0.9f ? Vector3Consts::Right : Vector3Consts::Up;
    return glm::normalize(glm::cross(v, other));
}

// fmod keeps the sign of its input: -30 stays -30 and then becomes 330.
double WrapDegrees(double degrees) {
    double d = std::fmod(degrees, 360.0);
    if (d < 0.0)
        d += 360.0;
    return d;
}

float WrapDegreesToFloat(double degrees) {
    const float d = static_cast<float>(WrapDegrees(degrees));
    // A value just below 360 can round up to 360 in float.
    return d >= 360.0f ? 0.0f : d;
}

}  // namespace

namespace Vec3 {

Vector3 Normalized(const Vector3& v) {
    const float mag = Magnitude(v);
    return mag > kNormalizeThreshold ? v / mag : Vector3Consts::Zero;
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
    const Vector3 diff = target - current;
    const float dist = Magnitude(diff);
    // The zero test matters when maxDistanceDelta is negative; without it, equal points would
    // divide by zero.
    if (dist <= maxDistanceDelta || dist == 0.0f)
        return target;
    return current + diff / dist * maxDistanceDelta;
}

// The cross length carries the sine and the dot the cosine, both scaled by the same two lengths,
// so the inputs need not be unit vectors.
float Angle(const Vector3& from, const Vector3& to) {
    // atan2 keeps small and near-180 angles accurate where acos of the dot would not.
    const float crossLen = Magnitude(Cross(from, to));
    const float dot = Dot(from, to);
    if (crossLen == 0.0f && dot == 0.0f)
        return 0.0f;
    return std::atan2(crossLen, dot) * Mathf::Rad2Deg;
}

float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    const float angle = Angle(from, to);
    return Dot(axis, Cross(from, to)) < 0.0f ? -angle : angle;
}

Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    const float sqr = SqrMagnitude(planeNormal);
    if (sqr < std::numeric_limits<float>::min())
        return v;
    // Dividing by the squared length allows a normal of any length: v = (1, 2, 3) with normal (0,
    // 2, 0) subtracts (0, 2, 0) and leaves (1, 0, 3).
    return v - planeNormal * (Dot(v, planeNormal) / sqr);
}

Vector3 Project(const Vector3& v, const Vector3& onNormal) {
    const float sqr = SqrMagnitude(onNormal);
    if (sqr < std::numeric_limits<float>::min())
        return Vector3Consts::Zero;
    return onNormal * (Dot(v, onNormal) / sqr);
}

Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
    const float sqr = SqrMagnitude(v);
    if (sqr <= maxLength * maxLength)
        return v;
    // A zero vector has already returned above. (3, 4, 0) with maxLength 2 is scaled by 2 / 5 to
    // (1.2, 1.6, 0).
    return v * (maxLength / std::sqrt(sqr));
}

Vector3 RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                      float maxMagnitudeDelta) {
    const float currentMag = Magnitude(current);
    const float targetMag = Magnitude(target);
    // Without a direction at one end there is no angle to turn through, so the move is a straight
    // line.
    if (currentMag <= kNormalizeThreshold || targetMag <= kNormalizeThreshold)
        return MoveTowards(current, target, maxMagnitudeDelta);
    const Vector3 from = current / currentMag;
    const Vector3 to = target / targetMag;
    const float angle = Angle(from, to) * Mathf::Deg2Rad;
    const float newMag = Mathf::MoveTowards(currentMag, targetMag, maxMagnitudeDelta);
    if (angle <= maxRadiansDelta)
        return to * newMag;
    Vector3 axis = Cross(from, to);
    // Opposite directions have a vanishing cross product and no unique turning axis, so one is
    // picked.
    axis = SqrMagnitude(axis) > 1e-12f ? glm::normalize(axis) : AnyPerpendicular(from);
    return glm::angleAxis(maxRadiansDelta, axis) * from * newMag;
}

bool IsFinite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace Vec3

namespace Quat {

Quaternion Euler(float x, float y, float z) {
    const Quaternion qx = glm::angleAxis(x * Mathf::Deg2Rad, Vector3Consts::Right);
    const Quaternion qy = glm::angleAxis(y * Mathf::Deg2Rad, Vector3Consts::Up);
    const Quaternion qz = glm::angleAxis(z * Mathf::Deg2Rad, Vector3Consts::Forward);
    // The rightmost factor acts first. EulerAngles decomposes this exact product, so the two
    // orders must change together.
    return qy * qx * qz;
}

Quaternion Euler(const Vector3& degrees) {
    return Euler(degrees.x, degrees.y, degrees.z);
}

Vector3 EulerAngles(const Quaternion& q) {
    // Double precision keeps the decomposition accurate close to the X = +-90 gimbal.
    double w = q.w, x = q.x, y = q.y, z = q.z;
    const double len = std::sqrt(w * w + x * x + y * y + z * z);
    if (len == 0.0)
        return Vector3Consts::Zero;
    w /= len, x /= len, y /= len, z /= len;
    // Elements of the rotation matrix (row, column) that R = Ry * Rx * Rz determines the angles from.
    const double r00 = 1.0 - 2.0 * (y * y + z * z);
    const double r02 = 2.0 * (x * z + w * y);
    const double r10 = 2.0 * (x * y + w * z);
    const double r11 = 1.0 - 2.0 * (x * x + z * z);
    const double r12 = 2.0 * (y * z - w * x);
    const double r20 = 2.0 * (x * z - w * y);
    const double r22 = 1.0 - 2.0 * (x * x + y * y);
    // This is the absolute cosine of the X angle, so ax stays within -90..90 before wrapping. The
    // same factor scales both arguments of each atan2 below and cancels out.
    const double cosX = std::sqrt(r10 * r10 + r11 * r11);
    const double ax = std::atan2(-r12, cosX);
    double ay, az;
    if (cosX > 1e-6) {
        ay = std::atan2(r02, r22);
        az = std::atan2(r10, r11);
    } else {
        // Gimbal: only y - z (or y + z) is defined; put it all into y.
        ay = std::atan2(-r20, r00);
        az = 0.0;
    }
    constexpr double kToDeg = 180.0 / 3.14159265358979323846;
    return {WrapDegreesToFloat(ax * kToDeg), WrapDegreesToFloat(ay * kToDeg),
            WrapDegreesToFloat(az * kToDeg)};
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    const Vector3 n = Vec3::Normalized(axis);
    if (n == Vector3Consts::Zero)
        return IdentityRotation();
    return glm::angleAxis(degrees * Mathf::Deg2Rad, n);
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    const Vector3 f = Vec3::Normalized(forward);
    if (f == Vector3Consts::Zero)
        return IdentityRotation();
    const Vector3 right = Vec3::Cross(Vec3::Normalized(up), f);
    // Catches a zero up vector as well as one parallel to forward; neither yields a right axis.
    if (Vec3::SqrMagnitude(right) < 1e-10f)
        return FromToRotation(Vector3Consts::Forward, f);
    const Vector3 r = glm::normalize(right);
    // The columns are the images of +X, +Y and +Z. Up is rebuilt from the other two because the
    // caller's up need not be perpendicular to forward, and quat_cast needs an orthonormal basis.
    const glm::mat3 basis(r, Vec3::Cross(f, r), f);
    return glm::normalize(glm::quat_cast(basis));
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    const Vector3 a = Vec3::Normalized(from);
    const Vector3 b = Vec3::Normalized(to);
    if (a == Vector3Consts::Zero || b == Vector3Consts::Zero)
        return IdentityRotation();
    return glm::normalize(glm::rotation(a, b));
}

Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    return Normalize(glm::slerp(a, b, t));
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    // b and -b are the same rotation; picking the sign nearer to a keeps the blend on the shorter
    // arc.
    const Quaternion target = glm::dot(a, b) < 0.0f ? -b : b;
    return Normalize(a * (1.0f - t) + target * t);
}

Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

float Angle(const Quaternion& a, const Quaternion& b) {
    const Quaternion r = glm::inverse(a) * b;
    const float s = glm::length(Vector3(r.x, r.y, r.z));
    // The absolute value treats r and -r alike, which limits the result to 0..180.
    return 2.0f * std::atan2(s, std::fabs(r.w)) * Mathf::Rad2Deg;
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    if (angle == 0.0f)
        return to;
    // An angle of 90 with a limit of 30 gives t = 1/3; the cap at 1 prevents overshooting.
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegreesDelta / angle));
}

Quaternion Normalize(const Quaternion& q) {
    const float len = glm::length(q);
    // Written as a negated test so that a NaN length also gives identity.
    if (!(len > 1e-12f))
        return IdentityRotation();
    return q / len;
}

bool IsFinite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace Quat

// Scale acts first and translation last: with no rotation, scale 2 and position (5, 0, 0), the
// point (1, 0, 0) goes to (7, 0, 0).
Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    return glm::translate(Matrix4x4(1.0f), position) * glm::mat4_cast(rotation) *
           glm::scale(Matrix4x4(1.0f), scale);
}

}  // namespace daub
