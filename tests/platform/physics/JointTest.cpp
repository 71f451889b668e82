/*
 * Tests character joints by stepping a physics scene and measuring angles, positions and logged
 * errors. The small cases hang a capsule from a kinematic anchor, let a step put the pair in the
 * world, then push it or change its settings and watch what the next steps do. A fuller case drops
 * a whole ragdoll and checks that it comes to rest, in one piece and within its limits. The rest
 * cover joints that can't be made yet, can't be made at all, or lose the body they hang from.
 */
#include <algorithm>

#include "PhysicsTest.h"
#include "content/Humanoid.h"
#include "platform/math/Math.h"
#include "testing/JointWatch.h"

namespace daub::testing {
namespace {

class JointTest : public PhysicsTest {
protected:
    // A capsule hanging from a kinematic anchor by a joint at its top, twist axis down the capsule.
    GameObject& Pendulum(CharacterJoint** jointOut) {
        // The anchor's underside is at 4.9 and the bob's origin at 4.8, so the two shapes start
        // 0.1 apart and contact between them doesn't disturb the joint.
        GameObject& anchor = CreateBox("Anchor", Vector3(0.0f, 5.0f, 0.0f), Vector3(0.2f));
        Body(anchor).SetKinematic(true);
        GameObject& bob = Create("Bob");
        bob.GetTransform().SetPosition(Vector3(0.0f, 4.8f, 0.0f));
        auto& capsule = bob.AddComponent<CapsuleCollider>();
        capsule.SetRadius(0.1f);
        capsule.SetHeight(1.0f);
        // Height 1 with the centre half a unit down puts the capsule's top at the object's origin.
        // No joint anchor is set, so the joint sits at that origin too, and the bob's position is
        // also the joint's position.
        capsule.SetCentre(Vector3(0.0f, -0.5f, 0.0f));
        bob.AddComponent<Rigidbody>();
        auto& joint = bob.AddComponent<CharacterJoint>();
        joint.SetConnectedBody(&Body(anchor));
        // Twist is measured about an axis pointing down, so a positive twist is a negative turn
        // about world y. The swing axis is x: a push along z swings about it, against the
        // 20-degree limit, and a push along x meets the 45-degree one.
        joint.SetAxis(Vector3(0.0f, -1.0f, 0.0f));
        joint.SetSwingAxis(Vector3(1.0f, 0.0f, 0.0f));
        joint.SetLowTwistLimit(-20.0f);
        joint.SetHighTwistLimit(40.0f);
        joint.SetSwing1Limit(20.0f);
        joint.SetSwing2Limit(45.0f);
        *jointOut = &joint;
        return bob;
    }
};

// One push and the limit it should run into. The sign of the limit matters: it tells the test
// whether to look for the largest or the smallest angle.
struct LimitCase {
    const char* name;
    Vector3 velocity;
    Vector3 angularVelocity;
    bool twist;
    float limit;  // the extreme angle the push should reach and not pass
};

class JointLimitTest : public JointTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(JointLimitTest, AHardPushStopsAtTheLimit) {
    const LimitCase& c = GetParam();
    CharacterJoint* joint = nullptr;
    GameObject& bob = Pendulum(&joint);
    // The push comes after this step, so it acts on bodies and a joint that are already in the
    // world.
    Step();
    const JointWatch watch(*joint);
    Body(bob).SetVelocity(c.velocity);
    Body(bob).SetAngularVelocity(c.angularVelocity);
    float extreme = 0.0f;
    for (int i = 0; i < 50; ++i) {
        Step();
        const JointAngles a = watch.Now();
        const float value = c.twist ? a.twist : a.swing;
        // Starting from 0, a limit of 40 keeps the maximum and a limit of -20 the minimum, so the
        // bounce back from the limit is not counted.
        extreme = c.limit > 0.0f ? std::max(extreme, value) : std::min(extreme, value);
    }
    // This fails both when the push never reaches the limit and when it breaks through: for 20
    // degrees the extreme must lie between 16 and 24.
    EXPECT_NEAR(extreme, c.limit, 4.0f);
    // The joint holds the bob at the anchor.
    const Vector3 top = bob.GetTransform().Position();
    EXPECT_LT(glm::distance(top, Vector3(0.0f, 4.8f, 0.0f)), 0.02f);
}

// The signs follow from the downward twist axis: turning at -3 about y is +3 radians a second of
// twist, which covers 40 degrees in about a quarter of the one second simulated.
INSTANTIATE_TEST_SUITE_P(
    Limits, JointLimitTest,
    ::testing::Values(LimitCase{"Swing1", Vector3(0, 0, 3.0f), Vector3(0.0f), false, 20.0f},
                      LimitCase{"Swing2", Vector3(3.0f, 0, 0), Vector3(0.0f), false, 45.0f},
                      LimitCase{"TwistHigh", Vector3(0.0f), Vector3(0, -3.0f, 0), true, 40.0f},
                      LimitCase{"TwistLow", Vector3(0.0f), Vector3(0, 3.0f, 0), true, -20.0f}),
    [](const ::testing::TestParamInfo<LimitCase>& p) { return std::string(p.param.name); });

// A 1 kg rod held out sideways from a fixed anchor: gravity leans it on its 30-degree swing limit, or a kick
// drives it into the limit. The limit holds within a few degrees and the rod stays on its anchor.
struct LoadCase {
    const char* name;
    Vector3 kick;
};

class JointLoadTest : public JointTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(JointLoadTest, ALoadedSwingLimitHoldsAndTheAnchorStays) {
    GameObject& anchor = CreateBox("Anchor", Vector3(0.0f, 5.0f, 0.0f), Vector3(0.2f));
    Body(anchor).SetKinematic(true);
    GameObject& rod = Create("Rod");
    rod.GetTransform().SetPosition(Vector3(0.15f, 5.0f, 0.0f));
    auto& capsule = rod.AddComponent<CapsuleCollider>();
    capsule.SetDirection(0);
    capsule.SetRadius(0.05f);
    capsule.SetHeight(1.0f);
    // Lying along x with its centre at 0.5, the capsule has its near end at the object's origin.
    // The joint is there as well, 0.05 clear of the anchor's side, so the whole weight acts on one
    // side of it.
    capsule.SetCentre(Vector3(0.5f, 0.0f, 0.0f));
    rod.AddComponent<Rigidbody>().SetMass(1.0f);
    auto& joint = rod.AddComponent<CharacterJoint>();
    joint.SetConnectedBody(&Body(anchor));
    joint.SetAxis(Vector3(1.0f, 0.0f, 0.0f));
    // Gravity and the downward kick both turn the rod about z, which is the swing axis, so they
    // load a swing limit and not the twist range.
    joint.SetSwingAxis(Vector3(0.0f, 0.0f, 1.0f));
    joint.SetLowTwistLimit(-10.0f);
    joint.SetHighTwistLimit(10.0f);
    joint.SetSwing1Limit(30.0f);
    joint.SetSwing2Limit(30.0f);
    Step();
    const JointWatch watch(joint);
    Body(rod).SetVelocity(GetParam().kick);
    float worst = 0.0f, drift = 0.0f;
    for (int i = 0; i < 150; ++i) {
        Step();
        worst = std::max(worst, watch.Now().swing);
        // The anchor stands still and the rod's origin is the joint point, so its distance from
        // the starting place is how far the joint has come apart.
        drift = std::max(drift, glm::distance(rod.GetTransform().Position(), Vector3(0.15f, 5.0f, 0.0f)));
    }
    // The peak over three seconds may pass the limit by 3 degrees. The check after it needs the
    // final angle to be at least 27, so a rod that bounced off and stayed up would fail.
    EXPECT_LE(worst, 33.0f);
    EXPECT_GE(watch.Now().swing, 27.0f) << "it rests on the limit";
    EXPECT_LT(drift, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Loads, JointLoadTest,
                         ::testing::Values(LoadCase{"Gravity", Vector3(0.0f)},
                                           LoadCase{"KickedAt6", Vector3(0.0f, -6.0f, 0.0f)}),
                         [](const ::testing::TestParamInfo<LoadCase>& caseInfo) {
                             return std::string(caseInfo.param.name);
                         });

TEST_F(JointTest, ADroppedHumanoidSettlesWithinItsLimitsWithoutGainingEnergy) {
    CreateGround();
    GameObject& figure = Create("Figure");
    figure.GetTransform().SetPosition(Vector3(0.0f, 2.0f, 0.0f));
    content::HumanoidLook look;
    look.kinematicBones = false;
    look.withMesh = false;
    const std::vector<GameObject*> bones = content::BuildHumanoid(figure, look).bones;
    // A small push so that it falls over rather than landing on its feet.
    Body(*bones[1]).SetAngularVelocity(Vector3(0.0f, 0.0f, 1.0f));
    std::vector<JointWatch> watches;
    for (GameObject* bone : bones)
        if (auto* joint = bone->GetComponent<CharacterJoint>())
            watches.emplace_back(*joint);
    // All the bones but one must have a joint; otherwise the limit checks at the end would
    // silently cover less of the figure.
    ASSERT_EQ(watches.size(), bones.size() - 1);
    std::vector<Vector3> startLocal;
    for (GameObject* bone : bones)
        startLocal.push_back(bone->GetTransform().LocalPosition());

    // Kinetic energy of the linear motion plus height energy. Spin is left out, so the starting
    // sum doesn't include the small push given above.
    const auto energy = [&bones] {
        float e = 0.0f;
        for (GameObject* bone : bones) {
            const Rigidbody& body = Body(*bone);
            const Vector3 v = body.Velocity();
            e += body.Mass() * (0.5f * glm::dot(v, v) + 9.81f * body.WorldCenterOfMass().y);
        }
        return e;
    };
    const float start = energy();
    float highest = start;
    // Eight seconds: enough for the tumble to come to rest however the fall goes.
    for (int i = 0; i < 400; ++i) {
        Step();
        highest = std::max(highest, energy());
    }
    // The highest value seen during the fall counts, not the last one, so a joint that briefly
    // throws energy in is caught even if damping removes it later. A start of 1000 would allow
    // 1010.5.
    EXPECT_LT(highest, start * 1.01f + 0.5f);
    for (GameObject* bone : bones) {
        EXPECT_LT(glm::length(Body(*bone).Velocity()), 0.1f) << bone->Name();
        // The ground's top is at y = 0, so a collider may sink at most 3 cm into it.
        EXPECT_GT(bone->GetComponent<Collider>()->GetBounds().Min().y, -0.03f) << bone->Name();
    }
    EXPECT_LT(bones[0]->GetTransform().Position().y, 0.6f);  // lying, not standing
    for (const JointWatch& w : watches)
        EXPECT_LE(w.Excess(), 3.0f) << w.joint->Name();
    // Still joined: each bone keeps its place relative to its parent.
    for (std::size_t i = 1; i < bones.size(); ++i)
        EXPECT_LT(glm::distance(bones[i]->GetTransform().LocalPosition(), startLocal[i]), 0.02f)
            << bones[i]->Name();
}

// Settings changed once the joint is in the world count from the next step, as those set before.
TEST_F(JointTest, ProjectionPullsADriftingJointBackTogether) {
    struct Case {
        const char* name;
        bool projectionFirst;
        bool projectionLater;
        float distanceLater;  // the anchor is dragged 3 m: the joint alone leaves the bob about 0.6 m off
        bool pulled;
    };
    // The later distance is compared with the drift of about 0.6: at 1.0 the drift is within what
    // is allowed and stays, at 0.3 it is too far and the bob is pulled in. The first and later
    // flags differ in the two switching cases, which shows that the later value is the one used.
    const Case cases[] = {
        {"Free", false, false, 0.1f, false},
        {"Projected", true, true, 0.1f, true},
        {"SwitchedOn", false, true, 0.1f, true},
        {"SwitchedOff", true, false, 0.1f, false},
        {"DistanceRaisedPastTheDrift", true, true, 1.0f, false},
        {"DistanceLoweredBelowTheDrift", true, true, 0.3f, true},
    };
    for (const Case& c : cases) {
        CharacterJoint* joint = nullptr;
        GameObject& bob = Pendulum(&joint);
        bob.SetName(c.name);
        joint->SetEnableProjection(c.projectionFirst);
        joint->SetProjectionDistance(0.1f);
        Rigidbody& anchor = *joint->ConnectedBody();
        Step();
        joint->SetEnableProjection(c.projectionLater);
        joint->SetProjectionDistance(c.distanceLater);
        // Three metres in one step is far more than the joint recovers by itself in that step,
        // which gives projection something to correct.
        anchor.MovePosition(anchor.Position() + Vector3(3.0f, 0.0f, 0.0f));
        Step();
        const float drift =
            glm::distance(bob.GetTransform().Position(), anchor.Position() - Vector3(0.0f, 0.2f, 0.0f));
        if (c.pulled)
            EXPECT_LE(drift, 0.1f) << c.name;
        else
            EXPECT_GT(drift, 0.5f) << c.name;
        // The next case builds its pair in the same place, so this one has to be gone from the
        // world first.
        Destroy(anchor.GetGameObject());
        Destroy(bob);
        Step();
    }
}

TEST_F(JointTest, AJointWaitsForItsBodyAndReportsWhatIsMissing) {
    GameObject& anchor = CreateBox("Anchor", Vector3(0.0f, 5.0f, 0.0f), Vector3(0.2f));
    Body(anchor).SetKinematic(true);
    GameObject& bob = CreateSphere("Bob", Vector3(0.0f, 4.0f, 0.0f), 0.2f, 0.0f);
    auto& joint = bob.AddComponent<CharacterJoint>();
    joint.SetConnectedBody(&Body(anchor));
    // One unit above the bob at y = 4 is y = 5, the anchor's centre, so the joint starts without
    // any stretch.
    joint.SetAnchor(Vector3(0.0f, 1.0f, 0.0f));
    Step();
    EXPECT_TRUE(log.Contains(
        LogLevel::Error,
        "CharacterJoint on 'Bob': it needs an enabled Rigidbody on its own object; it is not made"));
    // Nothing on the joint is touched here: adding the body is enough for it to be made. The error
    // count at the end shows that the failure was reported once and that the later success added
    // no error.
    bob.AddComponent<Rigidbody>();
    Simulate(1.0);
    EXPECT_NEAR(bob.GetTransform().Position().y, 4.0f, 0.02f);  // held up by the joint
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(JointTest, BadAxesAreRefusedWhenTheJointIsMade) {
    CharacterJoint* joint = nullptr;
    GameObject& bob = Pendulum(&joint);
    // The twist axis is (0, -1, 0), so this one differs in length and direction but is still
    // parallel. It is set before the first step, so the joint is never made with good axes.
    joint->SetSwingAxis(Vector3(0.0f, 2.0f, 0.0f));
    Simulate(1.0);
    EXPECT_TRUE(log.Contains(
        LogLevel::Error, "CharacterJoint on 'Bob': its axis and swing axis are parallel; it is not made"));
    // A free fall of one second is about 5 units, taking the bob from 4.8 to just below zero.
    // There is no ground here to stop it.
    EXPECT_LT(bob.GetTransform().Position().y, 0.0f);  // no joint holds it
}

TEST_F(JointTest, DestroyingTheConnectedBodyFreesTheJointedOne) {
    CharacterJoint* joint = nullptr;
    GameObject& bob = Pendulum(&joint);
    Simulate(0.5);
    // The bob must be held first, or the fall below would prove nothing about the destroyed
    // anchor. Half a second of free fall then takes it to about 3.5.
    ASSERT_NEAR(bob.GetTransform().Position().y, 4.8f, 0.02f);
    Destroy(joint->ConnectedBody()->GetGameObject());
    Simulate(0.5);
    EXPECT_LT(bob.GetTransform().Position().y, 4.0f);
}

}  // namespace
}  // namespace daub::testing
