/*
 * Turns paint hits into swelling and finally a burst. A hit adds one step to the part's blend
 * weight and pauses the wobble up its parent chain; a hit on a full part goes to BlowUp, which may
 * kill the character, shows effects and can push neighbours through Blast. Between hits Update
 * wobbles the root parts by writing the same blend weight that the next hit reads. The ragdoll's
 * events change the wobble's speed, and reach the part only after SetSelfInfo has bound it to a
 * character.
 */
#include "combat/BodyPart.h"

#include <algorithm>

#include "combat/Character.h"
#include "combat/Enemy.h"
#include "game_flow/EventsManager.h"
#include "paint/PaintableParticles.h"
#include "platform/core/Clock.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"
#include "platform/math/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "ragdoll/CombatRagdoll.h"
#include "ragdoll/RagdollBone.h"

namespace daub {

float KnockdownFactor(float distance, float blowRadius) {
    // With a radius of 5, a distance of 2.5 gives 0.5, and 5 or more gives the floor of 0.05. The
    // radius must not be zero; Blast returns before calling with one.
    return Mathf::Clamp(1.0f - distance / blowRadius, 0.05f, 1.0f);
}

void BodyPart::SetSelfInfo(Character* character, RagdollBone* bone, int health, float blowRadius,
                           float blowForce, float knockdownTime) {
    // Drops the handlers on the previous character's ragdoll while _selfEntity still points to it.
    // Several table rows may match one part, and without this each would add its handlers again.
    Subscribe(false);
    _selfEntity = character;
    _bone = bone;
    // Content refuses a health below 1; a part set up in code with one keeps a health of 1 rather than
    // an endless step.
    if (health < 1) {
        Log::Error("BodyPart «" + GetGameObject().Name() + "»: здоровье должно быть не меньше 1, взято 1.");
        health = 1;
    }
    _health = health;
    _blowRadius = blowRadius;
    _blowForce = blowForce;
    _knockdownTime = knockdownTime;
    // A health of 20 and a maximum of 100 give steps of 5: from zero, 20 hits without wobble
    // between them fill the part and the 21st bursts it.
    _blendStep = _blendMaxValue / static_cast<float>(_health);
    // A body built when its character wakes cannot be named by the file; it is the character's own mesh.
    if (!_bodyRenderer && character)
        _bodyRenderer = character->GetComponentInChildren<SkinnedMeshRenderer>(true);
    Subscribe(true);
}

void BodyPart::Subscribe(bool on) {
    CombatRagdoll* ragdoll = _selfEntity ? _selfEntity->CombatRagdoll() : nullptr;
    if (!ragdoll)
        return;
    if (on) {
        ragdoll->OnRagdolled.Subscribe(this, &BodyPart::SetRagdollWaveSpeed);
        ragdoll->OnGotUp.Subscribe(this, &BodyPart::SetDefaultSpeed);
    } else {
        ragdoll->OnRagdolled.Unsubscribe(this, &BodyPart::SetRagdollWaveSpeed);
        ragdoll->OnGotUp.Unsubscribe(this, &BodyPart::SetDefaultSpeed);
    }
}

void BodyPart::OnDestroy() {
    Subscribe(false);
}

void BodyPart::Start() {
    SetWaveMinMax();
    // Random phase, speed and direction keep the parts of a body from pulsing in step.
    _waveStep = Random::Range(0.0f, 1.0f);
    _currentWaveSpeed = RandomSpeed();
    _waveState = Random::Range(0, 2) == 0 ? WaveEffectState::Increase : WaveEffectState::Decrease;
}

float BodyPart::RandomSpeed() const {
    return kDefaultWaveSpeed * Random::Range(0.5f, 2.0f);
}

void BodyPart::SetWaveMinMax() {
    // A weight of 50 wobbles between 20 and 80, one of 90 between 60 and 100.
    _currentMaxWave = Mathf::Clamp(_currentBlendWeight + kWavingSize, 0.0f, _blendMaxValue);
    _currentMinWave = Mathf::Clamp(_currentBlendWeight - kWavingSize, 0.0f, _blendMaxValue);
}

void BodyPart::Update() {
    if (_parentPart)
        return;
    if (!_hitted) {
        SizeWaving();
        return;
    }
    // Further hits leave the timer running, so the pause counts from the first one.
    _timer += Time::DeltaTime();
    if (_timer > kTimerDuration) {
        _timer = 0.0f;
        _hitted = false;
    }
}

void BodyPart::SizeWaving() {
    const float dt = Time::DeltaTime();
    const bool rising = _waveState == WaveEffectState::Increase;
    // The sweep restarts from the bound it has just reached, so the size doesn't jump as the
    // direction flips.
    if (_waveStep > 1.0f) {
        _waveState = rising ? WaveEffectState::Decrease : WaveEffectState::Increase;
        SetWaveSpeed(true);
        _waveStep = 0.0f;
        return;
    }
    _waveStep += _currentWaveSpeed * dt;
    _waveValue = rising ? Mathf::Lerp(_currentMinWave, _currentMaxWave, _waveStep)
                        : Mathf::Lerp(_currentMaxWave, _currentMinWave, _waveStep);
    // Eases a ragdoll's fast wobble back to normal: at a frame of 0.02 s, a speed of 10 drops to
    // 9.82.
    if (_waveSpeedReturning)
        _currentWaveSpeed = Mathf::Lerp(_currentWaveSpeed, kDefaultWaveSpeed, dt);
    if (SkinnedMeshRenderer* body = _bodyRenderer.Get())
        body->SetBlendShapeWeight(static_cast<int>(_type), _waveValue);
}

void BodyPart::SetWaveSpeed(bool limitCondition) {
    // A turn of the wobble passes true, so it can't overwrite a speed that is still easing back; a
    // knock-down passes false and always sets a new one.
    if (_waveSpeedReturning && limitCondition)
        return;
    _currentWaveSpeed = _selfEntity && _selfEntity->Ragdolled() ? kRagdolledWaveSpeed : RandomSpeed();
}

void BodyPart::SetRagdollWaveSpeed() {
    SetWaveSpeed(false);
    _waveSpeedReturning = true;
}

void BodyPart::SetDefaultSpeed() {
    _waveSpeedReturning = false;
}

void BodyPart::OnParticleCollision(GameObject& other) {
    if (other.CompareTag(kExplosionTag))
        return;
    SkinnedMeshRenderer* body = _bodyRenderer.Get();
    const int shape = static_cast<int>(_type);
    // The weight on the mesh includes the wobble, so a hit counts from the size now shown. Without
    // a mesh the part keeps its own count.
    const float w = body ? body->GetBlendShapeWeight(shape) : _currentBlendWeight;
    _currentBlendWeight = w;
    if (w < _blendMaxValue) {
        _currentBlendWeight = w + _blendStep;
        if (body)
            body->SetBlendShapeWeight(shape, _currentBlendWeight);
        SetWaveMinMax();
        SetHittedCondition(true, _currentMaxWave, _currentMinWave);
        return;
    }
    if (BodyPart* parent = _parentPart.Get()) {
        // Marks the child first, so a later BlowUp on it returns at once; the burst itself is the
        // parent's.
        _destroyed = true;
        parent->BlowUp();
    } else {
        BlowUp();
    }
}

void BodyPart::SetHittedCondition(bool value, float maxWave, float minWave) {
    _hitted = value;
    // Only a root part wobbles, so the pause and the bounds must climb to it; it then wobbles
    // within the bounds of the part last hit.
    if (BodyPart* parent = _parentPart.Get())
        parent->SetHittedCondition(value, maxWave, minWave);
    _currentMaxWave = maxWave;
    _currentMinWave = minWave;
}

void BodyPart::BlowUp() {
    if (_destroyed)
        return;
    if (BodyPart* parent = _parentPart.Get(); parent && parent->Destroyed())
        return;
    // Must be set before Die, which calls BlowUp on the parts that burst at death and could come
    // back to this one.
    _destroyed = true;
    Character* owner = _selfEntity;
    if (_isLethalPart && owner && !owner->IsDead())
        owner->Die();
    // Read again after Die, so a lethal burst takes the body effect and the rules for a dead
    // owner.
    const bool ownerDead = owner && owner->IsDead();
    if (auto* hub = EventsManager::Instance()) {
        for (const Ref<Transform>& point : _blowPoints) {
            if (!point)
                continue;
            BlowPaints* effect = ownerDead ? hub->CallBodyBlowEffect() : hub->CallLimbBlowEffect();
            if (!effect)
                continue;
            effect->GetGameObject().SetActive(true);
            effect->GetTransform().SetPosition(point->Position());
            effect->SetParticlesActivity(true);
        }
    }
    // On a living character only a root part blasts; on a dead one, only parts flagged to burst at
    // death.
    if ((!ownerDead && !_parentPart) || (ownerDead && _physicalBlowAtDeath))
        Blast();
    // Character::Die deactivates the whole object, so the single limb needs no hiding.
    if (ownerDead)
        return;
    if (auto* enemy = dynamic_cast<Enemy*>(owner))
        enemy->SetWounded(true);
    OnDestroyPart.Raise();
    GetTransform().SetLocalScale(Vector3(0.0f));
    GetGameObject().SetActive(false);
}

void BodyPart::Blast() {
    const Vector3 centre = GetTransform().Position();
    if (_blowRadius <= 0.0f)
        return;
    for (Collider* collider : Physics::OverlapSphere(centre, _blowRadius, kBlastLayers)) {
        BodyPart* part = collider ? collider->GetComponent<BodyPart>() : nullptr;
        if (!part || !part->SelfEntity())
            continue;
        Character* character = part->SelfEntity();
        // Measured to the character's root, so all its parts in range give the same knock-down
        // time: 2 away with a radius of 5 gives 0.6, or 0.9 s of 1.5. The push below goes to each
        // part's own bone.
        const float d = glm::distance(character->GetTransform().Position(), centre);
        const float k = KnockdownFactor(d, _blowRadius);
        if (CombatRagdoll* ragdoll = character->CombatRagdoll())
            ragdoll->KnockDown(k * _knockdownTime);
        if (RagdollBone* bone = part->Bone())
            if (Rigidbody* body = bone->ThisRigidbody())
                body->AddExplosionForce(_blowForce, centre, _blowRadius, 2.0f, ForceMode::Force);
    }
}

}  // namespace daub
