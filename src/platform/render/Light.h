#pragma once
// The scene's directional light (the first enabled one lights everything) and the ambient colour.
#include "platform/core/Component.h"
#include "platform/math/Color.h"

namespace daub {

class Light final : public Behaviour {
public:
    Light() = default;
    Light(const Light& other) : Behaviour(other), _color(other._color), _intensity(other._intensity) {}
    ~Light() override;

    const Color& GetColor() const { return _color; }
    void SetColor(const Color& c) { _color = c; }
    float Intensity() const { return _intensity; }
    void SetIntensity(float i) { _intensity = i; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderSystem;
    Color _color = Color::White();
    float _intensity = 1.0f;
    std::size_t _registrySlot = static_cast<std::size_t>(-1);
};

// Scene-wide lighting values of the current engine.
class RenderSettings {
public:
    static Color AmbientLight();
    static void SetAmbientLight(const Color& color);
};

}  // namespace daub
