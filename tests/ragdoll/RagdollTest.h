/*
 * Carries a ragdoll case from pose files to a standing enemy and then through time. The usual
 * order is WriteStandardPoses or WritePose, MakeEnemy, a KnockDown, and FramesUntil to step to the
 * next phase. SetUp points the content root at the temporary folder and gives the prefab library
 * the registry, so what WritePose saves is what the enemy loads. MakeEnemy fills the pointers and
 * `parts` that the bone helpers read, so those helpers need it, or a fixture's own set-up, to have
 * run.
 */
#pragma once
// A humanoid enemy on the ground with its ragdoll controller and knock-down controller, pose assets in a
// content folder of the test's own, and a recorder of the controller's events.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "combat/Character.h"
#include "content/Humanoid.h"
#include "content/Registration.h"
#include "platform/animation/Animator.h"
#include "platform/io/Paths.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Prefabs.h"
#include "ragdoll/CombatRagdoll.h"
#include "ragdoll/RagdollBone.h"
#include "ragdoll/RagdollController.h"
#include "ragdoll/Registration.h"
#include "testing/EngineTest.h"
#include "testing/TempDir.h"

namespace daub::testing {

// A character whose legs can be lost on demand.
class TestCharacter final : public Character {
public:
    void LoseLeg() {
        // Relies on the leg states being numbered in the order legs are lost. The new state is
        // stored before the event goes out, so a listener that reads the character sees the same
        // value as the one it is passed.
        _currentLegsState = static_cast<LegsState>(static_cast<int>(_currentLegsState) + 1);
        OnChangeLegsState.Raise(_currentLegsState);
    }
    // Sets the flag alone: no event is raised and no other state changes.
    void MarkDead() { _isDead = true; }
};

// Entry i of both lists belongs to bone i of HumanoidParts, in local space. The lists may be short
// or empty, which the cases for bad poses use.
struct Pose {
    float height;
    std::vector<Vector3> positions;
    std::vector<Quaternion> rotations;
};

class RagdollTest : public EngineTest {
protected:
    void SetUp() override {
        Paths::SetContentRoot(content.Path());
        RegisterContentComponents(registry);
        RegisterRagdollComponents(registry);
        engine.Service<PrefabLibrary>().SetRegistry(&registry);
    }
    void TearDown() override {
        // The engine is torn down while the content root still points to this test's folder. The
        // root is static, so it is reset afterwards or it would carry over into the next test.
        EngineTest::TearDown();
        Paths::SetContentRoot({});
    }

    // The figure's own bind pose, stood up straight: what it gets up into.
    Pose StandingPose(float height) {
        // A separate figure is built and read before a frame runs, so neither animation nor
        // physics has moved its bones. `height` is passed through, not measured from it.
        GameObject& probe = Create("Probe");
        content::HumanoidLook look;
        look.withMesh = false;
        const content::HumanoidParts built = content::BuildHumanoid(probe, look);
        Pose pose{height, {}, {}};
        for (GameObject* bone : built.bones) {
            pose.positions.push_back(bone->GetTransform().LocalPosition());
            pose.rotations.push_back(bone->GetTransform().LocalRotation());
        }
        Destroy(probe);
        return pose;
    }

    // Replaces a file of the same name. Numbers are written with the stream's default six
    // significant digits, so a pose read back can differ slightly from `pose`. Empty lists give
    // empty arrays, which are still valid JSON.
    void WritePose(const std::string& name, const Pose& pose) {
        std::ostringstream text;
        text << R"({"kind": "data", "type": "SavedBonesData", "fields": {"_heightToLift": )" << pose.height
             << R"(, "_animBonesPositions": [)";
        for (std::size_t i = 0; i < pose.positions.size(); ++i)
            text << (i ? ", " : "") << "[" << pose.positions[i].x << ", " << pose.positions[i].y << ", "
                 << pose.positions[i].z << "]";
        text << R"(], "_animBonesRotations": [)";
        for (std::size_t i = 0; i < pose.rotations.size(); ++i)
            text << (i ? ", " : "") << "[" << pose.rotations[i].x << ", " << pose.rotations[i].y << ", "
                 << pose.rotations[i].z << ", " << pose.rotations[i].w << "]";
        text << "]}}";
        const auto folder = content.Path() / "Scripts" / "ScriptableObjects";
        std::filesystem::create_directories(folder);
        // The temporary stream closes at the end of this statement, so the file is complete when
        // the method returns.
        std::ofstream(folder / (name + ".json")) << text.str();
    }

    void WriteStandardPoses() {
        // The three poses share their bone entries and differ in height alone, so the lift height
        // tells which one is in use.
        WritePose("TwoLegsSavedBonesData", StandingPose(1.2f));
        WritePose("OneLegSavedBonesData", StandingPose(0.9f));
        WritePose("NoLegsSavedBonesData", StandingPose(0.6f));
    }

    // Standing on the ground at (2, 0, 3), awake and started. `configure` runs before the first frame.
    void MakeEnemy(const std::function<void(CombatRagdoll&)>& configure = {}) {
        GameObject& ground = Create("Ground");
        // The box is 1 high and centred at -0.5, which puts its top at y = 0, where the enemy
        // stands.
        ground.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
        ground.AddComponent<BoxCollider>().SetSize({40.0f, 1.0f, 40.0f});
        root = &Create("Enemy");
        root->GetTransform().SetPosition({2.0f, 0.0f, 3.0f});
        parts = content::BuildHumanoid(*root);
        animator = &root->AddComponent<Animator>();
        character = &root->AddComponent<TestCharacter>();
        ragdoll = &root->AddComponent<RagdollController>();
        ragdoll->FillBonesList();
        knockdown = &root->AddComponent<CombatRagdoll>();
        // Subscribed before the first step, so an event raised in that frame would be recorded
        // too.
        knockdown->OnRagdolled.Subscribe([this] { journal.Add("Ragdolled"); });
        knockdown->OnGotUp.Subscribe([this] { journal.Add("GotUp"); });
        if (configure)
            configure(*knockdown);
        Step();
    }

    // Indexes the built figure, not the controller's list, which can leave bones out.
    Rigidbody& BoneBody(std::size_t i) { return *parts.bones[i]->GetComponent<Rigidbody>(); }
    bool BonesKinematic() {
        for (std::size_t i = 0; i < parts.bones.size(); ++i)
            if (!BoneBody(i).IsKinematic())
                return false;
        return true;
    }
    // Not the negation of BonesKinematic: with some bones kinematic and others not, both return
    // false.
    bool BonesPhysical() {
        for (std::size_t i = 0; i < parts.bones.size(); ++i)
            if (BoneBody(i).IsKinematic())
                return false;
        return true;
    }
    // Frames until `done` holds, at most `limit`; -1 when it never did.
    template <class F>
    int FramesUntil(F done, int limit = 1000) {
        // Steps before it tests, so a condition that already holds gives 1 rather than 0. The
        // default limit of 1000 frames is 20 s.
        for (int frame = 1; frame <= limit; ++frame) {
            Step();
            if (done())
                return frame;
        }
        return -1;
    }

    TempDir content;
    ComponentRegistry registry;
    GameObject* root = nullptr;
    content::HumanoidParts parts;
    Animator* animator = nullptr;
    TestCharacter* character = nullptr;
    RagdollController* ragdoll = nullptr;
    CombatRagdoll* knockdown = nullptr;
    Journal journal;
};

}  // namespace daub::testing
