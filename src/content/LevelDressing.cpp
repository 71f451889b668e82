#include "content/LevelDressing.h"

#include "content/LevelArt.h"
#include "platform/core/GameObject.h"
#include "platform/render/Light.h"

namespace daub {

void ProceduralMesh::Awake() {
    LevelArt& art = LevelArt::Get();
    ShowMesh(GetGameObject(), art.Shape(_shape, _size, _segments), art.Paint(_shader, _color));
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
