/*
 * Makes the ragdoll components and the stored poses known to the component registry under their
 * text names. RegisterRagdollComponents is the single entry point and passes the same registry on
 * to the pose data and to CombatRagdoll.
 */
#include "ragdoll/Registration.h"

#include "platform/animation/Animator.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/ComponentRegistry.h"
#include "ragdoll/CombatRagdoll.h"
#include "ragdoll/RagdollBone.h"
#include "ragdoll/RagdollController.h"
#include "ragdoll/SavedBonesData.h"

namespace daub {

void RegisterRagdollComponents(ComponentRegistry& registry) {
    RegisterSavedBonesData(registry);
    registry.Add<RagdollBone>("RagdollBone");
    // The text names are separate from the member names, so renaming a member alone leaves stored
    // content readable.
    registry.Add<RagdollController>("RagdollController")
        .Field("_animator", &RagdollController::_animator)
        .Field("_generalRB", &RagdollController::_generalRB)
        .Field("_skeletonArmature", &RagdollController::_skeletonArmature)
        .Field("_notRagdollBoneTag", &RagdollController::_notRagdollBoneTag)
        .Field("_ragdollBones", &RagdollController::_ragdollBones)
        .Field("_ragdollBonePaths", &RagdollController::_ragdollBonePaths);
    CombatRagdoll::Register(registry);
}

}  // namespace daub
