#pragma once
// A body moved by the physics world. Its colliders are those on its object and on child objects
// up to (not including) children that have a Rigidbody of their own. A dynamic body writes its
// pose to its transform after each step; moving its transform from game code teleports it (the
// velocity is kept). A kinematic body follows its transform (or MovePosition / MoveRotation) and
// pushes dynamic bodies with the velocity of that motion; it is not moved by forces or contacts.
// Values that are not finite, and masses that are not positive, are refused with an error.
#include "platform/core/Component.h"
#include "platform/core/Runtime.h"
#include "platform/math/Types.h"

namespace daub {

namespace detail {
struct BodyRecord;
class WorldImpl;
}  // namespace detail

enum class ForceMode { Force, Impulse, Acceleration, VelocityChange };
enum class RigidbodyInterpolation { None, Interpolate };
// Every continuous mode sweeps a sphere inside the body along each step's motion, so that fast
// bodies stop at what they would have passed through.
enum class CollisionDetectionMode { Discrete, Continuous, ContinuousDynamic, ContinuousSpeculative };

class Rigidbody final : public Behaviour {
public:
    Rigidbody() = default;
    Rigidbody(const Rigidbody& other) = default;
    ~Rigidbody() override;

    float Mass() const { return _mass; }
    void SetMass(float mass);
    float Drag() const { return _drag; }
    void SetDrag(float drag);
    float AngularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag);
    bool UseGravity() const { return _useGravity; }
    void SetUseGravity(bool use);
    bool IsKinematic() const { return _isKinematic; }
    // Keeps the pose; a body made dynamic starts at rest.
    void SetKinematic(bool kinematic);
    RigidbodyInterpolation Interpolation() const { return _interpolation; }
    // With Interpolate, the transform shows the pose between the last two steps, at the point the
    // frame has reached; the body itself moves in steps.
    void SetInterpolation(RigidbodyInterpolation interpolation);
    CollisionDetectionMode GetCollisionDetectionMode() const { return _collisionDetection; }
    void SetCollisionDetectionMode(CollisionDetectionMode mode);

    Vector3 Velocity() const;
    void SetVelocity(const Vector3& velocity);
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(const Vector3& velocity);

    // The body's pose in the physics world (its transform may show an interpolated one).
    Vector3 Position() const;
    Quaternion Rotation() const;
    Vector3 WorldCenterOfMass() const;

    // Moves the body there during the next step: a kinematic body sweeps (and pushes), a dynamic
    // one is placed there.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    // Pushes away from `centre`: the force acts at the point of the body's colliders closest to
    // the centre (the centre of mass when the centre is inside them, or without colliders), along
    // the direction from the centre moved down by `upwardsModifier` to that point. Its size falls
    // linearly from `force` at the centre to 0 at `radius` and is 0 beyond; radius 0 is unlimited.
    void AddExplosionForce(float force, const Vector3& centre, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);

    void WakeUp();
    void Sleep();
    bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class detail::WorldImpl;
    struct Live;
    // `touch`: the call changes the body, so the next step looks at it even if it sleeps.
    Live LiveBody(bool touch = false) const;
    // For the settings a body takes when Bullet's body is made (mass, drags, gravity, motion type,
    // detection, velocities): nothing while it is still to be made, without flushing the world, so that
    // a load whose bodies are set up as they wake joins the world in one flush instead of one per body.
    Live MadeBody() const;
    bool RefuseVector(const Vector3& value, const char* what) const;

    float _mass = 1.0f;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    bool _useGravity = true;
    bool _isKinematic = false;
    RigidbodyInterpolation _interpolation = RigidbodyInterpolation::None;
    CollisionDetectionMode _collisionDetection = CollisionDetectionMode::Discrete;
    // Used until the body is in a world, and for the start of its first step there; a copy starts at rest.
    Runtime<Vector3> _velocity;
    Runtime<Vector3> _angularVelocity;
    Runtime<detail::BodyRecord*> _record;
};

}  // namespace daub
