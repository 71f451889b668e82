#pragma once
// The humanoid builder that content files name, for the player figure and the enemies alike. It builds
// under its object: "Armature" holding the skeleton's bone objects (named as HumanoidBones() names them,
// on physics layer 6, each with a capsule collider, a rigid body and, below the hips, a character joint to
// its parent), "Body" with the skinned body mesh and its body and face materials, and a whole-body rigid
// body on its own object. Building happens once, when the object wakes. Bones (and "Armature") that the
// file already holds, by name, are completed rather than made again, so content can put components and
// children on them.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Color.h"

namespace daub {

class ComponentRegistry;
class GameObject;
class Rigidbody;
class SkinnedMeshRenderer;
class Texture2D;
class Transform;

namespace content {

inline constexpr int kRagdollLayer = 6;

struct HumanoidLook {
    Color body{0.85f, 0.3f, 0.28f, 1.0f};
    Color face{1.0f, 0.8f, 0.66f, 1.0f};
    std::shared_ptr<const Texture2D> faceTexture;  // the face the model shows until game code changes it
    std::string shader = "Daub/Lit";
    bool kinematicBones = true;  // bones follow their transforms (animation) until a ragdoll frees them
    bool withMesh = true;        // physics-only figures (benchmarks) leave the skin out
    bool withWholeBody = true;
    bool withPhysics = true;  // an animated figure only (the player's) has no colliders, bodies or joints
};

struct HumanoidParts {
    GameObject* armature = nullptr;
    std::vector<GameObject*> bones;  // in skeleton order: depth-first, hips first
    SkinnedMeshRenderer* body = nullptr;
    Rigidbody* wholeBody = nullptr;
};

// Builds the figure under `root`, standing on root's origin and facing its forward axis.
HumanoidParts BuildHumanoid(GameObject& root, const HumanoidLook& look = {});

class Humanoid : public Component {
public:
    void Awake() override;
    // Builds now if it has not been built (for authoring tools that never wake the object).
    const HumanoidParts& Build();
    bool IsBuilt() const { return _built; }

    Color _bodyColor = HumanoidLook{}.body;
    Color _faceColor = HumanoidLook{}.face;
    std::shared_ptr<const Texture2D> _faceTexture;
    std::string _shader = HumanoidLook{}.shader;
    bool _kinematicBones = true;
    bool _physics = true;

private:
    HumanoidParts _parts;
    bool _built = false;
};

}  // namespace content
}  // namespace daub
