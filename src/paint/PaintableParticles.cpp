/*
 * Starts, stops and colours particle effects, each from its own gradient. On Awake an effect hands
 * that gradient to its emitters and controller if _useGeneralGradient is set; a BlowPaints first
 * adds colours sampled from a ShootPaints. Unset references are skipped.
 */
#include "paint/PaintableParticles.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Objects.h"
#include "platform/math/Random.h"

namespace daub {

void PaintableParticles::SetParticlesActivity(bool value) {
    ParticleSystem* main = _mainParticleSystem.Get();
    if (!main)
        return;
    if (value)
        main->Play(true);
    else
        main->Stop(true);
}

void PaintableParticles::SetParticlesGradient() {
    for (const Ref<ParticleSystem>& system : _particleSystemsToPaint) {
        if (!system)
            continue;
        ParticleColor start = system->StartColor();
        start.gradient = _generalGradient;
        system->SetStartColor(start);
    }
}

void PaintableParticles::HandOnGradient() {
    if (ParticlesController* controller = _paintableController.Get())
        controller->SetGradient(_generalGradient);
    SetParticlesGradient();
}

void ShootPaints::Awake() {
    if (_useGeneralGradient)
        HandOnGradient();
}

Color ShootPaints::GetRandomColor() const {
    // Needs only the gradient field, so a BlowPaints can call this before the shot effect's own
    // Awake.
    return _generalGradient.Evaluate(Random::Value());
}

void BlowPaints::Awake() {
    _colorKeys->assign(_generalGradient.ColorKeys().begin(), _generalGradient.ColorKeys().end());
    _currentGradientTime = 1.0f;
    // Which shot effect, when several weapons are active, is whichever the search finds first.
    std::vector<ShootPaints*> shots = FindObjectsOfType<ShootPaints>();
    if (shots.empty()) {
        Log::Error("BlowPaints «" + GetGameObject().Name() +
                   "»: на сцене нет активного ShootPaints, случайные цвета взрыва не выбраны.");
    } else {
        // With two keys from the editor, six of the seven fit and AddGradientKey ignores the last.
        for (int i = 0; i < 7; ++i)
            AddGradientKey(shots.front()->GetRandomColor());
    }
    // Follows the added keys, so the gradient handed on includes them.
    if (_useGeneralGradient)
        HandOnGradient();
}

void BlowPaints::AddGradientKey(const Color& color) {
    if (_colorKeys->size() >= kMaxColorKeys)
        return;
    // Steps before use, so the first key lands below 1. The floor acts from an eighth added key:
    // 0.51 - 0.07 = 0.44 becomes 0.5.
    _currentGradientTime = std::clamp(_currentGradientTime - 0.07f, 0.5f, 1.0f);
    _colorKeys->push_back({color, _currentGradientTime});
    // SetKeys takes both lists, so the alpha keys are passed back unchanged.
    const std::vector<GradientAlphaKey> alpha = _generalGradient.AlphaKeys();
    _generalGradient.SetKeys(*_colorKeys, alpha);
}

void BlowPaints::EmitParticles(int count) {
    if (ParticleSystem* main = _mainParticleSystem.Get())
        main->Emit(count);
}

}  // namespace daub
