/*
 * Builds humanoid figures with BuildHumanoid and checks their bone hierarchy, their standing
 * height and how their joints hold in a fall. The fixture's Figure supplies the parts. The
 * structure test reads them without stepping, while the other two step the engine before they
 * measure collider bounds. Bones are addressed by index, and the same index serves for
 * parts.bones, HumanoidBones() and the depth-first walk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "content/Humanoid.h"
#include "content/HumanoidSkeleton.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Rigidbody.h"
#include "testing/EngineTest.h"
#include "testing/JointWatch.h"

// The render and physics headers cannot meet in one file (each has a Bounds); the skin is tested apart.
namespace daub::content {
namespace {

using testing::JointWatch;

class HumanoidTest : public testing::EngineTest {
protected:
    // The 30 degree yaw makes local and world axes differ, so code that mixes them up can show,
    // while heights stay as they were. Pass false for bones that physics moves.
    HumanoidParts Figure(const Vector3& at, bool kinematic = true) {
        GameObject& root = Create("Figure");
        root.GetTransform().SetPosition(at);
        root.GetTransform().SetRotation(Quat::Euler(0.0f, 30.0f, 0.0f));
        HumanoidLook look;
        look.kinematicBones = kinematic;
        return BuildHumanoid(root, look);
    }
};

TEST_F(HumanoidTest, BonesComeDepthFirstWithTheHipsFirstAndCarryTheirPhysicsOnLayer6) {
    const HumanoidParts parts = Figure({3.0f, 0.5f, -2.0f});
    ASSERT_GE(parts.bones.size(), 11u);
    ASSERT_LE(parts.bones.size(), 15u);
    EXPECT_EQ(parts.bones.front()->Name(), "Hips");
    // The hierarchy walked depth-first gives the same bodies in the same order.
    std::vector<Rigidbody*> walked;
    parts.armature->GetComponentsInChildren(walked);
    // The loop uses one index for three lists, so a length mismatch has to stop the test here.
    ASSERT_EQ(walked.size(), parts.bones.size());
    std::set<std::string> names;
    for (std::size_t i = 0; i < walked.size(); ++i) {
        GameObject& bone = *parts.bones[i];
        EXPECT_EQ(&walked[i]->GetGameObject(), &bone) << i;
        EXPECT_EQ(bone.Name(), HumanoidBones()[i].name);
        names.insert(bone.Name());
        EXPECT_EQ(bone.Layer(), kRagdollLayer) << bone.Name();
        EXPECT_NE(bone.GetComponent<CapsuleCollider>(), nullptr) << bone.Name();
        EXPECT_TRUE(walked[i]->IsKinematic()) << bone.Name();
        const int parent = HumanoidBones()[i].parent;
        const auto* joint = bone.GetComponent<CharacterJoint>();
        // A negative parent marks the root bone, which hangs directly under the armature and has
        // no joint.
        if (parent < 0) {
            EXPECT_EQ(joint, nullptr);
            EXPECT_EQ(bone.GetTransform().Parent(), &parts.armature->GetTransform());
            continue;
        }
        // This also keeps the index into parts.bones below in range.
        ASSERT_LT(parent, static_cast<int>(i)) << "a parent comes before its children";
        ASSERT_NE(joint, nullptr) << bone.Name();
        GameObject& parentBone = *parts.bones[static_cast<std::size_t>(parent)];
        EXPECT_EQ(bone.GetTransform().Parent(), &parentBone.GetTransform());
        EXPECT_EQ(joint->ConnectedBody(), parentBone.GetComponent<Rigidbody>());
        EXPECT_LT(joint->LowTwistLimit(), joint->HighTwistLimit());
        EXPECT_GT(joint->Swing1Limit(), 0.0f);
        EXPECT_LE(joint->Swing1Limit(), 90.0f);
    }
    // The set drops duplicates, so a smaller size means a repeated name.
    EXPECT_EQ(names.size(), parts.bones.size()) << "bone names are unique";
    ASSERT_NE(parts.wholeBody, nullptr);
    EXPECT_EQ(&parts.wholeBody->GetTransform(), parts.armature->GetTransform().Parent());
    // With kinematic bones, this one body on the armature's parent is the dynamic one.
    EXPECT_FALSE(parts.wholeBody->IsKinematic());
}

TEST_F(HumanoidTest, TheFigureStandsOnItsRoot) {
    const HumanoidParts parts = Figure({3.0f, 0.5f, -2.0f});
    Step();
    float lowest = 1e9f, highest = -1e9f;
    for (GameObject* bone : parts.bones) {
        const Bounds b = bone->GetComponent<CapsuleCollider>()->GetBounds();
        lowest = std::min(lowest, b.Min().y);
        highest = std::max(highest, b.Max().y);
    }
    // The root was placed at y 0.5, so the lowest collider point has to lie there.
    EXPECT_NEAR(lowest, 0.5f, 0.03f);
    EXPECT_GT(highest - lowest, 1.6f);
    EXPECT_LT(highest - lowest, 1.95f);
}

TEST_F(HumanoidTest, ADroppedRagdollKeepsEveryJointWithinItsLimits) {
    GameObject& ground = Create("Ground");
    ground.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
    // One unit high and centred at -0.5, so its top is at y 0.
    ground.AddComponent<BoxCollider>().SetSize({40.0f, 1.0f, 40.0f});
    const HumanoidParts parts = Figure({0.0f, 1.2f, 0.0f}, false);
    // The reverse of the default figure: the whole body is held and the loose bones fall.
    parts.wholeBody->SetKinematic(true);
    // Tipped over and spun, so that limbs land hard against their limits.
    parts.bones[0]->GetComponent<Rigidbody>()->SetAngularVelocity({3.0f, 1.0f, 2.0f});
    parts.bones[2]->GetComponent<Rigidbody>()->SetVelocity({2.5f, 0.0f, 1.0f});
    std::vector<JointWatch> watches;
    for (GameObject* bone : parts.bones)
        if (const auto* joint = bone->GetComponent<CharacterJoint>())
            watches.emplace_back(*joint);
    // One joint for each bone but the hips; a bone without one would go unwatched.
    ASSERT_EQ(watches.size(), parts.bones.size() - 1);
    float worst = 0.0f;
    std::string worstJoint;
    // Sampling after each step catches a brief overshoot that the final pose would hide.
    for (int step = 0; step < 200; ++step) {
        Step();
        for (const JointWatch& w : watches)
            if (w.Excess() > worst) {
                worst = w.Excess();
                worstJoint = w.joint->Name();
            }
    }
    EXPECT_LE(worst, 3.0f) << worstJoint;
    // The joints report the same angles as the watch measures.
    for (const JointWatch& w : watches) {
        // The order is twist, swing 2, swing 1, so y does not pair with swing 1.
        const Vector3 reported = w.joint->CurrentAngles();
        const JointWatch::AxisAngles measured = w.PerAxis();
        EXPECT_NEAR(reported.x, measured.twist, 0.5f) << w.joint->Name();
        EXPECT_NEAR(reported.y, measured.swing2, 0.5f) << w.joint->Name();
        EXPECT_NEAR(reported.z, measured.swing1, 0.5f) << w.joint->Name();
    }
    float lowest = 1e9f;
    for (GameObject* bone : parts.bones)
        lowest = std::min(lowest, bone->GetComponent<CapsuleCollider>()->GetBounds().Min().y);
    EXPECT_GT(lowest, -0.02f);
    // The root started at 1.2; a figure that never fell would pass the limit checks for nothing.
    EXPECT_LT(parts.bones[0]->GetTransform().Position().y, 0.5f) << "it fell";
}

}  // namespace
}  // namespace daub::content
