// The engine's share of a step follows what moved or changed: a world asleep costs no per-body
// work, and what game code does to sleeping bodies (moves, layers, forces) is still seen.
#include <gtest/gtest.h>

#include "PhysicsTest.h"

namespace daub::testing {
namespace {

class StepWorkTest : public PhysicsTest {
protected:
    // Boxes resting on the ground in a row, stepped until Bullet has put them all to sleep.
    std::vector<GameObject*> SleepingBoxes(int count) {
        CreateGround();
        std::vector<GameObject*> boxes;
        for (int i = 0; i < count; ++i)
            boxes.push_back(&CreateBox("Box" + std::to_string(i),
                                       Vector3(-7.0f + 1.5f * static_cast<float>(i), 0.5f, 3.0f)));
        for (int s = 0; s < 400 && !AllAsleep(boxes); ++s)
            Step();
        EXPECT_TRUE(AllAsleep(boxes));
        return boxes;
    }
    static bool AllAsleep(const std::vector<GameObject*>& boxes) {
        for (GameObject* box : boxes)
            if (!Body(*box).IsSleeping())
                return false;
        return true;
    }
    std::uint64_t Visited() { return World().Work().bodiesVisited; }
    std::uint64_t ManifoldsRead() { return World().Work().manifoldsRead; }
};

TEST_F(StepWorkTest, ASleepingWorldCostsNoPerBodyWork) {
    const auto boxes = SleepingBoxes(6);
    Step();  // the step after the last one fell asleep notes that it rests
    const std::uint64_t visited = Visited();
    const std::uint64_t read = ManifoldsRead();
    Step(20);
    EXPECT_EQ(Visited(), visited);
    EXPECT_EQ(ManifoldsRead(), read);
    EXPECT_TRUE(AllAsleep(boxes));
}

TEST_F(StepWorkTest, WakingOneBodyCostsThatBodyOnly) {
    const auto boxes = SleepingBoxes(6);
    Step();
    const std::uint64_t before = Visited();
    Body(*boxes[2]).AddForce(Vector3(0.0f, 300.0f, 0.0f), ForceMode::Impulse);
    Step();
    // It is synced (game code touched it), its velocity noted before the step and its pose
    // written after it; the others are not looked at.
    EXPECT_EQ(Visited() - before, 3u);
    EXPECT_GT(boxes[2]->GetTransform().Position().y, 0.5f);
    for (GameObject* box : boxes) {
        if (box != boxes[2]) {
            EXPECT_TRUE(Body(*box).IsSleeping()) << box->Name();
        }
    }
}

// Game code changes sleeping bodies between steps without a call on the body: the step sees it.
TEST_F(StepWorkTest, MovingASleepingBodysTransformTeleportsIt) {
    const auto boxes = SleepingBoxes(3);
    Step(3);
    boxes[1]->GetTransform().SetPosition(Vector3(0.5f, 3.0f, -2.0f));
    Step();
    EXPECT_NEAR(Body(*boxes[1]).Position().y, 3.0f, 0.05f);
    EXPECT_NEAR(Body(*boxes[1]).Position().x, 0.5f, 1e-4f);
    EXPECT_FALSE(Body(*boxes[1]).IsSleeping());
    Simulate(2.0);
    EXPECT_NEAR(boxes[1]->GetTransform().Position().y, 0.5f, 0.05f);  // fell back down
}

TEST_F(StepWorkTest, ALayerChangeAloneReachesTheSleepingWorld) {
    const auto boxes = SleepingBoxes(3);
    Step(3);
    ASSERT_EQ(HitBelow(Vector3(-5.5f, 5.0f, 3.0f)), boxes[1]->GetComponent<Collider>());
    boxes[1]->SetLayer(5);
    World().IgnoreLayerCollision(5, 0, true);
    boxes[1]->GetComponent<Rigidbody>()->WakeUp();
    Step(40);
    // Its pair with the ground is gone: it falls through.
    EXPECT_LT(boxes[1]->GetTransform().Position().y, -1.0f);
    EXPECT_GT(boxes[0]->GetTransform().Position().y, 0.4f);
}

TEST_F(StepWorkTest, SleepingPairsKeepTouchingAndEndWhenOneLeaves) {
    const auto boxes = SleepingBoxes(2);
    auto& recorder = boxes[0]->AddComponent<ContactRecorder>();
    // The other box is kept awake, so that the steps read contacts while the first one sleeps.
    for (int s = 0; s < 30; ++s) {
        Body(*boxes[1]).WakeUp();
        Step();
    }
    EXPECT_TRUE(Body(*boxes[0]).IsSleeping());
    EXPECT_EQ(recorder.Count("Exit"), 0);  // asleep on the ground is still touching it
    Body(*boxes[0]).SetVelocity(Vector3(0.0f, 6.0f, 0.0f));
    Step(10);
    ASSERT_EQ(recorder.Count("Exit"), 1);
    EXPECT_EQ(recorder.Reports()[0].other, "Ground");
    Simulate(3.0);
    EXPECT_EQ(recorder.Count("Enter"), 1);  // and lands again
}

// A body asleep under a parent body that moves is carried, then put back at its own pose.
TEST_F(StepWorkTest, ASleepingChildBodyKeepsItsPoseWhenItsParentMoves) {
    CreateGround();
    GameObject& carrier = CreateBox("Carrier", Vector3(2.0f, 4.0f, 1.0f));
    GameObject& rider =
        CreateBox("Rider", Vector3(-3.0f, 0.5f, 1.0f), Vector3(1.0f), 1.0f, &carrier.GetTransform());
    for (int s = 0; s < 400 && !Body(rider).IsSleeping(); ++s)
        Step();
    ASSERT_TRUE(Body(rider).IsSleeping());
    const Vector3 resting = rider.GetTransform().Position();
    Body(carrier).SetVelocity(Vector3(3.0f, 0.0f, 0.0f));
    Body(carrier).SetUseGravity(false);
    Step(5);
    EXPECT_TRUE(Body(rider).IsSleeping());
    EXPECT_LT(glm::distance(rider.GetTransform().Position(), resting), 1e-5f);
}

// Bodies join and leave in any order, children before their parents, between steps and with no
// step in between, and every step still writes parents first: a child written before its parent
// would be carried off its own pose by the parent's write, its transform no longer its body's.
TEST_F(StepWorkTest, BodiesJoiningAndLeavingInAnyOrderAreWrittenParentsFirst) {
    std::vector<GameObject*> chains;
    const auto addBody = [](GameObject& o, const Vector3& velocity) {
        o.AddComponent<SphereCollider>().SetRadius(0.3f);
        Rigidbody& body = o.AddComponent<Rigidbody>();
        body.SetUseGravity(false);
        body.SetVelocity(velocity);
        body.SetAngularVelocity(Vector3(0.7f, -1.1f, 1.9f) + 0.1f * velocity);
    };
    // Three bodies one inside the other, joining child first, each flying its own way.
    const auto chain = [&](int i) {
        GameObject& top = Create("Top" + std::to_string(i));
        top.GetTransform().SetPosition(Vector3(10.0f * static_cast<float>(i), 3.0f, 0.0f));
        GameObject& middle = Create("Middle", &top.GetTransform());
        middle.GetTransform().SetLocalPosition(Vector3(0.0f, 2.0f, 0.0f));
        GameObject& bottom = Create("Bottom", &middle.GetTransform());
        bottom.GetTransform().SetLocalPosition(Vector3(2.0f, 0.0f, 0.0f));
        const float f = 1.0f + 0.25f * static_cast<float>(i);
        addBody(bottom, Vector3(-1.0f, 0.5f, 2.0f) * f);
        addBody(middle, Vector3(0.0f, -2.0f, 1.0f) * f);
        addBody(top, Vector3(3.0f, 1.0f, -1.0f) * f);
        chains.push_back(&top);
    };
    // The world's own steps, without frames between them: nothing else comes between the joins
    // and the step that writes them back.
    const auto step = [this] { World().Step(engine.GetClock().fixedDeltaTime); };
    for (int i = 0; i < 6; ++i)
        chain(i);
    step();
    for (int gone : {3, 1}) {
        Destroy(*chains[static_cast<std::size_t>(gone)]);
        chains.erase(chains.begin() + gone);
    }
    engine.ProcessDestroys();
    for (int i = 6; i < 10; ++i)
        chain(i);
    // The middle of the first chain leaves and joins again: its record comes after its child's.
    GameObject& middle = chains[0]->GetTransform().Find("Middle")->GetGameObject();
    Destroy(Body(middle));
    engine.ProcessDestroys();
    addBody(middle, Vector3(1.0f, 1.0f, 1.0f));
    // A query between the joins and the step finds the newest body.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(90.0f, -5.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f), 20.0f, hit));
    EXPECT_EQ(&hit.collider->GetGameObject(), chains.back());

    for (int s = 0; s < 6; ++s) {
        step();
        for (GameObject* top : chains)
            for (Transform* t : {&top->GetTransform(), top->GetTransform().Find("Middle"),
                                 top->GetTransform().Find("Middle/Bottom")}) {
                SCOPED_TRACE(top->Name() + " " + t->Name() + " step " + std::to_string(s));
                const Rigidbody& body = *t->GetGameObject().GetComponent<Rigidbody>();
                EXPECT_LT(glm::distance(t->Position(), body.Position()), 1e-4f);
                EXPECT_GT(std::abs(glm::dot(t->Rotation(), body.Rotation())), 1.0f - 1e-6f);
            }
    }
    EXPECT_GT(glm::distance(chains.back()->GetTransform().Position(), Vector3(90.0f, 3.0f, 0.0f)), 0.5f);
}

}  // namespace
}  // namespace daub::testing
