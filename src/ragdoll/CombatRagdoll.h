#pragma once
// CombatRagdoll: knocks its character down, lets it lie, lifts it by one bone to a set height and blends the
// bones from that hanging pose into the stored pose of its legs state, then hands back to animation.
//
// States (the character's Ragdolled flag, the running routine): Standing (no, none), Lying (yes, the wait),
// Lifted (yes, the lift), Blending (yes, the blend), Frozen (yes, none: the blend could not start).
//
// Decided here where the design leaves it open:
// - A pose asset that is missing, or holds fewer entries than there are bones, is logged as an error naming
//   the asset; the get-up then fails as for empty data and the character stays Frozen until knocked again.
// - A lift that cannot meet its end test (a threshold above 1 with the bone between the two heights drives
//   it away from the end height) ends after `_maxLiftSeconds` with a warning, and the blend starts from
//   wherever the body hangs.
#include <memory>
#include <string>
#include <vector>

#include "combat/CombatTypes.h"
#include "game_flow/CustomCoroutine.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Runtime.h"
#include "platform/math/Types.h"

namespace daub {

class Animator;
class Character;
class ComponentRegistry;
class RagdollController;
class Rigidbody;
class SavedBonesData;
class Transform;

inline constexpr const char* kNotEnoughBonesData =
    "Недостаточно данных о костях, что бы поставить их в требуемую позицию.";

class CombatRagdoll : public Behaviour {
public:
    static void Register(ComponentRegistry& registry);

    Event<> OnRagdolled;
    Event<> OnGotUp;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void KnockDown(float getUpDelay);
    void SetBoneData(LegsState state);

    // For tests and tools: which routine runs, and the loaded target pose.
    bool IsWaiting() const { return _knockingDown && _knockingDown->IsProcessing(); }
    bool IsLifting() const { return _lifting && _lifting->IsProcessing(); }
    bool IsBlending() const { return _placingBones && _placingBones->IsProcessing(); }
    float CurrentHeightToLift() const { return _heightToLift; }
    const std::shared_ptr<const SavedBonesData>& BonesData() const { return _bonesData; }

    Ref<Rigidbody> _liftBoneRigidbody;
    // Used when `_liftBoneRigidbody` is not set: the lift bone's path below this object (builders make the
    // skeleton when the character wakes, after the file's references are set).
    std::string _liftBonePath = "Armature/Hips/Spine";
    float _heightLiftThreshold = 1.0f;
    float _liftForce = 1.0f;
    float _bonesPlacingSpeed = 4.0f;
    float _maxLiftSeconds = 3.0f;
    std::string _twoLegsFileName = "TwoLegsSavedBonesData";
    std::string _oneLegFileName = "OneLegSavedBonesData";
    std::string _noLegsFileName = "NoLegsSavedBonesData";
    std::string _loadPath = "Scripts/ScriptableObjects/";

private:
    Routine KnockingDown(float getUpDelay);
    Routine Lifting(Vector3 positionToLift);
    Routine SettingBonesPositions();
    void Lift();
    void SetBonesToAnimPositions();
    void FollowHips();

    std::shared_ptr<const SavedBonesData> _bonesData;
    std::string _bonesDataName;
    RagdollController* _ragdoll = nullptr;
    Character* _character = nullptr;
    Animator* _animator = nullptr;
    Transform* _boneToLift = nullptr;
    Transform* _hips = nullptr;
    Vector3 _liftedHipsPosition{0.0f};
    float _heightToLift = 0.0f;
    float _timePassed = 0.0f;
    std::vector<Transform*> _bones;
    std::vector<Vector3> _animBonesPositions;
    std::vector<Quaternion> _animBonesRotations;
    std::vector<Vector3> _liftedBonesPositions;
    std::vector<Quaternion> _liftedBonesRotations;
    Runtime<std::unique_ptr<CustomCoroutine<float>>> _knockingDown;
    Runtime<std::unique_ptr<CustomCoroutine<Vector3>>> _lifting;
    Runtime<std::unique_ptr<CustomCoroutine<>>> _placingBones;
    Runtime<Engine::HookId> _followHook;
    bool _subscribed = false;
};

}  // namespace daub
