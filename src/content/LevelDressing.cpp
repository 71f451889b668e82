/*
 * Turns the fields of scene components into meshes, colliders, rigid bodies and light as each
 * component wakes. The fields are read in Awake, so they must be set before it runs.
 */
#include "content/LevelDressing.h"

#include <algorithm>

#include "content/LevelArt.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Light.h"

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
    // A sphere of size (2, 1, 3) gets radius 0.5. Any other shape, cones and discs included, gets
    // the whole box.
    if (_shape == MeshShape::Sphere)
        Ensure<SphereCollider>(object).SetRadius(0.5f * std::min({_size.x, _size.y, _size.z}));
    else
        Ensure<BoxCollider>(object).SetSize(_size);
    if (_mass > 0.0f) {
        auto& body = Ensure<Rigidbody>(object);
        body.SetMass(_mass);
        // Continuous detection keeps a fast prop from passing through thin geometry between two
        // steps.
        body.SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
    }
}

void SunLight::Awake() {
    GameObject& object = GetGameObject();
    Light* light = object.GetComponent<Light>();
    if (!light)
        light = &object.AddComponent<Light>();
    light->SetColor(_color);
    light->SetIntensity(_intensity);
    // The ambient colour is not held per light: the last sun to wake decides it.
    RenderSettings::SetAmbientLight(_ambient);
}

}  // namespace daub
