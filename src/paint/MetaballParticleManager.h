#pragma once
// Hands an emitter's live particles to its renderer every frame (frame::kMetaballHandOver, after every
// update and before the particle renderers take their quads) as the blob material's arrays:
// "_ParticlesPos" (256 positions in the emitter's simulation space, w = 0), "_ParticlesSize" (256 current
// sizes) and "_NumParticles".
//
// Mend: "_NumParticles" is the live count capped at MaxParticles, since only that many entries exist; an
// emitter with more live particles is reported in the log once and only its first 256 are drawn.
#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/math/Types.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleTypes.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/Renderer.h"

namespace daub {

class MetaballParticleManager final : public Behaviour {
public:
    static constexpr int MaxParticles = 256;

    MetaballParticleManager();

    void OnEnable() override;
    void OnDisable() override;

    // Unset, the emitter is the one on this object. For builders that make the emitter later; re-attaches
    // when enabled.
    void SetParticleSystem(ParticleSystem& particleSystem);
    int LiveParticles() const { return _numParticles; }

    Ref<ParticleSystem> _particleSystem;

private:
    void HandOver();

    Engine::HookId _hook = 0;
    Ref<Renderer> _renderer;
    std::optional<MaterialPropertyBlock> _materialPropertyBlock;
    int _numParticles = 0;
    bool _reportedOverflow = false;
    std::vector<Particle> _particles;
    std::vector<Vector4> _particlesPos;
    std::vector<float> _particlesSize;
};

}  // namespace daub
