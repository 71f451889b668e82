/*
 * Copies live particles into fixed-size arrays and passes them to the renderer through a property
 * block. OnEnable finds the emitter and its renderer, publishes a count of zero and hooks HandOver
 * into the frame; OnDisable undoes this in full. SetParticleSystem switches emitters by running
 * the two in turn, so both must stay repeatable.
 */
#include "paint/MetaballParticleManager.h"

#include <algorithm>
#include <string>

#include "platform/core/FrameOrder.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"

namespace daub {

namespace {

struct Ids {
    int numParticles = Shader::PropertyToID("_NumParticles");
    int particlesSize = Shader::PropertyToID("_ParticlesSize");
    int particlesPos = Shader::PropertyToID("_ParticlesPos");
};
// The names are resolved once, on first use, and shared by all managers, which spares a lookup by
// name every frame.
const Ids& PropertyIds() {
    static const Ids ids;
    return ids;
}

}  // namespace

// All three buffers get their full size here and keep it, so HandOver can index up to MaxParticles
// - 1 without growing them.
MetaballParticleManager::MetaballParticleManager()
    : _particles(MaxParticles),
      _particlesPos(MaxParticles, Vector4(0.0f)),
      _particlesSize(MaxParticles, 0.0f) {}

void MetaballParticleManager::OnEnable() {
    if (!_particleSystem)
        _particleSystem = Ref<ParticleSystem>(GetGameObject().GetComponent<ParticleSystem>());
    // Returning here leaves no hook and no property block, a state OnDisable copes with.
    if (!_particleSystem) {
        Log::Error("MetaballParticleManager on '" + GetGameObject().Name() + "': no particle system is set");
        return;
    }
    _materialPropertyBlock.emplace();
    // Until the first hand-over the renderer sees zero blobs rather than an unset count.
    _materialPropertyBlock->SetInt(PropertyIds().numParticles, 0);
    _renderer = Ref<Renderer>(_particleSystem->GetGameObject().GetComponent<Renderer>());
    if (_renderer)
        _renderer->SetPropertyBlock(*_materialPropertyBlock);
    // The hook captures this object, so it must be removed before the object goes away; OnDisable
    // does that.
    _hook = AddHook(Engine::Current(), frame::kMetaballHandOver, [this] { HandOver(); });
}

void MetaballParticleManager::HandOver() {
    if (!_particleSystem || !_materialPropertyBlock)
        return;
    _numParticles = _particleSystem->ParticleCount();
    const int copied = _particleSystem->GetParticles(_particles);
    // The smallest of the three bounds the loop by what was really copied and by the arrays. With
    // 300 live particles at most 256 are sent, while LiveParticles still reports 300.
    const int sent = std::min({copied, _numParticles, MaxParticles});
    for (int i = 0; i < sent; ++i) {
        const Particle& p = _particles[static_cast<std::size_t>(i)];
        _particlesPos[static_cast<std::size_t>(i)] = Vector4(p.position, 0.0f);
        _particlesSize[static_cast<std::size_t>(i)] = p.size;
    }
    if (_numParticles > MaxParticles && !_reportedOverflow) {
        _reportedOverflow = true;
        Log::Warning("MetaballParticleManager on '" + GetGameObject().Name() +
                     "': " + std::to_string(_numParticles) + " live particles, only the first " +
                     std::to_string(MaxParticles) + " are drawn as blobs (limit the emitter to " +
                     std::to_string(MaxParticles) + ")");
    }
    // The arrays go out at full length every time. Entries from index sent onwards may be left
    // from earlier frames, so only the count tells which are valid.
    _materialPropertyBlock->SetVectorArray(PropertyIds().particlesPos, _particlesPos);
    _materialPropertyBlock->SetFloatArray(PropertyIds().particlesSize, _particlesSize);
    _materialPropertyBlock->SetInt(PropertyIds().numParticles, sent);
    if (_renderer)
        _renderer->SetPropertyBlock(*_materialPropertyBlock);
}

void MetaballParticleManager::OnDisable() {
    // During shutdown the engine may already be gone, and an id of 0 means no hook was added.
    if (Engine* engine = Engine::TryCurrent(); engine && _hook != 0)
        engine->RemoveHook(_hook);
    _hook = 0;
    if (_materialPropertyBlock)
        _materialPropertyBlock->Clear();
    _materialPropertyBlock.reset();
    if (_renderer)
        _renderer->SetPropertyBlock(nullptr);
    _renderer = {};
}

void MetaballParticleManager::SetParticleSystem(ParticleSystem& particleSystem) {
    _particleSystem = Ref<ParticleSystem>(&particleSystem);
    // A full re-attach is needed because the renderer is taken from the emitter's object, which
    // may differ from the last one. While disabled, storing the reference is enough, as the next
    // OnEnable picks it up.
    if (IsActiveAndEnabled()) {
        OnDisable();
        OnEnable();
    }
}

}  // namespace daub
