#pragma once
// Paint shown flying: an effect owns a colour gradient, gives it to the start colour of its emitters
// and to its ParticlesController, so the spots its particles leave have the particles' colours.
// ShootPaints is a weapon's spray; BlowPaints a burst, whose gradient gets up to 8 keys: the editor's
// and random colours of an active shot effect at 0.93, 0.86 ... 0.51.
#include <vector>

#include "paint/PaintSources.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Runtime.h"
#include "platform/math/Gradient.h"
#include "platform/particles/ParticleSystem.h"

namespace daub {

class PaintableParticles : public Behaviour {
public:
    // True plays the main emitter (children too); false stops emission, particles in flight live on.
    void SetParticlesActivity(bool value);
    // Gives the gradient to the start colour of every emitter to paint, keeping their modes.
    void SetParticlesGradient();
    const Gradient& GeneralGradient() const { return _generalGradient; }

    Gradient _generalGradient;
    bool _useGeneralGradient = true;
    Ref<ParticlesController> _paintableController;
    Ref<ParticleSystem> _mainParticleSystem;
    std::vector<Ref<ParticleSystem>> _particleSystemsToPaint;

protected:
    // The controller and the emitters take the gradient.
    void HandOnGradient();
};

class ShootPaints : public PaintableParticles {
public:
    void Awake() override;
    // The gradient's colour at a time drawn from 0..1.
    Color GetRandomColor() const;
};

class BlowPaints : public PaintableParticles {
public:
    static constexpr std::size_t kMaxColorKeys = 8;

    void Awake() override;
    void AddGradientKey(const Color& color);
    void EmitParticles(int count);
    const std::vector<GradientColorKey>& ColorKeys() const { return *_colorKeys; }

private:
    Runtime<std::vector<GradientColorKey>> _colorKeys;
    float _currentGradientTime = 1.0f;
};

}  // namespace daub
