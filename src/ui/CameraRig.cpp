/*
 * Sets up a camera, then eases the rig towards a point offset from its target. Awake prepares the
 * camera, Start snaps into place, and each LateUpdate closes part of the remaining gap. Heading
 * and position are smoothed separately, so turning can lag more than following.
 */
#include "ui/CameraRig.h"

#include <cmath>

#include "platform/core/Clock.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"
#include "platform/render/Camera.h"

namespace daub {

namespace {

// The share of a gap that closes in `dt` at `sharpness` per second, the same for any frame rate.
float Closing(float sharpness, float dt) {
    // At sharpness 5 and dt 0.02 this is 1 - e^-0.1, about 0.095. Two such steps leave e^-0.2 of
    // the gap, just as one step of 0.04 does.
    return 1.0f - std::exp(-sharpness * dt);
}

}  // namespace

void CameraRig::Awake() {
    GameObject& carrier = _camera ? *_camera : GetGameObject();
    Camera* existing = carrier.GetComponent<Camera>();
    Camera& camera = existing ? *existing : carrier.AddComponent<Camera>();
    camera.SetFieldOfView(_fieldOfView);
    camera.SetBackgroundColor(_skyColor);
    camera.SetClearFlags(CameraClearFlags::SolidColor);
}

void CameraRig::Start() {
    if (!_target)
        return;
    _heading = Heading();
    Place(1.0f, 1.0f);
}

void CameraRig::LateUpdate() {
    if (!_target)
        return;
    const float dt = Time::DeltaTime();
    Place(Closing(_followSharpness, dt), Closing(_turnSharpness, dt));
}

Vector3 CameraRig::Heading() const {
    Vector3 forward = _target->Forward();
    forward.y = 0.0f;
    // Looking straight up or down gives no heading; the last one stays.
    return Vec3::SqrMagnitude(forward) > 1e-6f ? Vec3::Normalized(forward) : _heading;
}

void CameraRig::Place(float follow, float turn) {
    // The heading is smoothed first because both the wanted position and the look point are built
    // from it.
    _heading = Vec3::Normalized(Vec3::Lerp(_heading, Heading(), turn));
    const Quaternion yaw = Quat::LookRotation(_heading, Vector3Consts::Up);
    const Vector3 target = _target->Position();
    const Vector3 wanted = target + Quat::Rotate(yaw, _offset);
    Transform& transform = GetTransform();
    // Until the first placement there is no earlier position worth easing from, so the wanted one
    // is taken whole.
    const Vector3 position = _placed ? Vec3::Lerp(transform.Position(), wanted, follow) : wanted;
    _placed = true;
    transform.SetPosition(position);
    transform.LookAt(target + Quat::Rotate(yaw, _lookOffset));
}

}  // namespace daub
