/*
 * Knocks a whole physical enemy down and follows it frame by frame until it is up again or stuck.
 * A case writes pose files, builds the enemy with MakeEnemy, calls KnockDown and steps the engine
 * with FramesUntil, checking the reported phase against the bone bodies, the animator and the
 * journal of events. The phases run in the order wait, lift, blend, and a new KnockDown can cut
 * into each of them. Pose files have to be written before MakeEnemy, as errors in loading them are
 * expected in the log when it returns. Frames last 0.02 s, which turns the delays below into frame
 * counts.
 */
#include <cmath>
#include <limits>
#include <string>

#include "RagdollTest.h"
#include "platform/core/Objects.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"
#include "ragdoll/SavedBonesData.h"

namespace daub::testing {
namespace {

class CombatRagdollTest : public RagdollTest {
protected:
    // The height of this bone is what the cases compare with a pose's lift height. The path is
    // looked up from the root and the result dereferenced at once, so MakeEnemy must have run.
    Transform& LiftBone() { return *root->GetTransform().Find("Armature/Hips/Spine"); }
};

TEST_F(CombatRagdollTest, AKnockDownLaysTheBodyDownLiftsItAndBlendsItBackIntoTheStoredPose) {
    WriteStandardPoses();
    MakeEnemy();
    ASSERT_EQ(ragdoll->RagdollBones().size(), parts.bones.size());
    EXPECT_TRUE(BonesKinematic());
    EXPECT_FLOAT_EQ(knockdown->CurrentHeightToLift(), 1.2f);

    // No step is taken between this call and the checks after it, so the event, the physical bones
    // and the disabled animator must come from the call itself.
    knockdown->KnockDown(0.5f);
    EXPECT_EQ(journal.Entries(), std::vector<std::string>{"Ragdolled"});
    EXPECT_TRUE(character->Ragdolled());
    EXPECT_TRUE(BonesPhysical());
    // The root's body and the bone bodies are in opposite states: this one is kinematic while the
    // bones are simulated, and they swap back at the end.
    EXPECT_TRUE(parts.wholeBody->IsKinematic());
    EXPECT_FALSE(animator->Enabled());
    EXPECT_TRUE(knockdown->IsWaiting());

    const int lying = FramesUntil([&] { return knockdown->IsLifting(); });
    EXPECT_NEAR(lying, 25, 1) << "half a second of 0.02 s frames";
    EXPECT_TRUE(BonesPhysical());
    // FramesUntil gives -1 on a timeout, so a result above zero proves that the blend began within
    // 200 frames, or 4 s.
    const int lifted = FramesUntil([&] { return knockdown->IsBlending(); }, 200);
    ASSERT_GT(lifted, 0);
    EXPECT_GE(LiftBone().Position().y, 1.2f - 1e-3f);
    // The lift has to stop near its target as well as reach it: less than 0.1 above 1.2.
    EXPECT_LT(LiftBone().Position().y, 1.3f);
    EXPECT_TRUE(BonesKinematic()) << "frozen in its hanging pose for the blend";
    EXPECT_FALSE(animator->Enabled());
    EXPECT_TRUE(character->Ragdolled());

    // Read before the blend, so the later comparison counts just the rebind of the hand-over and
    // not those made earlier.
    const std::uint64_t rebinds = animator->RebindCount();
    // 4 per second over 0.02 s frames: 0.08 a frame, so the hand-over comes on the 13th frame.
    const int blended = FramesUntil([&] { return !character->Ragdolled(); }, 100);
    EXPECT_EQ(blended, 13);
    EXPECT_EQ(journal.Entries(), (std::vector<std::string>{"Ragdolled", "GotUp"}));
    EXPECT_TRUE(animator->Enabled());
    EXPECT_EQ(animator->RebindCount(), rebinds + 1);
    EXPECT_TRUE(BonesKinematic());
    EXPECT_FALSE(parts.wholeBody->IsKinematic());
    // The last pose applied is short of the stored one (step 0.96), and close to it.
    const Pose target = StandingPose(1.2f);
    // The hips at index 0 are left out. The rest get tolerances, because the last step applied
    // leaves 0.04 of the way to go, and how much that is depends on how the body was hanging.
    for (std::size_t i = 1; i < parts.bones.size(); ++i) {
        const Transform& t = parts.bones[i]->GetTransform();
        EXPECT_LT(glm::distance(t.LocalPosition(), target.positions[i]), 0.05f) << parts.bones[i]->Name();
        EXPECT_LT(Quat::Angle(t.LocalRotation(), target.rotations[i]), 15.0f) << parts.bones[i]->Name();
    }
}

TEST_F(CombatRagdollTest, TwoKnockDownsInOneFrameRagdollOnceAndWaitForTheSecondDelay) {
    WriteStandardPoses();
    MakeEnemy();
    knockdown->KnockDown(5.0f);
    knockdown->KnockDown(0.3f);
    EXPECT_EQ(journal.Count("Ragdolled"), 1);
    // 0.3 s is 15 frames; had the first delay been kept, it would be about 250.
    EXPECT_NEAR(FramesUntil([&] { return knockdown->IsLifting(); }), 15, 1);
}

TEST_F(CombatRagdollTest, AKnockDownWhileLyingRestartsTheWaitWithTheNewDelay) {
    WriteStandardPoses();
    MakeEnemy();
    knockdown->KnockDown(4.0f);
    Step(50);  // 3 s left
    // The first wait still has 150 frames to go. The 25 expected below are counted from this call,
    // so the new delay replaces the rest instead of adding to it.
    knockdown->KnockDown(0.5f);
    EXPECT_EQ(journal.Count("Ragdolled"), 1);
    EXPECT_NEAR(FramesUntil([&] { return knockdown->IsLifting(); }), 25, 1);
}

TEST_F(CombatRagdollTest, ADelayOfZeroOrLessStartsTheLiftInsideTheCall) {
    WriteStandardPoses();
    MakeEnemy();
    // Both delays hit the same enemy with no step between. The first meets a standing body, the
    // second one that is already lifting, so the single event counted after the loop covers both
    // situations.
    for (const float delay : {0.0f, -1.0f}) {
        SCOPED_TRACE(delay);
        knockdown->KnockDown(delay);
        EXPECT_TRUE(knockdown->IsLifting());
        EXPECT_FALSE(knockdown->IsWaiting());
        EXPECT_TRUE(BonesPhysical());
    }
    EXPECT_EQ(journal.Count("Ragdolled"), 1);
}

TEST_F(CombatRagdollTest, AKnockDownDuringTheLiftLaysItDownAgainWithoutASecondRagdolledEvent) {
    WriteStandardPoses();
    MakeEnemy();
    knockdown->KnockDown(0.0f);
    // Five frames put the second call inside the lift; the assertion that follows stops the case
    // if the lift is already over.
    Step(5);
    ASSERT_TRUE(knockdown->IsLifting());
    knockdown->KnockDown(1.0f);
    EXPECT_FALSE(knockdown->IsLifting());
    EXPECT_TRUE(knockdown->IsWaiting());
    EXPECT_TRUE(BonesPhysical());
    EXPECT_EQ(journal.Count("Ragdolled"), 1);
    EXPECT_NEAR(FramesUntil([&] { return knockdown->IsLifting(); }), 50, 1);
}

TEST_F(CombatRagdollTest, AKnockDownDuringTheBlendStopsItWhereItIsAndGetsUpOnlyAfterALaterBlend) {
    WriteStandardPoses();
    MakeEnemy();
    knockdown->KnockDown(0.0f);
    ASSERT_GT(FramesUntil([&] { return knockdown->IsBlending(); }), 0);
    // Four frames take the blend to 4 x 0.08 = 0.32, clear of both its ends.
    Step(4);
    const Quaternion midway = parts.bones[4]->GetTransform().LocalRotation();
    knockdown->KnockDown(0.2f);
    EXPECT_FALSE(knockdown->IsBlending());
    EXPECT_TRUE(BonesPhysical());
    EXPECT_FALSE(animator->Enabled());
    // Compared exactly and before another step, since the bones are physical again and the
    // simulation would move them.
    EXPECT_EQ(parts.bones[4]->GetTransform().LocalRotation(), midway) << "the blend stops where it is";
    EXPECT_EQ(journal.Count("GotUp"), 0);
    // The second cycle has 10 frames of waiting, then a lift and a blend. A single GotUp in the
    // journal afterwards shows that the interrupted blend raised none.
    EXPECT_GT(FramesUntil([&] { return !character->Ragdolled(); }, 400), 0);
    EXPECT_EQ(journal.Entries(), (std::vector<std::string>{"Ragdolled", "GotUp"}));
}

TEST_F(CombatRagdollTest, LosingALegWhileLyingGetsUpIntoTheOneLegPoseAtItsHeight) {
    WriteStandardPoses();
    Pose oneLeg = StandingPose(0.9f);
    // Only this rotation differs from the two-leg pose, so the angle check on bone 8 at the end
    // tells which pose was blended in, as the height 0.9 does for the lift.
    oneLeg.rotations[8] =
        Quat::Euler(0.0f, 0.0f, 180.0f) * Quat::Euler(70.0f, 0.0f, 0.0f);  // a kneeling thigh
    WritePose("OneLegSavedBonesData", oneLeg);
    MakeEnemy();
    knockdown->KnockDown(1.5f);
    // Pushes the figure over so that it is low when the leg goes. The 40 frames are 0.8 s of the
    // 1.5 s wait, so the loss comes while it lies.
    BoneBody(2).SetVelocity({0.0f, 0.0f, 3.0f});
    Step(40);
    ASSERT_LT(LiftBone().Position().y, 0.5f) << "down on the ground";
    character->LoseLeg();
    // No frame passes between losing the leg and this check: the event alone has to change the
    // height.
    EXPECT_FLOAT_EQ(knockdown->CurrentHeightToLift(), 0.9f);
    ASSERT_GT(FramesUntil([&] { return knockdown->IsBlending(); }, 300), 0);
    EXPECT_GE(LiftBone().Position().y, 0.9f - 1e-3f);
    EXPECT_LT(LiftBone().Position().y, 1.0f) << "lifted to the one-leg height, not the two-leg one";
    ASSERT_GT(FramesUntil([&] { return !character->Ragdolled(); }, 100), 0);
    EXPECT_LT(Quat::Angle(parts.bones[8]->GetTransform().LocalRotation(), oneLeg.rotations[8]), 12.0f);
}

TEST_F(CombatRagdollTest, TheRootFollowsTheHipsAcrossTheGroundWhileLying) {
    WriteStandardPoses();
    MakeEnemy();
    BoneBody(0).SetVelocity({3.0f, 0.0f, -1.0f});
    knockdown->KnockDown(2.0f);
    // Given again now that the bones are physical, so the slide starts at this speed whatever the
    // switch did to the earlier one.
    BoneBody(0).SetVelocity({3.0f, 0.0f, -1.0f});
    // 40 frames are 0.8 s of the 2 s wait, so the body lies throughout. At an unbraked 3 units a
    // second it would go 2.4 from x = 2; the check after the loop asks for 0.3.
    for (int i = 0; i < 40; ++i) {
        Step();
        const Vector3 hips = parts.bones[0]->GetTransform().Position();
        const Vector3 at = root->GetTransform().Position();
        // The root takes x and z from the hips but not their height, so it stays on the ground.
        ASSERT_FLOAT_EQ(at.y, 0.0f) << "frame " << i;
        ASSERT_NEAR(at.x, hips.x, 1e-4f);
        ASSERT_NEAR(at.z, hips.z, 1e-4f);
    }
    EXPECT_GT(root->GetTransform().Position().x, 2.3f) << "it slid along";
}

TEST_F(CombatRagdollTest, AnEmptyPoseFreezesTheBodyUntilTheNextKnockDown) {
    WriteStandardPoses();
    // Replaces the file just written with a pose that has a lift height but no bones: the lift can
    // run, and the blend has nothing to go to.
    WritePose("TwoLegsSavedBonesData", Pose{1.2f, {}, {}});
    MakeEnemy();
    knockdown->KnockDown(0.0f);
    ASSERT_EQ(FramesUntil([&] { return !knockdown->IsLifting(); }, 300) > 0, true);
    EXPECT_TRUE(log.Contains(LogLevel::Error, kNotEnoughBonesData));
    Step(30);
    EXPECT_TRUE(character->Ragdolled());
    EXPECT_TRUE(BonesKinematic());
    EXPECT_FALSE(animator->Enabled());
    // With no phase active after 30 more frames, nothing is left running that would bring the body
    // up.
    EXPECT_FALSE(knockdown->IsWaiting() || knockdown->IsLifting() || knockdown->IsBlending());
    EXPECT_EQ(journal.Count("GotUp"), 0);
    // Another KnockDown is the way out. The character still counts as ragdolled, so no second
    // event is raised.
    knockdown->KnockDown(1.0f);
    EXPECT_TRUE(BonesPhysical());
    EXPECT_TRUE(knockdown->IsWaiting());
    EXPECT_EQ(journal.Count("Ragdolled"), 1);
}

TEST_F(CombatRagdollTest, AMissingOrShortPoseIsLoggedByNameAndLeavesTheBodyFrozen) {
    struct Case {
        const char* name;
        bool write;
        std::size_t entries;
        const char* logged;
    };
    for (const Case& c :
         {Case{"missing", false, 0, "TwoLegsSavedBonesData"},
          Case{"short", true, 11, "Scripts/ScriptableObjects/TwoLegsSavedBonesData holds 11 entries"}}) {
        SCOPED_TRACE(c.name);
        // Both cases share one engine and one content folder, so the files, log, journal, scene
        // objects and library contents of the first have to go before the second builds its enemy.
        std::filesystem::remove_all(content.Path() / "Scripts");
        WriteStandardPoses();
        if (!c.write) {
            std::filesystem::remove(content.Path() / "Scripts/ScriptableObjects/TwoLegsSavedBonesData.json");
        } else {
            Pose pose = StandingPose(1.2f);
            pose.positions.resize(c.entries);
            pose.rotations.resize(c.entries);
            WritePose("TwoLegsSavedBonesData", pose);
        }
        log.Clear();
        journal.Clear();
        engine.Scenes().UnloadAll();
        engine.Service<PrefabLibrary>().Clear();
        MakeEnemy();
        EXPECT_GT(log.Count(LogLevel::Error, "TwoLegsSavedBonesData"), 0)
            << ::testing::PrintToString(log.Texts(LogLevel::Error));
        // The lift does not need the bone entries, so it runs to its end, and the error about them
        // is expected only after that.
        knockdown->KnockDown(0.0f);
        ASSERT_GT(FramesUntil([&] { return !knockdown->IsLifting(); }, 300), 0);
        EXPECT_GT(log.Count(LogLevel::Error, c.logged), 0);
        EXPECT_GT(log.Count(LogLevel::Error, kNotEnoughBonesData), 0);
        Step(20);
        EXPECT_TRUE(character->Ragdolled());
        EXPECT_TRUE(BonesKinematic());
        EXPECT_EQ(journal.Count("GotUp"), 0);
    }
}

TEST_F(CombatRagdollTest, ALiftThatCannotReachItsEndEndsAfterItsTimeAndBlendsFromWhereItHangs) {
    WriteStandardPoses();
    // The spine stands at about 1.11: above the lift height, below the end height of 1.4.
    WritePose("TwoLegsSavedBonesData", StandingPose(1.0f));
    MakeEnemy([](CombatRagdoll& k) {
        // Set through the hook of MakeEnemy, so the values are in place before the first frame.
        k._heightLiftThreshold = 1.4f;
        k._maxLiftSeconds = 1.0f;
    });
    // Hung in the air, so the downward lift never brings it up to the end height.
    parts.wholeBody->SetKinematic(true);
    knockdown->KnockDown(0.0f);
    ASSERT_TRUE(knockdown->IsLifting());
    const int frames = FramesUntil([&] { return knockdown->IsBlending(); }, 200);
    EXPECT_NEAR(frames, 50, 1) << "one second of 0.02 s steps";
    // Running out of time is reported once, and the cycle then goes on to GotUp like a lift that
    // succeeded.
    EXPECT_EQ(log.Count(LogLevel::Warning, "did not reach"), 1);
    EXPECT_GT(FramesUntil([&] { return !character->Ragdolled(); }, 100), 0);
    EXPECT_EQ(journal.Count("GotUp"), 1);
}

TEST_F(CombatRagdollTest, ALiftBoneAlreadyHighEnoughBlendsAtOnceWithoutBeingPushed) {
    WriteStandardPoses();
    WritePose("TwoLegsSavedBonesData", StandingPose(0.5f));
    MakeEnemy();
    knockdown->KnockDown(0.0f);
    // The spine stands at about 1.11, well over 0.5, so wait and lift are passed within the call.
    // As no step is taken, a velocity other than exactly zero would have to come from the call.
    EXPECT_TRUE(knockdown->IsBlending());
    EXPECT_EQ(LiftBone().GetGameObject().GetComponent<Rigidbody>()->Velocity(), Vector3(0.0f));
}

// Lift forces and thresholds no content should hold: the body stays finite and still gets up.
struct DegenerateLift {
    const char* name;
    float force, threshold;
};
// CombatRagdollTest already derives from the gtest base, so the parameter is mixed in through
// WithParamInterface; TestWithParam would bring in that base a second time.
class DegenerateLiftTest : public CombatRagdollTest, public ::testing::WithParamInterface<DegenerateLift> {};

TEST_P(DegenerateLiftTest, TheBodyStaysFiniteAndGetsUp) {
    WriteStandardPoses();
    const DegenerateLift lift = GetParam();
    MakeEnemy([lift](CombatRagdoll& k) {
        k._liftForce = lift.force;
        k._heightLiftThreshold = lift.threshold;
        // Bounds a lift that gets nowhere: 50 frames of lift and 13 of blend fit well within the
        // 300 allowed.
        k._maxLiftSeconds = 1.0f;
    });
    knockdown->KnockDown(0.0f);
    bool finite = true;
    // The predicate scans the scene after each step. `finite` can only go from true to false, so
    // one bad frame is remembered. It also ends the run early with a positive count, which is why
    // it has an expectation of its own.
    const int frames = FramesUntil(
        [&] {
            for (const Transform* t : FindObjectsOfType<Transform>(true))
                finite = finite && Vec3::IsFinite(t->Position()) && std::isfinite(t->Rotation().w);
            for (const Rigidbody* body : FindObjectsOfType<Rigidbody>(true))
                finite =
                    finite && Vec3::IsFinite(body->Velocity()) && Vec3::IsFinite(body->AngularVelocity());
            return !character->Ragdolled() || !finite;
        },
        300);
    EXPECT_TRUE(finite);
    EXPECT_GT(frames, 0) << "still lying after 6 s";
    EXPECT_EQ(journal.Count("GotUp"), 1);
}

// The last argument names the cases, and gtest wants those names unique and made of letters,
// digits or underscores. 3.4e38 lies just below the largest float: finite itself, but over the
// limit once multiplied by 1.001.
INSTANTIATE_TEST_SUITE_P(
    Values, DegenerateLiftTest,
    ::testing::Values(DegenerateLift{"NaNForce", std::numeric_limits<float>::quiet_NaN(), 1.0f},
                      DegenerateLift{"InfiniteForce", std::numeric_limits<float>::infinity(), 1.0f},
                      DegenerateLift{"MinusInfiniteForce", -std::numeric_limits<float>::infinity(), 1.0f},
                      DegenerateLift{"HugeForce", 3.4e38f, 1.0f}, DegenerateLift{"ZeroForce", 0.0f, 1.0f},
                      DegenerateLift{"NaNThreshold", 1.0f, std::numeric_limits<float>::quiet_NaN()},
                      DegenerateLift{"InfiniteThreshold", 1.0f, std::numeric_limits<float>::infinity()}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(CombatRagdollTest, ADeadCharacterIsNotRagdolledButItsWaitStillRuns) {
    WriteStandardPoses();
    MakeEnemy();
    character->MarkDead();
    // The character is dead before the call, which then withholds the event and the physical bones
    // but still starts the delay.
    knockdown->KnockDown(1.0f);
    EXPECT_EQ(journal.Count("Ragdolled"), 0);
    EXPECT_FALSE(character->Ragdolled());
    EXPECT_TRUE(knockdown->IsWaiting());
    EXPECT_TRUE(BonesKinematic());
}

}  // namespace
}  // namespace daub::testing
