#pragma once
// Scalar, vector and rotation helpers with the engine's conventions: up +Y, forward +Z, right +X;
// angles in degrees; Euler rotations applied Z, then X, then Y (q = qY * qX * qZ).
#include <cmath>
#include <limits>
#include <type_traits>

#include "platform/math/Types.h"

namespace daub {

namespace Mathf {

inline constexpr float Pi = 3.14159265358979323846f;
inline constexpr float Deg2Rad = Pi / 180.0f;
inline constexpr float Rad2Deg = 180.0f / Pi;
// The smallest positive float: "x > Epsilon" means "x is positive".
inline constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
inline constexpr float Infinity = std::numeric_limits<float>::infinity();

// The type follows `value` so that Clamp(x, 0, 1) works for a float x.
template <typename T>
requires std::is_arithmetic_v<T>
constexpr T Clamp(T value, std::type_identity_t<T> min, std::type_identity_t<T> max) {
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}

constexpr float Clamp01(float value) {
    return Clamp(value, 0.0f, 1.0f);
}
constexpr float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
constexpr float Lerp(float a, float b, float t) {
    return LerpUnclamped(a, b, Clamp01(t));
}
// Where `value` lies between a and b, clamped to 0..1; 0 when a == b.
constexpr float InverseLerp(float a, float b, float value) {
    return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
}
// 1 for zero and positive values.
constexpr float Sign(float f) {
    return f >= 0.0f ? 1.0f : -1.0f;
}

constexpr float MoveTowards(float current, float target, float maxDelta) {
    const float diff = target - current;
    if ((diff < 0.0f ? -diff : diff) <= maxDelta)
        return target;
    return current + Sign(diff) * maxDelta;
}

// True when a and b differ by less than a relative tolerance (or a tiny absolute one near zero).
inline bool Approximately(float a, float b) {
    const float scale = std::fmax(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) < std::fmax(1e-6f * scale, Epsilon * 8.0f);
}

// t wrapped into 0..length.
inline float Repeat(float t, float length) {
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// Shortest difference target - current in degrees, in (-180, 180].
inline float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f)
        delta -= 360.0f;
    return delta;
}

inline float LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}

inline float MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta)
        return target;
    return MoveTowards(current, current + delta, maxDelta);
}

// Interpolates from `from` to `to` with ease-in and ease-out; t is clamped.
constexpr float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

}  // namespace Mathf

namespace Vec3 {

inline float Dot(const Vector3& a, const Vector3& b) {
    return glm::dot(a, b);
}
inline Vector3 Cross(const Vector3& a, const Vector3& b) {
    return glm::cross(a, b);
}
inline float SqrMagnitude(const Vector3& v) {
    return glm::dot(v, v);
}
inline float Magnitude(const Vector3& v) {
    return glm::length(v);
}
inline float Distance(const Vector3& a, const Vector3& b) {
    return glm::distance(a, b);
}
inline Vector3 Scale(const Vector3& a, const Vector3& b) {
    return a * b;
}
inline Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * t;
}
inline Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

// Unit vector, or zero for vectors too short to have a direction (never NaN).
Vector3 Normalized(const Vector3& v);
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
// Unsigned angle in degrees, 0..180; 0 when either vector is zero.
float Angle(const Vector3& from, const Vector3& to);
// Angle in degrees with the sign of Dot(axis, Cross(from, to)): SignedAngle(Forward, Right, Up) = +90.
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
// Zero normal: v unchanged.
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
// Zero normal: zero.
Vector3 Project(const Vector3& v, const Vector3& onNormal);
Vector3 ClampMagnitude(const Vector3& v, float maxLength);
// Turns `current` towards `target` by at most maxRadiansDelta and changes its length by at most
// maxMagnitudeDelta.
Vector3 RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                      float maxMagnitudeDelta);
bool IsFinite(const Vector3& v);

}  // namespace Vec3

namespace Quat {

Quaternion Euler(float x, float y, float z);
Quaternion Euler(const Vector3& degrees);
// Degrees, each in [0, 360); Euler(EulerAngles(q)) gives q back (up to sign).
Vector3 EulerAngles(const Quaternion& q);
Quaternion AngleAxis(float degrees, const Vector3& axis);
// Rotation that maps +Z to `forward` and +Y into the plane of forward and `up`. Zero forward: identity.
// Forward parallel to up: the shortest rotation from +Z to forward.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3Consts::Up);
// Shortest rotation taking the direction of `from` to that of `to`; identity for zero vectors.
Quaternion FromToRotation(const Vector3& from, const Vector3& to);
Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
// Normalised linear interpolation along the shorter arc.
Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
// Angle in degrees (0..180) between two orientations.
float Angle(const Quaternion& a, const Quaternion& b);
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);
// Unit quaternion in the same direction; identity for a zero quaternion.
Quaternion Normalize(const Quaternion& q);
inline Quaternion Inverse(const Quaternion& q) {
    return glm::inverse(q);
}
inline Vector3 Rotate(const Quaternion& q, const Vector3& v) {
    return q * v;
}
inline Vector3 Forward(const Quaternion& q) {
    return q * Vector3Consts::Forward;
}
inline Vector3 Up(const Quaternion& q) {
    return q * Vector3Consts::Up;
}
inline Vector3 Right(const Quaternion& q) {
    return q * Vector3Consts::Right;
}
bool IsFinite(const Quaternion& q);

}  // namespace Quat

// Translation * rotation * scale.
Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);

}  // namespace daub
