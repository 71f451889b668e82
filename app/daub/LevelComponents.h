#pragma once
// The level dressing that scene files place until the content builders land: shapes made in code, the
// sun, the camera rig that follows the player, and the trail that shows the route on the ground.
#include <string>

#include "app/daub/ProceduralShapes.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Types.h"

namespace daub {

class ComponentRegistry;
class Transform;
class Waypoint;

namespace app {

// Gives its object a mesh renderer drawing a shape of `_size` in `_color` (shared with equal props).
class ProceduralMesh : public Component {
public:
    void Awake() override;

    MeshShape _shape = MeshShape::Box;
    Vector3 _size{1.0f};
    Color _color = Color::White();
    int _segments = 16;
    std::string _shader = "Daub/Lit";
};

// Gives its object a collider of `_size` (a box, or a sphere of the smallest extent) and, with a mass,
// a rigid body that falls under gravity; without one the collider stands still.
class ProceduralBody : public Component {
public:
    void Awake() override;

    MeshShape _shape = MeshShape::Box;
    Vector3 _size{1.0f};
    float _mass = 0.0f;
};

// The scene's directional light along its object's forward axis, and the ambient colour.
class SunLight : public Behaviour {
public:
    void Awake() override;

    Color _color{1.0f, 0.96f, 0.88f, 1.0f};
    float _intensity = 1.0f;
    Color _ambient{0.55f, 0.6f, 0.72f, 1.0f};
};

// A camera behind and above the target, turning with the target's heading. It follows after every
// update, so the player has moved for the frame; it snaps into place when the level starts.
class CameraRig : public Behaviour {
public:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    Ref<Transform> _target;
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

// A flat band over the route's walking segments and a row of beads along its jumps, built once from the
// waypoints' sampled paths (they are sampled when the level wakes).
class RouteTrail : public Behaviour {
public:
    void Start() override;

    Ref<Waypoint> _startWaypoint;
    float _width = 1.2f;
    float _lift = 0.03f;   // above the path, so the band does not fight with the ground
    float _leadIn = 0.0f;  // the band starts this far behind the first waypoint (where the camera looks)
    float _beadSize = 0.25f;
    Color _color{0.96f, 0.86f, 0.55f, 1.0f};
    Color _jumpColor{1.0f, 0.55f, 0.2f, 1.0f};
};

void RegisterLevelComponents(ComponentRegistry& registry);

}  // namespace app
}  // namespace daub
