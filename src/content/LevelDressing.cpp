#include "content/LevelDressing.h"

#include <algorithm>
#include <cmath>

#include "content/LevelArt.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"

namespace daub {

void ProceduralMesh::Awake() {
    LevelArt& art = LevelArt::Get();
    ShowMesh(GetGameObject(), art.Shape(_shape, _size, _segments), art.Paint(_shader, _color));
}

namespace {

template <typename T>
T& Ensure(GameObject& object) {
    T* existing = object.GetComponent<T>();
    return existing ? *existing : object.AddComponent<T>();
}

}  // namespace

void ProceduralBody::Awake() {
    GameObject& object = GetGameObject();
    if (_shape == MeshShape::Sphere)
        Ensure<SphereCollider>(object).SetRadius(0.5f * std::min({_size.x, _size.y, _size.z}));
    else
        Ensure<BoxCollider>(object).SetSize(_size);
    if (_mass > 0.0f) {
        auto& body = Ensure<Rigidbody>(object);
        body.SetMass(_mass);
        body.SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
    }
}

std::optional<float> ProceduralMesh::TopAt(const Vector3& point) const {
    const Transform& transform = GetTransform();
    const Vector3 local = transform.InverseTransformPoint(point);
    const Vector3 half = 0.5f * _size;
    // Where the vertical meets the footprint, as a fraction of the way out: square or round.
    const bool square = _shape == MeshShape::Box || _shape == MeshShape::Plane;
    float out = 0.0f;
    if (square) {
        if (std::abs(local.x) > half.x || std::abs(local.z) > half.z)
            return std::nullopt;
    } else {
        if (half.x <= 0.0f || half.z <= 0.0f)
            return std::nullopt;
        const float x = local.x / half.x, z = local.z / half.z;
        out = x * x + z * z;
        if (out > 1.0f)
            return std::nullopt;
    }
    float top = half.y;
    switch (_shape) {
        case MeshShape::Plane:
        case MeshShape::Disc:
            top = 0.0f;
            break;
        case MeshShape::Sphere:
            top = half.y * std::sqrt(1.0f - out);
            break;
        case MeshShape::Cone:
            top = half.y - _size.y * std::sqrt(out);
            break;
        case MeshShape::Box:
        case MeshShape::Cylinder:
        case MeshShape::Capsule:
            break;
    }
    return transform.TransformPoint({local.x, top, local.z}).y;
}

void BlobShadow::Gather() {
    _gathered = true;
    _scale = GetTransform().LocalScale();
    const Transform* figure = GetTransform().Parent();
    for (ProceduralMesh* mesh : FindObjectsOfType<ProceduralMesh>()) {
        if (mesh->_surface == SurfaceKind::None || mesh->GetComponent<BlobShadow>())
            continue;
        // Nothing of the figure it lies under: the figure is what casts it.
        bool own = false;
        for (const Transform* t = &mesh->GetTransform(); t && !own; t = t->Parent())
            own = t == figure;
        if (!own)
            _surfaces.emplace_back(mesh);
    }
}

void BlobShadow::LateUpdate() {
    if (!_gathered)
        Gather();
    Renderer* renderer = GetComponent<Renderer>();
    const Transform* figure = GetTransform().Parent();
    if (!renderer || !figure)
        return;
    const Vector3 feet = figure->Position();
    // A little above the feet: the ground a figure stands on is level with its feet.
    constexpr float kFooting = 0.25f;
    float best = -INFINITY;
    SurfaceKind kind = SurfaceKind::None;
    for (const Ref<ProceduralMesh>& surface : _surfaces) {
        if (!surface || !surface->GetGameObject().ActiveInHierarchy())
            continue;
        const std::optional<float> top = surface->TopAt(feet);
        if (top && *top <= feet.y + kFooting && *top >= feet.y - _reach && *top > best) {
            best = *top;
            kind = surface->_surface;
        }
    }
    const bool shown = kind == SurfaceKind::Ground;
    renderer->SetEnabled(shown);
    if (!shown)
        return;
    GetTransform().SetPosition({feet.x, best + _lift, feet.z});
    const float height = std::max(0.0f, feet.y - best);
    const float scale = std::clamp(1.0f - _shrinkPerMetre * height, std::min(_smallest, 1.0f), 1.0f);
    GetTransform().SetLocalScale(_scale * scale);
}

void SunLight::Awake() {
    GameObject& object = GetGameObject();
    Light* light = object.GetComponent<Light>();
    if (!light)
        light = &object.AddComponent<Light>();
    light->SetColor(_color);
    light->SetIntensity(_intensity);
    RenderSettings::SetAmbientLight(_ambient);
}

}  // namespace daub
