#pragma once
// Shakes the camera when the level is lost: sends "Shaking" to the animator of the object between the
// camera rig and the camera, so the shake moves the camera around the rig's follow position.
#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace daub {

class CameraController : public Behaviour {
public:
    void Start() override;
    void OnDestroy() override;

    void DefeatCamera();

    Ref<Animator> _animator;
};

}  // namespace daub
