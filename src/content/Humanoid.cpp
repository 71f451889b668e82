/*
 * Builds a figure from the skeleton table: bone objects first, with optional colliders, bodies and
 * joints, then the skin bound to them, then a rigid body on the root. The table must list parents
 * before their children, because each bone looks up its parent among those already made. The
 * component wraps the builder, copies its own fields into the look and keeps the result, so later
 * calls return the same parts.
 */
#include "content/Humanoid.h"

#include "content/HumanoidSkeleton.h"
#include "content/HumanoidSkin.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Rigidbody.h"

namespace daub::content {

namespace {
// Round capsules would roll on for seconds after the body has come down.
constexpr float kBoneAngularDrag = 0.5f;
}  // namespace

namespace {

// Content may author bones by name (to put body parts and burst points on them); those are kept and
// completed, the rest are made.
GameObject& ChildNamed(Transform& parent, const std::string& name) {
    if (Transform* existing = parent.Find(name))
        return existing->GetGameObject();
    return CreateGameObject(name, &parent);
}

}  // namespace

HumanoidParts BuildHumanoid(GameObject& root, const HumanoidLook& look) {
    HumanoidParts parts;
    Transform& rootTransform = root.GetTransform();
    parts.armature = &ChildNamed(rootTransform, "Armature");
    parts.armature->GetTransform().SetLocalPosition(Vector3(0.0f));
    parts.armature->GetTransform().SetLocalRotation(IdentityRotation());

    const auto& table = HumanoidBones();
    for (const HumanoidBone& spec : table) {
        // A parent of -1 marks the root bone, which hangs from the armature; other values index
        // the bones built so far.
        Transform& parent = spec.parent < 0
                                ? parts.armature->GetTransform()
                                : parts.bones[static_cast<std::size_t>(spec.parent)]->GetTransform();
        GameObject& bone = ChildNamed(parent, std::string(spec.name));
        bone.SetLayer(kRagdollLayer);
        // Table positions are relative to the figure's origin, not to the parent bone, so they
        // pass through the root's transform and are set in world space.
        bone.GetTransform().SetPositionAndRotation(rootTransform.TransformPoint(spec.position),
                                                   rootTransform.Rotation() * HumanoidBoneRotation(spec));
        parts.bones.push_back(&bone);
        if (!look.withPhysics)
            continue;
        auto& capsule = bone.AddComponent<CapsuleCollider>();
        capsule.SetDirection(1);
        capsule.SetRadius(spec.radius);
        // Height includes both round caps. A segment from 0.05 to 0.22 with radius 0.055 gives
        // 0.17 + 0.11 = 0.28, centred at 0.135.
        capsule.SetHeight(SegmentEnd(spec) - SegmentStart(spec) + 2.0f * spec.radius);
        capsule.SetCentre(Vector3(0.0f, 0.5f * (SegmentStart(spec) + SegmentEnd(spec)), 0.0f));
        auto& body = bone.AddComponent<Rigidbody>();
        body.SetMass(spec.mass);
        body.SetAngularDrag(kBoneAngularDrag);
        body.SetKinematic(look.kinematicBones);
        body.SetCollisionDetectionMode(CollisionDetectionMode::Discrete);
        body.SetInterpolation(RigidbodyInterpolation::None);
        if (spec.parent >= 0) {
            auto& joint = bone.AddComponent<CharacterJoint>();
            // The parent's body already exists because parents are built first. The hips have no
            // parent bone and so no joint.
            joint.SetConnectedBody(parent.GetGameObject().GetComponent<Rigidbody>());
            // Local Y runs along the bone, so twist turns it about its own length and the swing
            // axis X carries the wide bend of knees and elbows.
            joint.SetAxis(Vector3(0.0f, 1.0f, 0.0f));
            joint.SetSwingAxis(Vector3(1.0f, 0.0f, 0.0f));
            joint.SetLowTwistLimit(spec.lowTwist);
            joint.SetHighTwistLimit(spec.highTwist);
            joint.SetSwing1Limit(spec.swing1);
            joint.SetSwing2Limit(spec.swing2);
            joint.SetEnableProjection(true);
        }
    }

    if (look.withMesh)
        parts.body = &AddHumanoidSkin(root, parts.bones, look);

    // The whole body moves as one while animated; it carries no shape of its own and floats, so that only
    // what drives it (the character's movement) moves it.
    if (!look.withWholeBody || !look.withPhysics)
        return parts;
    // A body already placed on the root is reused, though its gravity and mass are overwritten.
    parts.wholeBody = root.GetComponent<Rigidbody>();
    if (!parts.wholeBody)
        parts.wholeBody = &root.AddComponent<Rigidbody>();
    parts.wholeBody->SetUseGravity(false);
    parts.wholeBody->SetMass(20.0f);
    return parts;
}

void Humanoid::Awake() {
    Build();
}

const HumanoidParts& Humanoid::Build() {
    if (_built)
        return _parts;
    // Set before building, so a call that comes back during the build returns the still empty
    // parts instead of building twice. Fields changed after this have no effect on the figure.
    _built = true;
    HumanoidLook look;
    look.body = _bodyColor;
    look.face = _faceColor;
    look.faceTexture = _faceTexture;
    look.shader = _shader;
    look.kinematicBones = _kinematicBones;
    look.withPhysics = _physics;
    _parts = BuildHumanoid(GetGameObject(), look);
    return _parts;
}

}  // namespace daub::content
