#pragma once
// The game camera: behind and above the target, turning with the target's heading. It follows after every
// update, so the player has moved for the frame; it snaps into place when the level starts.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Types.h"

namespace daub {

class Transform;

class CameraRig : public Behaviour {
public:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    Ref<Transform> _target;
    // The object that carries the camera: the rig's own when empty. A child lets an animation (the
    // defeat's shake) move the camera around the rig's follow position.
    Ref<GameObject> _camera;
    Vector3 _offset{0.0f, 4.5f, -6.5f};     // from the target, in its heading
    Vector3 _lookOffset{0.0f, 1.2f, 3.0f};  // the point looked at, in the target's heading
    float _followSharpness = 5.0f;          // per second: how fast the lag closes
    float _turnSharpness = 2.5f;            // per second
    float _fieldOfView = 60.0f;
    Color _skyColor{0.56f, 0.78f, 0.96f, 1.0f};

private:
    Vector3 Heading() const;
    void Place(float follow, float turn);

    Vector3 _heading{0.0f, 0.0f, 1.0f};
    bool _placed = false;
};

}  // namespace daub
