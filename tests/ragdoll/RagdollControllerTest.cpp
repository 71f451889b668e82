/*
 * Checks the ragdoll controller by itself, without the knock-down cycle: collecting the bones,
 * switching them between kinematic and physical, and restoring them from stored paths.
 * FillBonesList turns the bodies under the root into a list of bones and a parallel list of paths,
 * and SetRagdollActive then acts on the bones, the root's body and the animator together. The
 * fixture leaves the list unfilled, so a case can alter the figure first and has to call
 * FillBonesList itself.
 */
#include "RagdollTest.h"
#include "platform/physics/CharacterJoint.h"

namespace daub::testing {
namespace {

class RagdollControllerTest : public RagdollTest {
protected:
    // Builds its own bare enemy instead of calling MakeEnemy: no ground, character or knock-down
    // controller, and no frame stepped.
    void SetUp() override {
        RagdollTest::SetUp();
        root = &Create("Enemy");
        root->GetTransform().SetPosition({1.0f, 0.0f, -2.0f});
        content::HumanoidLook look;
        look.withMesh = false;
        parts = content::BuildHumanoid(*root, look);
        animator = &root->AddComponent<Animator>();
        ragdoll = &root->AddComponent<RagdollController>();
    }
};

TEST_F(RagdollControllerTest, SwitchingEitherWayTwiceLeavesTheSameStateAsOnce) {
    ragdoll->FillBonesList();
    for (int twice = 0; twice < 2; ++twice) {
        ragdoll->SetRagdollActive(true);
        EXPECT_TRUE(BonesPhysical());
        EXPECT_TRUE(parts.wholeBody->IsKinematic());
        EXPECT_FALSE(animator->Enabled());
    }
    for (int twice = 0; twice < 2; ++twice) {
        ragdoll->SetRagdollActive(false);
        EXPECT_TRUE(BonesKinematic());
        EXPECT_FALSE(parts.wholeBody->IsKinematic());
        EXPECT_FALSE(animator->Enabled()) << "switching back leaves the animation to the get-up";
    }
    // Enabled by hand to test the other direction: switching to kinematic neither turns the
    // animator on, as seen above, nor off.
    animator->SetEnabled(true);
    ragdoll->SetRagdollActive(false);
    EXPECT_TRUE(animator->Enabled());
}

TEST_F(RagdollControllerTest, FillingTheListTakesTheBodiesDepthFirstAndPreparesThem) {
    GameObject& prop = *parts.bones[5];  // LowerArmL: carried, not a bone of the ragdoll
    // Tagged before the list is filled, as the tag is what keeps it out. The settings below differ
    // from those the filling gives to bones, so a change to the prop would show.
    prop.SetTag("Not Ragdoll Bone");
    Rigidbody& propBody = *prop.GetComponent<Rigidbody>();
    propBody.SetCollisionDetectionMode(CollisionDetectionMode::ContinuousDynamic);
    propBody.SetInterpolation(RigidbodyInterpolation::Interpolate);
    prop.GetComponent<CharacterJoint>()->SetEnableProjection(false);
    parts.bones[3]->GetComponent<Rigidbody>()->SetInterpolation(RigidbodyInterpolation::Interpolate);

    // The second pass shows that filling again rebuilds the same list rather than appending to it.
    for (int twice = 0; twice < 2; ++twice) {
        ragdoll->FillBonesList();
        const auto& list = ragdoll->RagdollBones();
        ASSERT_EQ(list.size(), parts.bones.size() - 1);
        // Counts places in the list separately from the figure's bones, because the two run one
        // apart after the skipped prop.
        std::size_t at = 0;
        for (GameObject* bone : parts.bones) {
            if (bone == &prop)
                continue;
            EXPECT_EQ(&list[at++]->GetGameObject(), bone);
            std::vector<RagdollBone*> found;
            bone->GetComponents(found);
            EXPECT_EQ(found.size(), 1u) << "reused, not added again";
            EXPECT_EQ(bone->GetComponent<Rigidbody>()->Interpolation(), RigidbodyInterpolation::None);
            if (auto* joint = bone->GetComponent<CharacterJoint>()) {
                EXPECT_TRUE(joint->EnableProjection());
            }
        }
        EXPECT_EQ(ragdoll->_ragdollBonePaths.front(), "Armature/Hips");
        // Index 4 comes before the prop at 5, so it is the same in both lists. Paths are relative
        // to the controller's object.
        EXPECT_EQ(ragdoll->_ragdollBonePaths[4], "Armature/Hips/Spine/Chest/UpperArmL");
    }
    EXPECT_EQ(prop.GetComponent<RagdollBone>(), nullptr);
    EXPECT_EQ(propBody.GetCollisionDetectionMode(), CollisionDetectionMode::ContinuousDynamic);
    EXPECT_EQ(propBody.Interpolation(), RigidbodyInterpolation::Interpolate);
    EXPECT_FALSE(prop.GetComponent<CharacterJoint>()->EnableProjection());
}

TEST_F(RagdollControllerTest, AStoredListOfPathsBecomesTheBonesWhenTheControllerWakes) {
    ragdoll->FillBonesList();
    const std::vector<std::string> paths = ragdoll->_ragdollBonePaths;
    GameObject& other = Create("Other");
    content::HumanoidLook look;
    look.withMesh = false;
    const content::HumanoidParts otherParts = content::BuildHumanoid(other, look);
    // While the object is inactive the controller does not wake, which leaves time to set its
    // paths; waking is what turns them into bones.
    other.SetActive(false);  // as a loaded file is: fields set, then woken
    auto& stored = other.AddComponent<RagdollController>();
    stored._ragdollBonePaths = paths;
    // Matches nothing in the figure. The size expected below does not count it, so a bad path is
    // dropped and the others still resolve.
    stored._ragdollBonePaths.push_back("Armature/Hips/Tail");
    other.SetActive(true);
    const auto& list = stored.RagdollBones();
    ASSERT_EQ(list.size(), otherParts.bones.size());
    for (std::size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(&list[i]->GetGameObject(), otherParts.bones[i]);
    EXPECT_EQ(log.Count(LogLevel::Error, "Armature/Hips/Tail"), 1) << "a stale entry is reported";
}

TEST_F(RagdollControllerTest, TheBoneFindsItsReplacedRigidbody) {
    ragdoll->FillBonesList();
    RagdollBone& bone = *ragdoll->RagdollBones()[2];
    Rigidbody* first = bone.ThisRigidbody();
    ASSERT_EQ(first, bone.GetComponent<Rigidbody>());
    // The joint of the next bone holds the body; the bone's own joint goes too, as a new body needs one.
    Destroy(*first);
    Step();
    Rigidbody& second = bone.GetGameObject().AddComponent<Rigidbody>();
    // The bone was asked for its body before, so this fails if it goes on returning the destroyed
    // one.
    EXPECT_EQ(bone.ThisRigidbody(), &second);
    bone.IgnorePhysics(true);
    EXPECT_TRUE(second.IsKinematic());
    bone.IgnorePhysics(false);
    EXPECT_FALSE(second.IsKinematic());
}

}  // namespace
}  // namespace daub::testing
