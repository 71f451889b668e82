#pragma once
// RagdollController: on the character's root, the ordered list of its ragdoll bones and the switch between
// animation (bones kinematic, whole-body rigid body free) and ragdoll (animation off, bones physical, whole
// body kinematic).
//
// The list is made at authoring time by FillBonesList (`daub bake-bones PREFAB`) and stored with the
// character. A skeleton that a content builder makes when the character wakes cannot be referred to from the
// file, so the list is stored as the bones' paths below the controller's object (`_ragdollBonePaths`) and
// turned into the bones when the controller wakes. References the file leaves unset are taken from the
// object: the animator and the rigid body on it, and its child "Armature".
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace daub {

class Animator;
class ComponentRegistry;
class RagdollBone;
class Rigidbody;
class Transform;

class RagdollController : public Behaviour {
public:
    void Awake() override;

    // The list itself, in depth-first skeleton order: the hips first.
    const std::vector<Ref<RagdollBone>>& RagdollBones();
    void SetRagdollActive(bool value);
    // Authoring: rebuilds the list from the rigid bodies under the armature and prepares the bones.
    void FillBonesList();

    Ref<Animator> _animator;
    Ref<Rigidbody> _generalRB;
    Ref<Transform> _skeletonArmature;
    std::string _notRagdollBoneTag = "Not Ragdoll Bone";
    std::vector<Ref<RagdollBone>> _ragdollBones;
    std::vector<std::string> _ragdollBonePaths;

private:
    void Resolve();
    Transform* Armature();

    bool _resolved = false;
};

}  // namespace daub
