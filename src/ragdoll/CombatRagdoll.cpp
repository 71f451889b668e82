/*
 * Runs a knock-down as a chain of routines: KnockingDown counts the delay, Lift starts Lifting,
 * and SetBonesToAnimPositions starts SettingBonesPositions, which ends the ragdoll state.
 * KnockDown is the entry and can cut into the later stages. SetBoneData works beside the chain: a
 * legs change swaps the target pose and lift height that running routines read. Awake has to
 * create the routines before KnockDown has any effect, and Start has to collect the bones before a
 * pose can be blended in.
 */
#include "ragdoll/CombatRagdoll.h"

#include <cmath>

#include "combat/Character.h"
#include "platform/animation/Animator.h"
#include "platform/core/Clock.h"
#include "platform/core/FrameOrder.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/math/Math.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/ComponentRegistry.h"
#include "ragdoll/RagdollBone.h"
#include "ragdoll/RagdollController.h"
#include "ragdoll/SavedBonesData.h"

namespace daub {

namespace {

// Direction and length interpolated apart, as a point swinging about the parent's origin.
Vector3 SlerpVector(const Vector3& a, const Vector3& b, float t) {
    const float la = glm::length(a), lb = glm::length(b);
    // A vector of almost no length has no direction to turn, and dividing by it would spoil the
    // result.
    if (la < 1e-6f || lb < 1e-6f)
        return Vec3::LerpUnclamped(a, b, t);
    const Vector3 ua = a / la, ub = b / lb;
    // Rounding can push the dot product of unit vectors just past 1, where acos gives NaN.
    const float cosine = std::clamp(glm::dot(ua, ub), -1.0f, 1.0f);
    const float angle = std::acos(cosine);
    Vector3 direction;
    if (angle < 1e-4f) {
        direction = Vec3::Normalized(Vec3::LerpUnclamped(ua, ub, t));
    } else {
        Vector3 axis = glm::cross(ua, ub);
        if (glm::length(axis) < 1e-6f)  // opposite: any perpendicular turns one into the other
            axis = glm::cross(ua, std::abs(ua.x) < 0.9f ? Vector3(1, 0, 0) : Vector3(0, 1, 0));
        // With a = (2,0,0), b = (0,4,0) and t = 0.5 the direction turns 45 degrees and the length
        // becomes 3, giving about (2.12, 2.12, 0). A straight blend would cut the corner at
        // (1,2,0), length 2.24.
        direction = Quat::Rotate(glm::angleAxis(angle * t, glm::normalize(axis)), ua);
    }
    return direction * Mathf::LerpUnclamped(la, lb, t);
}

}  // namespace

void CombatRagdoll::Awake() {
    _knockingDown =
        std::make_unique<CustomCoroutine<float>>(*this, [this](float delay) { return KnockingDown(delay); });
    _lifting =
        std::make_unique<CustomCoroutine<Vector3>>(*this, [this](Vector3 target) { return Lifting(target); });
    _placingBones = std::make_unique<CustomCoroutine<>>(*this, [this] { return SettingBonesPositions(); });
    _animBonesPositions.reserve(11);
    _animBonesRotations.reserve(11);
    _liftedBonesPositions.reserve(11);
    _liftedBonesRotations.reserve(11);
}

void CombatRagdoll::Start() {
    _ragdoll = GetComponent<RagdollController>();
    _character = GetComponent<Character>();
    _animator = GetComponent<Animator>();
    if (!_liftBoneRigidbody)
        if (Transform* bone = GetTransform().Find(_liftBonePath))
            _liftBoneRigidbody = bone->GetGameObject().GetComponent<Rigidbody>();
    _boneToLift = _liftBoneRigidbody ? &_liftBoneRigidbody->GetTransform() : nullptr;
    // The bones first, so that a pose too short for them is reported as it loads.
    _bones.clear();
    if (_ragdoll)
        for (const Ref<RagdollBone>& bone : _ragdoll->RagdollBones())
            if (bone)
                _bones.push_back(&bone->GetTransform());
    // The first bone of the list is taken as the hips that FollowHips tracks, so the list's order
    // matters.
    _hips = _bones.empty() ? nullptr : _bones.front();
    if (_character && !_subscribed) {
        _character->OnChangeLegsState.Subscribe(this, &CombatRagdoll::SetBoneData);
        _subscribed = true;
    }
    if (_character)
        SetBoneData(_character->CurrentLegsState());
}

void CombatRagdoll::OnEnable() {
    if (!*_followHook)
        _followHook = AddHook(Engine::Current(), frame::kAfterAnimation, [this] { FollowHips(); });
}

void CombatRagdoll::OnDisable() {
    if (*_followHook && Engine::TryCurrent())
        Engine::Current().RemoveHook(*_followHook);
    _followHook = Engine::HookId{};
}

void CombatRagdoll::OnDestroy() {
    if (_character && _subscribed)
        _character->OnChangeLegsState.Unsubscribe(this, &CombatRagdoll::SetBoneData);
    _subscribed = false;
}

void CombatRagdoll::SetBoneData(LegsState state) {
    const std::string* name = nullptr;
    switch (state) {
        case LegsState::TwoLegs:
            name = &_twoLegsFileName;
            break;
        case LegsState::OneLeg:
            name = &_oneLegFileName;
            break;
        case LegsState::NoLegs:
            name = &_noLegsFileName;
            break;
        default:
            return;
    }
    _bonesDataName = _loadPath + *name;
    std::string error;
    _bonesData = LoadSavedBonesData(_bonesDataName, error);
    if (!_bonesData) {
        // Empty data: the get-up fails and the character stays where it is, as for a pose without entries.
        Log::Error("CombatRagdoll on '" + Name() + "': " + error);
        _animBonesPositions.clear();
        _animBonesRotations.clear();
        _heightToLift = 0.0f;
        return;
    }
    // A pose that is too short is still stored below; SetBonesToAnimPositions is what refuses it.
    // The smaller count is reported: 11 positions and 9 rotations give 9.
    if (_bonesData->PositionCount() < _bones.size() || _bonesData->RotationCount() < _bones.size())
        Log::Error("CombatRagdoll on '" + Name() + "': the pose " + _bonesDataName + " holds " +
                   std::to_string(std::min(_bonesData->PositionCount(), _bonesData->RotationCount())) +
                   " entries for " + std::to_string(_bones.size()) + " bones; it cannot get up into it");
    _animBonesPositions = _bonesData->AnimBonesPositions();
    _animBonesRotations = _bonesData->AnimBonesRotations();
    _heightToLift = _bonesData->HeightToLift();
}

void CombatRagdoll::KnockDown(float getUpDelay) {
    if (!_knockingDown || !_character || !_ragdoll)
        return;
    if (!_character->IsDead()) {
        // A standing character becomes a ragdoll, with the flag set before OnRagdolled so that
        // listeners see it. One that is being lifted, blended or is stuck has its routines
        // stopped, as they would go on moving the bones, and goes limp again without a second
        // event. One still waiting keeps its ragdoll untouched.
        if (!_character->Ragdolled()) {
            _ragdoll->SetRagdollActive(true);
            _character->SetRagdolled(true);
            OnRagdolled.Raise();
        } else if (!_knockingDown.Get()->IsProcessing()) {
            _knockingDown.Get()->Stop();
            _lifting.Get()->Stop();
            _placingBones.Get()->Stop();
            _ragdoll->SetRagdollActive(true);
        }
    }
    _knockingDown.Get()->Start(getUpDelay);
}

Routine CombatRagdoll::KnockingDown(float getUpDelay) {
    _timePassed = 0.0f;
    // The current frame's time counts at once: a delay of 1 s at 0.4 s per frame passes after
    // three frames. A delay of zero or less lifts without waiting a frame.
    while (_timePassed < getUpDelay) {
        _timePassed += Time::DeltaTime();
        co_await NextFrame{};
    }
    Lift();
}

void CombatRagdoll::FollowHips() {
    if (!_character || !_hips || !_character->Ragdolled() || !IsWaiting())
        return;
    // Moving the root drags its children along, so the hips' world position is saved and put back.
    // With the root at (0,0,0) and the hips at (2,0.3,1), the root goes to (2,0,1) and the hips
    // would otherwise end at (4,0.3,2).
    _liftedHipsPosition = _hips->Position();
    Transform& root = GetTransform();
    root.SetPosition(Vector3(_liftedHipsPosition.x, root.Position().y, _liftedHipsPosition.z));
    _hips->SetPosition(_liftedHipsPosition);
}

void CombatRagdoll::Lift() {
    if (!_boneToLift) {
        SetBonesToAnimPositions();
        return;
    }
    const Vector3 at = _boneToLift->Position();
    _lifting.Get()->Start(Vector3(at.x, _heightToLift, at.z));
}

Routine CombatRagdoll::Lifting(Vector3 positionToLift) {
    const Vector3 offset = positionToLift - _boneToLift->Position();
    // The direction is fixed once for the whole lift. Normalizing a zero offset would give NaN
    // velocities, hence the zero vector.
    const Vector3 direction = glm::length(offset) > 1e-6f ? glm::normalize(offset) : Vector3(0.0f);
    float lifted = 0.0f;
    while (_boneToLift->Position().y < _heightToLift * _heightLiftThreshold) {
        // A bone driven away from its end height would hang there for good: give up after a while and blend
        // from where the body is.
        if (lifted >= _maxLiftSeconds) {
            Log::Warning("CombatRagdoll on '" + Name() + "': the lift bone did not reach " +
                         std::to_string(_heightToLift * _heightLiftThreshold) + " in " +
                         std::to_string(_maxLiftSeconds) + " s; it gets up from where it hangs");
            break;
        }
        co_await FixedStep{};
        const float dt = Time::FixedDeltaTime();
        lifted += dt;
        // Set anew on each physics step, so gravity and joints cannot build up against it. The
        // speed depends on the step length: a force of 1 at 0.02 s gives 2 units per second, or
        // 0.04 units per step.
        _liftBoneRigidbody->SetVelocity(direction * (_liftForce * 100.0f * dt));
    }
    _ragdoll->SetRagdollActive(false);
    SetBonesToAnimPositions();
}

void CombatRagdoll::SetBonesToAnimPositions() {
    if (_bones.empty() || _animBonesPositions.empty() || _animBonesRotations.empty()) {
        Log::Error(kNotEnoughBonesData);
        return;
    }
    if (_animBonesPositions.size() < _bones.size() || _animBonesRotations.size() < _bones.size()) {
        Log::Error(std::string(kNotEnoughBonesData) + " (" + _bonesDataName + ": " +
                   std::to_string(std::min(_animBonesPositions.size(), _animBonesRotations.size())) +
                   " entries for " + std::to_string(_bones.size()) + " bones)");
        return;
    }
    // The blend starts from this local snapshot, which has one entry per bone, so
    // SettingBonesPositions can index it by bone without a check.
    _liftedBonesPositions.clear();
    _liftedBonesRotations.clear();
    for (const Transform* bone : _bones) {
        _liftedBonesPositions.push_back(bone->LocalPosition());
        _liftedBonesRotations.push_back(bone->LocalRotation());
    }
    _placingBones.Get()->Start();
}

Routine CombatRagdoll::SettingBonesPositions() {
    float step = 0.0f;
    while (true) {
        // The targets are read every frame: a legs change during the blend takes effect at once. A pose
        // swapped for a shorter one leaves the bones it has no entry for where they are.
        for (std::size_t i = 0; i < _bones.size(); ++i) {
            if (i >= _animBonesPositions.size() || i >= _animBonesRotations.size())
                continue;
            _bones[i]->SetLocalPosition(SlerpVector(_liftedBonesPositions[i], _animBonesPositions[i], step));
            _bones[i]->SetLocalRotation(Quat::Slerp(_liftedBonesRotations[i], _animBonesRotations[i], step));
        }
        // The first pass uses step 0 and so shows the captured pose without a jump. At speed 4 and
        // 0.1 s per frame the weights are 0, 0.4 and 0.8; then 1.2 ends the loop, and the animator
        // takes over from there.
        step += _bonesPlacingSpeed * Time::DeltaTime();
        co_await NextFrame{};
        if (!(step < 1.0f))
            break;
    }
    if (_animator) {
        _animator->SetEnabled(true);
        _animator->Rebind();
    }
    // The flag is cleared before OnGotUp, so listeners find the character already out of its
    // ragdoll state.
    _character->SetRagdolled(false);
    OnGotUp.Raise();
}

void CombatRagdoll::Register(ComponentRegistry& registry) {
    // The ranges follow from the loops: a blend speed of 0 would never bring step to 1, and a lift
    // limit of 0 would give up before the first physics step.
    registry.Add<CombatRagdoll>("CombatRagdoll")
        .Field("_liftBoneRigidbody", &CombatRagdoll::_liftBoneRigidbody)
        .Field("_liftBonePath", &CombatRagdoll::_liftBonePath)
        .Field("_heightLiftThreshold", &CombatRagdoll::_heightLiftThreshold, FieldRange::AtLeast(0))
        .Field("_liftForce", &CombatRagdoll::_liftForce)
        .Field("_bonesPlacingSpeed", &CombatRagdoll::_bonesPlacingSpeed, FieldRange::Above(0))
        .Field("_maxLiftSeconds", &CombatRagdoll::_maxLiftSeconds, FieldRange::Above(0))
        .Field("_twoLegsFileName", &CombatRagdoll::_twoLegsFileName)
        .Field("_oneLegFileName", &CombatRagdoll::_oneLegFileName)
        .Field("_noLegsFileName", &CombatRagdoll::_noLegsFileName)
        .Field("_loadPath", &CombatRagdoll::_loadPath);
}

}  // namespace daub
