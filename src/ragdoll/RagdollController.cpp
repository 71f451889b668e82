/*
 * Builds a character's list of ragdoll bones and hands the body over between animation and
 * physics. At authoring time FillBonesList walks the rigid bodies under the armature and records
 * both the bones and their paths; at run time Resolve turns those paths back into bones, once. The
 * public calls that need the list run Resolve themselves, so they also work before Awake.
 */
#include "ragdoll/RagdollController.h"

#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Rigidbody.h"
#include "ragdoll/RagdollBone.h"

namespace daub {

namespace {

constexpr const char* kArmatureName = "Armature";

// Returns the component already on the object and adds one only when there is none, so baking or
// resolving twice does not stack up duplicates.
template <class T>
T& Ensure(GameObject& object) {
    if (T* existing = object.GetComponent<T>())
        return *existing;
    return object.AddComponent<T>();
}

// "Armature/Hips/Spine": the path of `t` below `root`, as Transform::Find reads it.
std::string PathBelow(const Transform& root, const Transform& t) {
    std::string path;
    // Climbs from the bone and puts each parent's name in front: "Spine", then "Hips/Spine", then
    // "Armature/Hips/Spine". The root's own name is left out, because Find starts below it.
    for (const Transform* at = &t; at && at != &root; at = at->Parent())
        path = path.empty() ? at->GetGameObject().Name() : at->GetGameObject().Name() + "/" + path;
    return path;
}

}  // namespace

void RagdollController::Awake() {
    Resolve();
}

void RagdollController::Resolve() {
    if (_resolved)
        return;
    // Set before the work, so a failed lookup is reported once and not on every later call.
    _resolved = true;
    if (!_animator)
        _animator = GetComponent<Animator>();
    if (!_generalRB)
        _generalRB = GetComponent<Rigidbody>();
    // Bones that are already referenced win over the paths; adding both would list them twice.
    if (!_ragdollBones.empty() || _ragdollBonePaths.empty())
        return;
    for (const std::string& path : _ragdollBonePaths) {
        Transform* bone = GetTransform().Find(path);
        if (!bone) {
            Log::Error("RagdollController on '" + Name() + "': no bone at '" + path +
                       "'; the bone list is stale (run daub bake-bones on the prefab)");
            continue;
        }
        _ragdollBones.emplace_back(&Ensure<RagdollBone>(bone->GetGameObject()));
    }
}

Transform* RagdollController::Armature() {
    if (!_skeletonArmature)
        _skeletonArmature = GetTransform().Find(kArmatureName);
    return _skeletonArmature.Get();
}

const std::vector<Ref<RagdollBone>>& RagdollController::RagdollBones() {
    Resolve();
    return _ragdollBones;
}

void RagdollController::SetRagdollActive(bool value) {
    Resolve();
    if (value) {
        // The animator stops and the whole body turns kinematic before the bones are freed, so
        // neither works against the simulated bones. Passing false does not enable the animator
        // again.
        if (_animator)
            _animator->SetEnabled(false);
        if (_generalRB)
            _generalRB->SetKinematic(true);
    }
    for (const Ref<RagdollBone>& bone : _ragdollBones)
        if (bone)
            bone->IgnorePhysics(!value);
    // Comes after the loop, so the bones are kinematic again before the whole body is free to
    // move.
    if (!value && _generalRB)
        _generalRB->SetKinematic(false);
}

void RagdollController::FillBonesList() {
    // Keeps the Resolve call inside SetRagdollActive from acting on the half-built or empty list.
    _resolved = true;
    if (!_animator)
        _animator = GetComponent<Animator>();
    if (!_generalRB)
        _generalRB = GetComponent<Rigidbody>();
    _ragdollBones.clear();
    _ragdollBonePaths.clear();
    Transform* armature = Armature();
    if (!armature) {
        Log::Error("RagdollController on '" + Name() + "': no skeleton armature; the bone list stays empty");
        return;
    }
    std::vector<Rigidbody*> bodies;
    armature->GetGameObject().GetComponentsInChildren(bodies);
    for (Rigidbody* body : bodies) {
        GameObject& object = body->GetGameObject();
        // Bodies with this tag stay out of the list, so the ragdoll switch never touches them.
        if (object.CompareTag(_notRagdollBoneTag))
            continue;
        RagdollBone& bone = Ensure<RagdollBone>(object);
        body->SetCollisionDetectionMode(CollisionDetectionMode::Discrete);
        body->SetInterpolation(RigidbodyInterpolation::None);
        if (auto* joint = object.GetComponent<CharacterJoint>())
            joint->SetEnableProjection(true);
        _ragdollBones.emplace_back(&bone);
        // Pushed together with the bone, so entry i of both lists is the same bone.
        _ragdollBonePaths.push_back(PathBelow(GetTransform(), object.GetTransform()));
    }
    // Leaves the baked character in its animated state, with the listed bones kinematic.
    SetRagdollActive(false);
}

}  // namespace daub
