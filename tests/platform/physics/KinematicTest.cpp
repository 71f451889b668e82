/*
 * Tests bodies that are moved by their transforms or by move requests instead of by forces, and
 * the switch between that state and ordinary dynamics. The scenes are advanced in fixed steps of
 * 0.02 seconds, and the transform, the body and the recorded contacts are then compared with
 * positions worked out by hand. Several cases switch a body over between steps, since what has to
 * survive the switch is the pose, while old motion and old contact filtering must not.
 */
#include "PhysicsTest.h"
#include "platform/math/Math.h"
#include "platform/physics/CharacterJoint.h"

namespace daub::testing {
namespace {

class KinematicTest : public PhysicsTest {};

// Moves its transform along x at a fixed speed in every fixed update, as animation would.
class Mover final : public Behaviour {
public:
    explicit Mover(float speed) : _speed(speed) {}
    void FixedUpdate() override {
        // At speed 2 this is 0.04 units a step, so 25 steps make one unit. It moves the transform
        // and leaves the body to follow.
        GetTransform().Translate(Vector3(_speed * Time::DeltaTime(), 0.0f, 0.0f), Space::World);
    }

private:
    float _speed;
};

TEST_F(KinematicTest, FollowsItsTransformAndPushesDynamicBodies) {
    CreateGround();
    GameObject& pusher = CreateBox("Pusher", Vector3(-3.0f, 0.5f, 0.0f));
    Body(pusher).SetKinematic(true);
    pusher.AddComponent<Mover>(2.0f);
    GameObject& crate = CreateBox("Crate", Vector3(0.0f, 0.5f, 0.0f));
    // After half a second the pusher's front face is at -1.5 and the crate's near face at -0.5, so
    // the crate must not have moved yet.
    Step(25);
    EXPECT_NEAR(pusher.GetTransform().Position().x, -2.0f, 1e-4f);
    EXPECT_NEAR(Body(pusher).Position().x, -2.0f, 1e-4f);
    // Its velocity comes from its motion.
    EXPECT_NEAR(Body(pusher).Velocity().x, 2.0f, 1e-3f);
    EXPECT_NEAR(crate.GetTransform().Position().x, 0.0f, 1e-3f);
    Step(75);
    EXPECT_NEAR(pusher.GetTransform().Position().x, 1.0f, 1e-3f);
    // With the pusher at 1, two unit boxes in contact put the crate's centre at 2; the slack of
    // 0.1 allows for a little overlap.
    EXPECT_GT(crate.GetTransform().Position().x, 1.9f);
    EXPECT_NEAR(pusher.GetTransform().Position().y, 0.5f, 1e-5f);
}

TEST_F(KinematicTest, SettingTheVelocityOfAKinematicBodyIsIgnored) {
    GameObject& lift = CreateBox("Lift", Vector3(2.0f, 3.0f, -1.0f));
    Body(lift).SetKinematic(true);
    Step();
    Body(lift).SetVelocity(Vector3(5.0f, 0.0f, 0.0f));
    // Read back at once, without a step, so the value must have been dropped when it was set. The
    // exact comparisons after ten more steps also show that gravity doesn't act on the body.
    EXPECT_EQ(Body(lift).Velocity(), Vector3(0.0f));
    Step(10);
    EXPECT_EQ(lift.GetTransform().Position(), Vector3(2.0f, 3.0f, -1.0f));
    EXPECT_EQ(Body(lift).Position(), Vector3(2.0f, 3.0f, -1.0f));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(KinematicTest, MovePositionSweepsTheBodyAndItsTransformFollows) {
    GameObject& paddle = CreateBox("Paddle", Vector3(0.0f));
    Body(paddle).SetKinematic(true);
    Body(paddle).MovePosition(Vector3(0.5f, 0.0f, 0.0f));
    // A move request waits for the next step; until then the transform stays where it was.
    EXPECT_EQ(paddle.GetTransform().Position(), Vector3(0.0f));
    Step();
    EXPECT_NEAR(paddle.GetTransform().Position().x, 0.5f, 1e-5f);
    // The whole move is made in one step, so the velocity is 0.5 / 0.02 = 25 units a second.
    EXPECT_NEAR(Body(paddle).Velocity().x, 0.5f / 0.02f, 1e-2f);
    Body(paddle).MoveRotation(Quat::Euler(0.0f, 90.0f, 0.0f));
    Step();
    EXPECT_LT(Quat::Angle(paddle.GetTransform().Rotation(), Quat::Euler(0.0f, 90.0f, 0.0f)), 0.01f);
    // The earlier position request is used up: turning the body alone neither repeats the move nor
    // undoes it.
    EXPECT_NEAR(paddle.GetTransform().Position().x, 0.5f, 1e-5f);
}

class ChainTest : public KinematicTest {
protected:
    // A hanging chain of three capsule bones, each a child of the one above and joined to it.
    std::vector<GameObject*> MakeChain() {
        std::vector<GameObject*> bones;
        Transform* parent = nullptr;
        for (int i = 0; i < 3; ++i) {
            GameObject& bone = Create("Bone" + std::to_string(i), parent);
            // The origins are at heights 4, 3 and 2, and each capsule reaches one unit down from
            // its origin, so a bone begins where the one above ends and the joint lies between
            // them.
            bone.GetTransform().SetLocalPosition(i == 0 ? Vector3(0.0f, 4.0f, 0.0f)
                                                        : Vector3(0.0f, -1.0f, 0.0f));
            auto& capsule = bone.AddComponent<CapsuleCollider>();
            capsule.SetRadius(0.2f);
            capsule.SetHeight(1.0f);
            capsule.SetCentre(Vector3(0.0f, -0.5f, 0.0f));
            bone.AddComponent<Rigidbody>().SetKinematic(true);
            // The top bone has no parent and gets no joint, so nothing holds the chain up once its
            // bodies are dynamic.
            if (parent) {
                auto& joint = bone.AddComponent<CharacterJoint>();
                joint.SetConnectedBody(parent->GetGameObject().GetComponent<Rigidbody>());
                joint.SetAxis(Vector3(0.0f, 1.0f, 0.0f));
                joint.SetSwingAxis(Vector3(1.0f, 0.0f, 0.0f));
            }
            bones.push_back(&bone);
            parent = &bone.GetTransform();
        }
        return bones;
    }
};

TEST_F(ChainTest, SwitchingAChainBetweenKinematicAndDynamicKeepsItsPoses) {
    CreateGround();
    const std::vector<GameObject*> bones = MakeChain();
    // Animated while kinematic: bent, and carried sideways at 5 units a second.
    bones[1]->GetTransform().SetLocalEulerAngles(Vector3(0.0f, 0.0f, 30.0f));
    bones[2]->GetTransform().SetLocalEulerAngles(Vector3(0.0f, 0.0f, 30.0f));
    // 0.1 units a step of 0.02 seconds is 5 units a second. Moving the top bone's transform
    // carries the others, as they are its children.
    for (int i = 0; i < 10; ++i) {
        bones[0]->GetTransform().Translate(Vector3(0.1f, 0.0f, 0.0f), Space::World);
        Step();
    }
    // The chain must really be moving before the switch, or the zero velocities checked after it
    // would show nothing.
    ASSERT_GT(Body(*bones[2]).Velocity().x, 4.0f);
    std::vector<Vector3> positions;
    std::vector<Quaternion> rotations;
    for (GameObject* bone : bones) {
        positions.push_back(bone->GetTransform().Position());
        rotations.push_back(bone->GetTransform().Rotation());
    }
    for (GameObject* bone : bones)
        Body(*bone).SetKinematic(false);
    // No step has run since the switch, so these values come from the switch itself: same pose,
    // motion cleared.
    for (std::size_t i = 0; i < 3; ++i) {
        GameObject& bone = *bones[i];
        EXPECT_LT(glm::distance(Body(bone).Position(), positions[i]), 1e-4f) << i;
        EXPECT_LT(Quat::Angle(Body(bone).Rotation(), rotations[i]), 0.01f) << i;
        EXPECT_EQ(Body(bone).Velocity(), Vector3(0.0f)) << i;
    }
    Step();
    for (std::size_t i = 0; i < 3; ++i) {
        GameObject& bone = *bones[i];
        // One step of gravity from rest, nothing of the old motion.
        EXPECT_LT(glm::distance(bone.GetTransform().Position(), positions[i]), 0.02f) << i;
        // One step of gravity gives about 0.2 units a second and moves a bone about 0.004. Had the
        // old 5 units a second been kept, a bone would have moved 0.1, well past both bounds.
        EXPECT_LT(glm::length(Body(bone).Velocity()), 0.5f) << i;
    }
    // Free fall over these steps takes the top bone from height 4 to about 2.6.
    Simulate(0.5);
    EXPECT_LT(bones[0]->GetTransform().Position().y, 3.0f);  // it fell: gravity came back with it

    positions.clear();
    rotations.clear();
    // The same check the other way round: the poses are noted in mid-fall and the bodies switched
    // with no step in between.
    for (GameObject* bone : bones) {
        positions.push_back(bone->GetTransform().Position());
        rotations.push_back(bone->GetTransform().Rotation());
        Body(*bone).SetKinematic(true);
    }
    // Ten steps of falling from rest would lower a bone by about 0.2, so the tight bounds below
    // show that both gravity and the speed of the fall are gone.
    Step(10);
    for (std::size_t i = 0; i < 3; ++i) {
        GameObject& bone = *bones[i];
        EXPECT_LT(glm::distance(bone.GetTransform().Position(), positions[i]), 1e-4f) << i;
        EXPECT_LT(Quat::Angle(bone.GetTransform().Rotation(), rotations[i]), 0.01f) << i;
    }
}

TEST_F(KinematicTest, ARootMovedUnderAFallingBoneThatIsPutBackLeavesTheBoneToPhysics) {
    // A ragdoll's root follows its hips: the root moves, and the hips are put back where they were.
    GameObject& root = CreateBox("Root", Vector3(0.0f, 10.0f, 0.0f), Vector3(0.2f));
    Body(root).SetKinematic(true);
    GameObject& hips = CreateSphere("Hips", Vector3(0.0f, 10.0f, 2.0f), 0.2f, 1.0f, &root.GetTransform());
    for (int i = 1; i <= 20; ++i) {
        // Noted before the root moves, because the hips are its child and are carried along by
        // 0.25. Writing the position back afterwards leaves the world pose unchanged, though the
        // transform was touched twice.
        const Vector3 kept = hips.GetTransform().Position();
        root.GetTransform().Translate(Vector3(0.25f, 0.0f, 0.0f), Space::World);
        hips.GetTransform().SetPosition(kept);
        Step();
    }
    EXPECT_NEAR(root.GetTransform().Position().x, 5.0f, 1e-4f);
    EXPECT_NEAR(hips.GetTransform().Position().x, 0.0f, 1e-4f);
    // Twenty steps of free fall from rest.
    EXPECT_NEAR(hips.GetTransform().Position().y, 10.0f - 210.0f * 9.81f * 0.02f * 0.02f, 1e-3f);
    // Speed is updated before position, so step n moves the hips by n * 9.81 * 0.02 * 0.02, and 1
    // + 2 + ... + 20 = 210 gives a fall of about 0.82. If putting the hips back reset the body,
    // the speed would not have grown to about 3.9.
    EXPECT_NEAR(Body(hips).Velocity().y, -20.0f * 9.81f * 0.02f, 1e-3f);
}

TEST_F(KinematicTest, ABodyMadeDynamicCollidesWithStaticCollidersAgain) {
    CreateGround();
    GameObject& box = CreateBox("Box", Vector3(0.0f, 0.2f, 0.0f));
    Body(box).SetKinematic(true);
    Step(5);  // overlapping the ground, and no pair with it while kinematic
    // Lifted clear while still kinematic, so that the fall starts above the ground and the contact
    // has to be found anew.
    box.GetTransform().SetPosition(Vector3(0.0f, 2.0f, 0.0f));
    Step();
    Body(box).SetKinematic(false);
    Simulate(2.0);
    // Half a unit is the box resting on the ground. If the pair were still left out after the
    // switch, it would fall through.
    EXPECT_NEAR(box.GetTransform().Position().y, 0.5f, 0.02f);
}

TEST_F(KinematicTest, TwoKinematicBodiesNeverReportContactsButQueriesSeeThem) {
    GameObject& a = CreateSphere("A", Vector3(0.0f));
    GameObject& b = CreateSphere("B", Vector3(0.3f, 0.0f, 0.0f));
    auto& recordA = a.AddComponent<ContactRecorder>();
    auto& recordB = b.AddComponent<ContactRecorder>();
    // Overlaps A only.
    GameObject& ground = CreateBox("Static", Vector3(-0.8f, -0.5f, 0.0f), Vector3(1.0f), 0.0f);
    auto& recordGround = ground.AddComponent<ContactRecorder>();
    Body(a).SetKinematic(true);
    Body(b).SetKinematic(true);
    Step(10);
    EXPECT_TRUE(recordA.Reports().empty());
    EXPECT_TRUE(recordB.Reports().empty());
    EXPECT_TRUE(recordGround.Reports().empty());
    // The query's centre is 0.15 from both spheres' centres, so it finds both, and 0.45 from the
    // static box, out of its reach of 0.1.
    EXPECT_EQ(Physics::OverlapSphere(Vector3(0.15f, 0.0f, 0.0f), 0.1f).size(), 2u);
    // A dynamic one among them is reported.
    Body(b).SetKinematic(false);
    // Without gravity B stays inside A, so the contact doesn't depend on a fall.
    Body(b).SetUseGravity(false);
    Step(2);
    // Two steps with one report each: the contact is entered once and not again in the second
    // step.
    EXPECT_EQ(recordA.Count("Enter"), 1);
    EXPECT_EQ(recordB.Count("Enter"), 1);
}

}  // namespace
}  // namespace daub::testing
