#pragma once
// A ball-and-socket joint with twist and swing limits between the body on this object and
// `ConnectedBody()` (the world when none is set; no joint once a set one is destroyed), as ragdoll
// bones use. The anchor and axes are in this
// object's local space, taken when the joint is made: `Axis()` is the twist axis, `SwingAxis()`
// the axis of swing 1; swing 2 turns about their common normal. Limits are in degrees; the turn is read as
// twist, then swing 2, then swing 1, each held within its own limit (swing 2 within 88 degrees at most).
// With projection on, a joint whose anchors drift further apart than ProjectionDistance() after a
// step is pulled back together by moving this body.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Runtime.h"
#include "platform/math/Types.h"

namespace daub {

class ComponentRegistry;
class Rigidbody;
void RegisterPhysicsComponents(ComponentRegistry& registry);

namespace detail {
struct JointRecord;
class WorldImpl;
}  // namespace detail

class CharacterJoint final : public Behaviour {
public:
    CharacterJoint() = default;
    CharacterJoint(const CharacterJoint& other) = default;
    ~CharacterJoint() override;

    Rigidbody* ConnectedBody() const { return _connectedBody.Get(); }
    void SetConnectedBody(Rigidbody* body);

    const Vector3& Anchor() const { return _anchor; }
    void SetAnchor(const Vector3& anchor);
    const Vector3& Axis() const { return _axis; }
    // Both axes must be finite and non-zero; a joint whose axes are parallel is refused when made.
    void SetAxis(const Vector3& axis);
    const Vector3& SwingAxis() const { return _swingAxis; }
    void SetSwingAxis(const Vector3& axis);

    // Twist about Axis(), low..high within -180..180; a joint with low above high is refused when made.
    float LowTwistLimit() const { return _lowTwistLimit; }
    void SetLowTwistLimit(float degrees);
    float HighTwistLimit() const { return _highTwistLimit; }
    void SetHighTwistLimit(float degrees);
    // Swing about SwingAxis() and about the normal of both axes, each 0..180.
    float Swing1Limit() const { return _swing1Limit; }
    void SetSwing1Limit(float degrees);
    float Swing2Limit() const { return _swing2Limit; }
    void SetSwing2Limit(float degrees);

    bool EnableProjection() const { return _enableProjection; }
    void SetEnableProjection(bool enable);
    float ProjectionDistance() const { return _projectionDistance; }
    void SetProjectionDistance(float distance);
    // Whether the two joined bodies collide with each other.
    bool EnableCollision() const { return _enableCollision; }
    void SetEnableCollision(bool enable);

    // How far the body has turned against the connected one since the joint was made, as the limits read
    // it: x twist, y swing 2, z swing 1, in degrees. Zero while the joint is not made.
    Vector3 CurrentAngles() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class detail::WorldImpl;
    // Content sets the connected body as a reference, which only a plain field can hold.
    friend void RegisterPhysicsComponents(ComponentRegistry& registry);
    void Changed();
    bool RefuseAngle(float degrees, float min, float max, const char* what) const;

    Ref<Rigidbody> _connectedBody;
    bool _hasConnectedBody = false;
    Vector3 _anchor{0.0f};
    Vector3 _axis{1.0f, 0.0f, 0.0f};
    Vector3 _swingAxis{0.0f, 1.0f, 0.0f};
    float _lowTwistLimit = -20.0f;
    float _highTwistLimit = 70.0f;
    float _swing1Limit = 40.0f;
    float _swing2Limit = 40.0f;
    bool _enableProjection = false;
    float _projectionDistance = 0.1f;
    bool _enableCollision = false;
    Runtime<detail::JointRecord*> _record;
};

}  // namespace daub
