#pragma once
// Keeps its object's forward axis pointed at the main camera, with the world's up as the up hint, every
// frame after all updates and after the camera has moved (the frame's kFaceCamera slot).
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Ref.h"

namespace daub {

class RotateToCamera : public Behaviour {
public:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    // Turns now; the frame slot calls it.
    void Face();

private:
    Ref<Transform> _camera;
};

// The live signs, turned in one pass per frame.
class CameraFacing : public EngineService {
public:
    explicit CameraFacing(Engine& engine);
    ~CameraFacing() override;
    CameraFacing(const CameraFacing&) = delete;
    CameraFacing& operator=(const CameraFacing&) = delete;

    void Add(RotateToCamera& sign);
    void Remove(RotateToCamera& sign);

private:
    void FaceAll();

    Engine& _engine;
    Engine::HookId _hook;
    std::vector<Ref<RotateToCamera>> _signs;
};

}  // namespace daub
