/*
 * Ties a character's body parts to its ragdoll, its legs state and its death. Init collects the
 * parts from the skeleton's bones and subscribes to the events that bursting legs and getting up
 * raise; Die then uses the collected list to burst the flagged parts.
 */
#include "combat/Character.h"

#include "combat/BodyPart.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "ragdoll/RagdollBone.h"

namespace daub {

void Character::Init() {
    if (class CombatRagdoll* ragdoll = _combatRagdoll.Get())
        ragdoll->OnGotUp.Subscribe(this, &Character::SetLimbsSizes);
    // Starts from an empty list, so a repeated Init doesn't enter a part twice.
    _bodyParts.Get().clear();
    if (RagdollController* skeleton = _ragdoll.Get()) {
        for (const Ref<RagdollBone>& bone : skeleton->RagdollBones()) {
            if (!bone)
                continue;
            BodyPart* part = bone->GetComponent<BodyPart>();
            if (!part)
                continue;
            _bodyParts.Get().push_back(part);
            // Every matching row applies, so the last one's values stay.
            for (const BodyPartInfo& row : _bodyPartsInfo)
                if (row.Type == part->Type())
                    part->SetSelfInfo(this, bone.Get(), row.Health, row.BlowRadius, row.BlowForce,
                                      row.KnockdownTime);
        }
    }
    for (const Ref<BodyPart>& leg : _legs)
        if (leg)
            leg->OnDestroyPart.Subscribe(this, &Character::ChangeLegsState);
}

void Character::ChangeLegsState() {
    int destroyed = 0;
    for (const Ref<BodyPart>& leg : _legs)
        if (leg && leg->Destroyed())
            ++destroyed;
    // Counts afresh from the legs' flags and caps at 2, the highest state used here.
    _currentLegsState = static_cast<LegsState>(std::min(destroyed, 2));
    OnChangeLegsState.Raise(_currentLegsState);
}

// Runs on getting up, so lost limbs stay at zero size whatever scale their bones have by then.
void Character::SetLimbsSizes() {
    for (BodyPart* part : _bodyParts.Get())
        if (part->Destroyed())
            part->GetTransform().SetLocalScale(Vector3(0.0f));
}

void Character::Die() {
    // Comes before the bursts because BlowUp asks IsDead to choose its effect and blast.
    Target::Die();
    // A copy: bursts may deactivate parts, never add any.
    const std::vector<BodyPart*> parts = _bodyParts.Get();
    for (BodyPart* part : parts)
        if (part->BlowAtDeath())
            part->BlowUp();
    GetGameObject().SetActive(false);
}

}  // namespace daub
