/*
 * Registers a light with the render system when it is enabled, and passes the ambient colour
 * through to that system.
 */
#include "platform/render/Light.h"

#include "platform/render/RenderSystem.h"

namespace daub {

Light::~Light() {
    // Find may give null, and then there is nothing to leave.
    if (RenderSystem* system = RenderSystem::Find())
        system->Unregister(*this);
}

void Light::OnEnable() {
    RenderSystem::Get().Register(*this);
}

void Light::OnDisable() {
    if (RenderSystem* system = RenderSystem::Find())
        system->Unregister(*this);
}

Color RenderSettings::AmbientLight() {
    return RenderSystem::Get().AmbientLight();
}

void RenderSettings::SetAmbientLight(const Color& color) {
    RenderSystem::Get().SetAmbientLight(color);
}

}  // namespace daub
