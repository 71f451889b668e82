#pragma once
// BodyPart: the damageable piece of a character, on one ragdoll bone. Paint hits swell the part's own
// blend shape on the body mesh; a hit on a full part bursts it (a child part bursts its parent). While
// not hit, a root part wobbles around its swelling level; a hit freezes the wobble for two seconds.
// A burst shows effects at the burst points, knocks nearby characters down and pushes them, then the
// part disappears and its character loses the limb or (for a lethal part) dies.
#include <vector>

#include "combat/CombatTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/particles/ParticleCollisionHandler.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace daub {

class Character;
class RagdollBone;

enum class WaveEffectState : std::int32_t { Increase = 0, Decrease = 1 };

inline constexpr const char* kExplosionTag = "Explosion";

// The share of the knock-down time a blast gives a character whose root lies `distance` from its centre.
float KnockdownFactor(float distance, float blowRadius);

class BodyPart : public Behaviour, public IParticleCollisionHandler {
public:
    static constexpr std::uint32_t kBlastLayers = 1u << 6;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnParticleCollision(GameObject& other) override;

    // One call per matching row of the character's body-part table.
    void SetSelfInfo(Character* character, RagdollBone* bone, int health, float blowRadius, float blowForce,
                     float knockdownTime);
    // Pauses this part and its parent chain, and hands them the bounds of the hit.
    void SetHittedCondition(bool value, float maxWave, float minWave);
    void BlowUp();

    Character* SelfEntity() const { return _selfEntity; }
    RagdollBone* Bone() const { return _bone; }
    BodyPartType Type() const { return _type; }
    bool Destroyed() const { return _destroyed; }
    bool BlowAtDeath() const { return _physicalBlowAtDeath; }
    bool Hitted() const { return _hitted; }
    int Health() const { return _health; }
    float BlendStep() const { return _blendStep; }
    float CurrentMaxWave() const { return _currentMaxWave; }
    float CurrentMinWave() const { return _currentMinWave; }
    float CurrentWaveSpeed() const { return _currentWaveSpeed; }

    // Raised when the part bursts and its character lives on.
    Event<> OnDestroyPart;

    Ref<SkinnedMeshRenderer> _bodyRenderer;
    float _blendMaxValue = 100.0f;
    BodyPartType _type = BodyPartType::HandLeft;
    bool _isLethalPart = false;
    bool _physicalBlowAtDeath = false;
    Ref<BodyPart> _parentPart;
    std::vector<Ref<Transform>> _blowPoints;

private:
    static constexpr float kDefaultWaveSpeed = 1.0f;
    static constexpr float kRagdolledWaveSpeed = 10.0f;
    static constexpr float kWavingSize = 30.0f;
    static constexpr float kTimerDuration = 2.0f;

    float RandomSpeed() const;
    void SetWaveMinMax();
    void SizeWaving();
    void SetWaveSpeed(bool limitCondition);
    void SetRagdollWaveSpeed();
    void SetDefaultSpeed();
    void Blast();
    void Subscribe(bool on);

    int _health = 20;
    float _blowRadius = 5.0f;
    float _blowForce = 100.0f;
    float _knockdownTime = 1.5f;
    float _blendStep = 5.0f;
    Character* _selfEntity = nullptr;
    RagdollBone* _bone = nullptr;

    float _currentBlendWeight = 0.0f;
    float _waveStep = 0.0f;
    float _waveValue = 0.0f;
    float _currentWaveSpeed = kDefaultWaveSpeed;
    float _currentMaxWave = 0.0f;
    float _currentMinWave = 0.0f;
    WaveEffectState _waveState = WaveEffectState::Increase;
    bool _waveSpeedReturning = false;
    float _timer = 0.0f;
    bool _hitted = false;
    bool _destroyed = false;
};

}  // namespace daub
