/*
 * Turns objects towards the main camera through one shared engine service. Enabling a component
 * adds it to the service's list and disabling removes it; the service's frame hook then calls Face
 * on each live, enabled entry.
 */
#include "ui/RotateToCamera.h"

#include <algorithm>

#include "platform/core/FrameOrder.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"

namespace daub {

void RotateToCamera::Start() {
    if (Camera* camera = Camera::Main())
        _camera = &camera->GetTransform();
}

void RotateToCamera::OnEnable() {
    GetGameObject().GetScene().GetEngine().Service<CameraFacing>().Add(*this);
}

void RotateToCamera::OnDisable() {
    if (auto* facing = GetGameObject().GetScene().GetEngine().FindService<CameraFacing>())
        facing->Remove(*this);
}

void RotateToCamera::Face() {
    if (!_camera)
        return;
    Transform& self = GetTransform();
    // At the camera's exact position there is no direction to look along, so the old rotation
    // stays.
    if (_camera->Position() != self.Position())
        self.LookAt(_camera->Position(), Vector3(0.0f, 1.0f, 0.0f));
}

CameraFacing::CameraFacing(Engine& engine)
    : _engine(engine), _hook(AddHook(engine, frame::kFaceCamera, [this] { FaceAll(); })) {}

// The hook's lambda captures this, so it must not outlive the service.
CameraFacing::~CameraFacing() {
    _engine.RemoveHook(_hook);
}

void CameraFacing::Add(RotateToCamera& sign) {
    _signs.emplace_back(&sign);
}

void CameraFacing::Remove(RotateToCamera& sign) {
    // Entries whose object has gone are swept out in the same pass.
    std::erase_if(_signs, [&](const Ref<RotateToCamera>& s) { return !s || s.Get() == &sign; });
}

void CameraFacing::FaceAll() {
    for (const Ref<RotateToCamera>& sign : _signs)
        if (sign && sign->IsActiveAndEnabled())
            sign->Face();
}

}  // namespace daub
