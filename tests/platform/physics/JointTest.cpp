#include <algorithm>

#include "Humanoid.h"
#include "PhysicsTest.h"
#include "platform/math/Math.h"

namespace daub::testing {
namespace {

// How far body A has turned against body B since `start`, in the joint's frame: twist about the
// joint's axis and the swing angle of that axis, in degrees.
struct JointAngles {
    float twist;
    float swing;
};

struct JointWatch {
    const CharacterJoint* joint;
    Quaternion start;  // B's rotation inverse times A's, when watching began

    static Quaternion Relative(const CharacterJoint& j) {
        const Quaternion b = j.ConnectedBody() ? j.ConnectedBody()->Rotation() : IdentityRotation();
        return Quat::Inverse(b) * j.GetComponent<Rigidbody>()->Rotation();
    }
    explicit JointWatch(const CharacterJoint& j) : joint(&j), start(Relative(j)) {}

    JointAngles Now() const {
        const Vector3 x = glm::normalize(joint->Axis());
        const Vector3 z = glm::normalize(joint->SwingAxis() - glm::dot(joint->SwingAxis(), x) * x);
        const Quaternion frame = glm::quat_cast(glm::mat3(x, glm::cross(z, x), z));
        Quaternion d = Quat::Inverse(frame) * (Quat::Inverse(start) * Relative(*joint)) * frame;
        if (d.w < 0.0f)
            d = -d;
        const Quaternion twist = Quat::Normalize(Quaternion(d.w, d.x, 0.0f, 0.0f));
        const Quaternion swing = d * Quat::Inverse(twist);
        return {2.0f * std::atan2(twist.x, twist.w) * Mathf::Rad2Deg,
                2.0f * std::acos(std::min(std::abs(swing.w), 1.0f)) * Mathf::Rad2Deg};
    }
};

class JointTest : public PhysicsTest {
protected:
    // A capsule hanging from a kinematic anchor by a joint at its top, twist axis down the capsule.
    GameObject& Pendulum(CharacterJoint** jointOut) {
        GameObject& anchor = CreateBox("Anchor", Vector3(0.0f, 5.0f, 0.0f), Vector3(0.2f));
        Body(anchor).SetKinematic(true);
        GameObject& bob = Create("Bob");
        bob.GetTransform().SetPosition(Vector3(0.0f, 4.8f, 0.0f));
        auto& capsule = bob.AddComponent<CapsuleCollider>();
        capsule.SetRadius(0.1f);
        capsule.SetHeight(1.0f);
        capsule.SetCentre(Vector3(0.0f, -0.5f, 0.0f));
        bob.AddComponent<Rigidbody>();
        auto& joint = bob.AddComponent<CharacterJoint>();
        joint.SetConnectedBody(&Body(anchor));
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
    Step();
    const JointWatch watch(*joint);
    Body(bob).SetVelocity(c.velocity);
    Body(bob).SetAngularVelocity(c.angularVelocity);
    float extreme = 0.0f;
    for (int i = 0; i < 50; ++i) {
        Step();
        const JointAngles a = watch.Now();
        const float value = c.twist ? a.twist : a.swing;
        extreme = c.limit > 0.0f ? std::max(extreme, value) : std::min(extreme, value);
    }
    EXPECT_NEAR(extreme, c.limit, 4.0f);
    // The joint holds the bob at the anchor.
    const Vector3 top = bob.GetTransform().Position();
    EXPECT_LT(glm::distance(top, Vector3(0.0f, 4.8f, 0.0f)), 0.02f);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, JointLimitTest,
    ::testing::Values(LimitCase{"Swing1", Vector3(0, 0, 3.0f), Vector3(0.0f), false, 20.0f},
                      LimitCase{"Swing2", Vector3(3.0f, 0, 0), Vector3(0.0f), false, 45.0f},
                      LimitCase{"TwistHigh", Vector3(0.0f), Vector3(0, -3.0f, 0), true, 40.0f},
                      LimitCase{"TwistLow", Vector3(0.0f), Vector3(0, 3.0f, 0), true, -20.0f}),
    [](const ::testing::TestParamInfo<LimitCase>& p) { return std::string(p.param.name); });

TEST_F(JointTest, ADroppedHumanoidSettlesWithinItsLimitsWithoutGainingEnergy) {
    CreateGround();
    const std::vector<GameObject*> bones = CreateHumanoid("", Vector3(0.0f, 2.0f, 0.0f));
    // A small push so that it falls over rather than landing on its feet.
    Body(*bones[1]).SetAngularVelocity(Vector3(0.0f, 0.0f, 1.0f));
    std::vector<JointWatch> watches;
    for (GameObject* bone : bones)
        if (auto* joint = bone->GetComponent<CharacterJoint>())
            watches.emplace_back(*joint);
    ASSERT_EQ(watches.size(), 10u);
    std::vector<Vector3> startLocal;
    for (GameObject* bone : bones)
        startLocal.push_back(bone->GetTransform().LocalPosition());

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
    for (int i = 0; i < 250; ++i) {
        Step();
        highest = std::max(highest, energy());
    }
    EXPECT_LT(highest, start * 1.01f + 0.5f);
    for (GameObject* bone : bones) {
        EXPECT_LT(glm::length(Body(*bone).Velocity()), 0.1f) << bone->Name();
        EXPECT_GT(bone->GetComponent<Collider>()->GetBounds().Min().y, -0.03f) << bone->Name();
    }
    EXPECT_LT(bones[0]->GetTransform().Position().y, 0.6f);  // lying, not standing
    for (const JointWatch& w : watches) {
        const JointAngles a = w.Now();
        const CharacterJoint& j = *w.joint;
        EXPECT_GE(a.twist, j.LowTwistLimit() - 5.0f) << j.Name();
        EXPECT_LE(a.twist, j.HighTwistLimit() + 5.0f) << j.Name();
        EXPECT_LE(a.swing, std::max(j.Swing1Limit(), j.Swing2Limit()) + 5.0f) << j.Name();
    }
    // Still joined: each bone keeps its place relative to its parent.
    for (std::size_t i = 1; i < bones.size(); ++i)
        EXPECT_LT(glm::distance(bones[i]->GetTransform().LocalPosition(), startLocal[i]), 0.02f)
            << bones[i]->Name();
}

TEST_F(JointTest, ProjectionPullsADriftingJointBackTogether) {
    for (const bool projection : {false, true}) {
        CharacterJoint* joint = nullptr;
        GameObject& bob = Pendulum(&joint);
        bob.SetName(projection ? "Projected" : "Free");
        joint->SetEnableProjection(projection);
        Rigidbody& anchor = *joint->ConnectedBody();
        Step();
        anchor.MovePosition(anchor.Position() + Vector3(3.0f, 0.0f, 0.0f));
        Step();
        const float drift =
            glm::distance(bob.GetTransform().Position(), anchor.Position() - Vector3(0.0f, 0.2f, 0.0f));
        if (projection)
            EXPECT_LE(drift, joint->ProjectionDistance() + 1e-3f);
        else
            EXPECT_GT(drift, 0.5f);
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
    joint.SetAnchor(Vector3(0.0f, 1.0f, 0.0f));
    Step();
    EXPECT_TRUE(log.Contains(
        LogLevel::Error,
        "CharacterJoint on 'Bob': it needs an enabled Rigidbody on its own object; it is not made"));
    bob.AddComponent<Rigidbody>();
    Simulate(1.0);
    EXPECT_NEAR(bob.GetTransform().Position().y, 4.0f, 0.02f);  // held up by the joint
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(JointTest, BadAxesAreRefusedWhenTheJointIsMade) {
    CharacterJoint* joint = nullptr;
    GameObject& bob = Pendulum(&joint);
    joint->SetSwingAxis(Vector3(0.0f, 2.0f, 0.0f));
    Simulate(1.0);
    EXPECT_TRUE(log.Contains(
        LogLevel::Error, "CharacterJoint on 'Bob': its axis and swing axis are parallel; it is not made"));
    EXPECT_LT(bob.GetTransform().Position().y, 0.0f);  // no joint holds it
}

TEST_F(JointTest, DestroyingTheConnectedBodyFreesTheJointedOne) {
    CharacterJoint* joint = nullptr;
    GameObject& bob = Pendulum(&joint);
    Simulate(0.5);
    ASSERT_NEAR(bob.GetTransform().Position().y, 4.8f, 0.02f);
    Destroy(joint->ConnectedBody()->GetGameObject());
    Simulate(0.5);
    EXPECT_LT(bob.GetTransform().Position().y, 4.0f);
}

}  // namespace
}  // namespace daub::testing
