/*
 * Turns the settings of scene components into meshes, colliders, a light, a camera and the route's
 * trail. The Awake methods add or reuse the engine components on their own object, with meshes and
 * materials coming from LevelArt. Work that reads other objects, such as the camera's target or
 * the waypoints' paths, waits for Start. After that only the camera rig acts per frame, in
 * LateUpdate.
 */
#include "app/daub/LevelComponents.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <set>
#include <vector>

#include "app/daub/LevelArt.h"
#include "platform/core/Clock.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/ComponentRegistry.h"
#include "route/Waypoint.h"

namespace daub::app {

namespace {

template <class T>
T& Ensure(GameObject& object) {
    // A component already on the object is reused, so a second one is not added beside it.
    if (T* existing = object.GetComponent<T>())
        return *existing;
    return object.AddComponent<T>();
}

void Show(GameObject& object, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) {
    Ensure<MeshFilter>(object).SetSharedMesh(std::move(mesh));
    Ensure<MeshRenderer>(object).SetSharedMaterial(std::move(material));
}

// The share of a gap that closes in `dt` at `sharpness` per second, the same for any frame rate.
float Closing(float sharpness, float dt) {
    // Two steps of dt leave exp(-s*dt) squared of the gap, the same as one step of 2*dt. At
    // sharpness 5 and dt 0.1 about 39% closes; sharpness 0 closes nothing.
    return 1.0f - std::exp(-sharpness * dt);
}

}  // namespace

void ProceduralMesh::Awake() {
    LevelArt& art = LevelArt::Get();
    Show(GetGameObject(), art.Shape(_shape, _size, _segments), art.Paint(_shader, _color));
}

void ProceduralBody::Awake() {
    GameObject& object = GetGameObject();
    // A sphere of size (2, 1, 3) gets radius 0.5. Every other shape, cones and cylinders included,
    // gets a box.
    if (_shape == MeshShape::Sphere)
        Ensure<SphereCollider>(object).SetRadius(0.5f * std::min({_size.x, _size.y, _size.z}));
    else
        Ensure<BoxCollider>(object).SetSize(_size);
    if (_mass > 0.0f) {
        auto& body = Ensure<Rigidbody>(object);
        body.SetMass(_mass);
        // Continuous detection keeps a fast body from passing through a thin collider between two
        // physics steps.
        body.SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
    }
}

void SunLight::Awake() {
    Light& light = Ensure<Light>(GetGameObject());
    light.SetColor(_color);
    light.SetIntensity(_intensity);
    // The ambient colour is a global setting, not the light's own, so with two suns the later call
    // wins.
    RenderSettings::SetAmbientLight(_ambient);
}

void CameraRig::Awake() {
    Camera& camera = Ensure<Camera>(GetGameObject());
    camera.SetFieldOfView(_fieldOfView);
    camera.SetBackgroundColor(_skyColor);
    camera.SetClearFlags(CameraClearFlags::SolidColor);
}

void CameraRig::Start() {
    if (!_target)
        return;
    _heading = Heading();
    // Shares of 1 close both gaps at once, so the level does not open with the camera gliding in.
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
    // Blending two unit vectors shortens the result: halfway between (0,0,1) and (1,0,0) has
    // length 0.71. Normalizing restores a unit heading.
    _heading = Vec3::Normalized(Vec3::Lerp(_heading, Heading(), turn));
    const Quaternion yaw = Quat::LookRotation(_heading, Vector3Consts::Up);
    const Vector3 target = _target->Position();
    // With the heading along +z, a target at (2,0,10) and the default offset put the camera at
    // (2,4.5,3.5).
    const Vector3 wanted = target + Quat::Rotate(yaw, _offset);
    Transform& transform = GetTransform();
    // The first placing ignores `follow`, which also covers a rig that had no target at Start and
    // gets one later.
    const Vector3 position = _placed ? Vec3::Lerp(transform.Position(), wanted, follow) : wanted;
    _placed = true;
    transform.SetPosition(position);
    // The point looked at uses the target's present position, so the view stays on the target
    // while the camera lags behind.
    transform.LookAt(target + Quat::Rotate(yaw, _lookOffset));
}

void RouteTrail::Start() {
    std::vector<Vector3> walk;
    MeshData band, beads;
    const MeshData bead = Shapes::Build(MeshShape::Sphere, Vector3(_beadSize), 8);
    // Points are converted to this object's local space, because its transform is applied again
    // when the mesh is drawn.
    const Transform& self = GetTransform();
    const Vector3 lift(0.0f, _lift, 0.0f);
    // Ends one unbroken stretch of walking, so the band does not bridge a jump. Two jumps in a row
    // flush an empty walk, which Ribbon has to accept.
    const auto flush = [&] {
        band.Append(Shapes::Ribbon(walk, _width), Matrix4x4(1.0f));
        walk.clear();
    };
    // A route that loops back on itself is drawn once.
    std::set<const Waypoint*> seen;
    // The insert fails on a waypoint already walked: a loop A, B, C, A stops at the second A,
    // after C's path is drawn. A waypoint with no next one ends the route before its path is read.
    for (const Waypoint* w = _startWaypoint.Get(); w && w->NextWaypoint() && seen.insert(w).second;
         w = w->NextWaypoint()) {
        const auto& path = w->PathToNext();
        if (w->Trajectory() == TrajectoryType::JumpCurve) {
            flush();
            // The two end points get no bead, so a path of five points gives three. Writing `i + 1
            // < size` keeps an empty path from wrapping the unsigned size.
            for (std::size_t i = 1; i + 1 < path.size(); ++i)
                beads.Append(bead,
                             glm::translate(Matrix4x4(1.0f), self.InverseTransformPoint(path[i].Position())));
            continue;
        }
        for (const Subpoint& p : path)
            walk.push_back(self.InverseTransformPoint(p.Position()) + lift);
        // At this point the walk holds only the first waypoint's path, so the extra point goes
        // behind the route's start. Points at z 0 and 1 with a lead-in of 2 add one at z -2, at
        // the first point's height. A route that opens with a jump gets no lead-in.
        if (w == _startWaypoint.Get() && _leadIn > 0.0f && walk.size() >= 2) {
            Vector3 back = walk[0] - walk[1];
            back.y = 0.0f;
            // Two points that coincide, or lie one above the other, give no direction to extend
            // in.
            if (Vec3::SqrMagnitude(back) > 1e-8f)
                walk.insert(walk.begin(), walk[0] + Vec3::Normalized(back) * _leadIn);
        }
    }
    flush();
    LevelArt& art = LevelArt::Get();
    if (!band.triangles.empty())
        Show(GetGameObject(), band.ToMesh("RouteTrail"), art.Paint("Daub/Lit", _color));
    if (!beads.triangles.empty()) {
        // The beads need an object of their own: Show would replace the band's mesh and material
        // on this one.
        GameObject& marks = CreateGameObject("JumpBeads", &GetTransform());
        // With no offset or rotation from its parent, the child shares the local space in which
        // the beads were placed.
        marks.GetTransform().SetLocalPosition(Vector3Consts::Zero);
        marks.GetTransform().SetLocalRotation(IdentityRotation());
        Show(marks, beads.ToMesh("JumpBeads"), art.Paint("Daub/Lit", _jumpColor));
    }
}

void RegisterLevelComponents(ComponentRegistry& registry) {
    registry.AddEnum<MeshShape>("MeshShape", {{"Box", MeshShape::Box},
                                              {"Sphere", MeshShape::Sphere},
                                              {"Cylinder", MeshShape::Cylinder},
                                              {"Cone", MeshShape::Cone},
                                              {"Capsule", MeshShape::Capsule},
                                              {"Plane", MeshShape::Plane},
                                              {"Disc", MeshShape::Disc}});
    registry.Add<ProceduralMesh>("ProceduralMesh")
        .Field("_shape", &ProceduralMesh::_shape)
        .Field("_size", &ProceduralMesh::_size)
        .Field("_color", &ProceduralMesh::_color)
        .Field("_segments", &ProceduralMesh::_segments, FieldRange::Between(3, 128))
        .Field("_shader", &ProceduralMesh::_shader);
    // A mass of 0 is allowed because it means a collider without a rigid body.
    registry.Add<ProceduralBody>("ProceduralBody")
        .Field("_shape", &ProceduralBody::_shape)
        .Field("_size", &ProceduralBody::_size, FieldRange::Above(0))
        .Field("_mass", &ProceduralBody::_mass, FieldRange::AtLeast(0));
    registry.Add<SunLight>("SunLight")
        .Field("_color", &SunLight::_color)
        .Field("_intensity", &SunLight::_intensity, FieldRange::AtLeast(0))
        .Field("_ambient", &SunLight::_ambient);
    // The field of view stops short of 0 and 180 degrees, where a perspective projection
    // degenerates. A sharpness of 0 is valid and freezes that motion after the first placing.
    registry.Add<CameraRig>("CameraRig")
        .Field("_target", &CameraRig::_target)
        .Field("_offset", &CameraRig::_offset)
        .Field("_lookOffset", &CameraRig::_lookOffset)
        .Field("_followSharpness", &CameraRig::_followSharpness, FieldRange::AtLeast(0))
        .Field("_turnSharpness", &CameraRig::_turnSharpness, FieldRange::AtLeast(0))
        .Field("_fieldOfView", &CameraRig::_fieldOfView, FieldRange::Between(1, 179))
        .Field("_skyColor", &CameraRig::_skyColor);
    registry.Add<RouteTrail>("RouteTrail")
        .Field("_startWaypoint", &RouteTrail::_startWaypoint)
        .Field("_width", &RouteTrail::_width, FieldRange::Above(0))
        .Field("_lift", &RouteTrail::_lift)
        .Field("_leadIn", &RouteTrail::_leadIn, FieldRange::AtLeast(0))
        .Field("_beadSize", &RouteTrail::_beadSize, FieldRange::Above(0))
        .Field("_color", &RouteTrail::_color)
        .Field("_jumpColor", &RouteTrail::_jumpColor);
}

}  // namespace daub::app
