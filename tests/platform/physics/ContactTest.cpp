/*
 * Drops simple bodies onto a ground or through a trigger and checks which contact reports arrive,
 * on which side, in what order and how often. Recorders are attached before the simulation runs
 * and are read after it, and a shared journal interleaves reports with fixed updates where order
 * matters. Later tests disturb a pair on purpose: by moving a body away, swapping its collider in
 * the air, or deactivating an object from inside its own report.
 */
#include "PhysicsTest.h"

#include "platform/core/Objects.h"

namespace daub::testing {
namespace {

class ContactTest : public PhysicsTest {};

// Logs its own fixed updates into the journal, to order them against contact reports.
class FixedLogger final : public Behaviour {
public:
    explicit FixedLogger(Journal& journal) : _journal(journal) {}
    void FixedUpdate() override {
        _journal.Add("FixedUpdate " + std::to_string(Engine::Current().GetClock().fixedStepCount));
    }

private:
    // Held by reference, so the journal must outlive every fixed update of this component.
    Journal& _journal;
};

TEST_F(ContactTest, AFallingBallReportsOneBeginOnBothSidesWithPointsOnTheSurfaces) {
    GameObject& ground = CreateGround();
    GameObject& ball = CreateSphere("Ball", Vector3(0.0f, 2.0f, 0.0f));
    auto& onGround = ground.AddComponent<ContactRecorder>();
    auto& onBall = ball.AddComponent<ContactRecorder>();
    Simulate(3.0);

    // These counts must hold before the first reports are indexed below. No exit may follow
    // either: the ball settles without leaving the ground again.
    ASSERT_EQ(onBall.Count("Enter"), 1);
    ASSERT_EQ(onGround.Count("Enter"), 1);
    EXPECT_EQ(onBall.Count("Exit"), 0);
    const auto& b = onBall.Reports()[0];
    const auto& g = onGround.Reports()[0];
    EXPECT_EQ(b.other, "Ground");
    EXPECT_EQ(b.otherCollider, ground.GetComponent<Collider>());
    EXPECT_EQ(b.thisCollider, ball.GetComponent<Collider>());
    // The ground has a collider but no rigid body, so only the ground's report names a body on the
    // other side.
    EXPECT_EQ(b.otherBody, nullptr);
    EXPECT_EQ(g.other, "Ball");
    EXPECT_EQ(g.otherBody, &Body(ball));
    EXPECT_EQ(b.step, g.step);
    EXPECT_TRUE(b.inFixedStep);

    // Without points the loop would pass without checking anything, and unequal sizes would let
    // the index run past the ground's list.
    ASSERT_FALSE(b.points.empty());
    ASSERT_EQ(b.points.size(), g.points.size());
    for (std::size_t i = 0; i < b.points.size(); ++i) {
        const ContactPoint& p = b.points[i];
        EXPECT_NEAR(p.point.y, 0.0f, 0.03f);
        EXPECT_NEAR(glm::distance(p.point, b.position), 0.5f, 0.03f);
        // Each side gets the normal pointing towards itself: up for the ball, down for the ground.
        // The points themselves are identical on both sides.
        EXPECT_GT(p.normal.y, 0.999f);
        EXPECT_LT(g.points[i].normal.y, -0.999f);
        EXPECT_EQ(g.points[i].point, p.point);
        EXPECT_LT(p.separation, 0.002f);
    }
    // It struck at about sqrt(2 g h) for the 1.5 it fell.
    EXPECT_NEAR(b.relativeVelocity.y, std::sqrt(2.0f * 9.81f * 1.5f), 0.3f);
    // The ball moves down yet its report holds about +5.42, so the value is the other side's
    // velocity minus its own. The ground sees the same speed with the sign turned.
    EXPECT_NEAR(g.relativeVelocity.y, -b.relativeVelocity.y, 1e-5f);
}

TEST_F(ContactTest, ReportsComeInTheOrderThePairsBeganAfterTheFixedUpdates) {
    Journal journal;
    GameObject& ground = CreateGround();
    ground.AddComponent<FixedLogger>(journal);
    // Created first but landing last, so creation order can't pass for contact order: this ball
    // falls 2.5 in about 0.71 s, the low one 0.5 in about 0.32 s.
    CreateSphere("High", Vector3(3.0f, 3.0f, 0.0f)).AddComponent<ContactRecorder>(&journal);
    CreateSphere("Low", Vector3(-3.0f, 1.0f, 0.0f)).AddComponent<ContactRecorder>(&journal);
    Simulate(2.0);
    const int low = journal.IndexOf("Enter Low-Ground");
    const int high = journal.IndexOf("Enter High-Ground");
    // At least 1 and not 0, because the entry just before the low ball's report is read below.
    ASSERT_GE(low, 1);
    ASSERT_GE(high, 1);
    EXPECT_LT(low, high);
    EXPECT_EQ(journal.Count("Enter Low-Ground"), 1);
    EXPECT_EQ(journal.Count("Enter High-Ground"), 1);
    // Each report follows the fixed update of its own step.
    EXPECT_EQ(journal.Entries()[static_cast<std::size_t>(low) - 1].rfind("FixedUpdate", 0), 0u);
}

TEST_F(ContactTest, APairThatPartsReportsOneEndAndBeginsAgainOnTheNextTouch) {
    CreateGround();
    GameObject& ball = CreateSphere("Ball", Vector3(0.0f, 1.0f, 0.0f));
    auto& record = ball.AddComponent<ContactRecorder>();
    Simulate(1.0);
    // Lifts the resting ball off the ground. The three steps that follow are too short for it to
    // land again, so they must yield one exit and no repeats.
    ball.GetTransform().SetPosition(Vector3(0.0f, 3.0f, 0.0f));
    Step(3);
    EXPECT_EQ(record.Count("Exit"), 1);
    EXPECT_EQ(record.Reports().back().kind, "Exit");
    EXPECT_TRUE(record.Reports().back().points.empty());
    Simulate(2.0);
    EXPECT_EQ(record.Count("Enter"), 2);
    EXPECT_EQ(record.Count("Exit"), 1);
}

TEST_F(ContactTest, AChildColliderOfABodyReportsToItsObjectAndToTheBodysObject) {
    CreateGround();
    GameObject& root = CreateSphere("Root", Vector3(0.0f, 3.0f, 0.0f), 0.25f);
    // The box reaches down to y = 1.5 and the root's sphere only to 2.75, so the foot lands first
    // and carries the root clear of the ground.
    GameObject& foot =
        CreateBox("Foot", Vector3(0.0f, 2.0f, 0.0f), Vector3(1.0f), 0.0f, &root.GetTransform());
    auto& onRoot = root.AddComponent<ContactRecorder>();
    auto& onFoot = foot.AddComponent<ContactRecorder>();
    Simulate(2.0);
    ASSERT_EQ(onFoot.Count("Enter"), 1);
    ASSERT_EQ(onRoot.Count("Enter"), 1);
    // The root's report names the child's collider, which tells a handler on the body which part
    // was struck.
    EXPECT_EQ(onRoot.Reports()[0].thisCollider, foot.GetComponent<Collider>());
    EXPECT_EQ(onRoot.Reports()[0].other, "Ground");
}

TEST_F(ContactTest, ABodyWhoseColliderIsReplacedInTheAirReportsItsNewCollider) {
    GameObject& ground = CreateGround();
    GameObject& ball = CreateSphere("Ball", Vector3(0.0f, 3.0f, 0.0f));
    auto& onBall = ball.AddComponent<ContactRecorder>();
    auto& onGround = ground.AddComponent<ContactRecorder>();
    Step(5);  // in the world with its sphere, falling
    Destroy(*ball.GetComponent<SphereCollider>());
    // Lets the body run a step without its sphere before the box is added, so the box is a true
    // replacement and not a second shape.
    Step();
    auto& box = ball.AddComponent<BoxCollider>();
    box.SetSize(Vector3(0.8f));
    Simulate(1.5);
    ASSERT_EQ(onBall.Count("Enter"), 1);
    ASSERT_EQ(onGround.Count("Enter"), 1);
    // Both sides must name the new box; a leftover link to the destroyed sphere would show here.
    EXPECT_EQ(onBall.Reports()[0].thisCollider, &box);
    EXPECT_EQ(onGround.Reports()[0].otherCollider, &box);
    EXPECT_NEAR(ball.GetTransform().Position().y, 0.4f, 0.05f);  // resting on the box's face
}

// Turns the other object off the moment it is struck.
class Vanisher final : public Behaviour, public ICollisionHandler {
public:
    void OnCollisionEnter(const Collision& c) override {
        // Changes the world while reports are still being handed out, the situation the test below
        // depends on.
        c.GetGameObject().SetActive(false);
        ++hits;
    }
    int hits = 0;
};

TEST_F(ContactTest, AHandlerMayTakeTheOtherObjectOutOfTheWorld) {
    GameObject& ground = CreateGround();
    auto& vanisher = ground.AddComponent<Vanisher>();
    GameObject& a = CreateSphere("A", Vector3(0.0f, 1.0f, 0.0f));
    // Two units from A, so the balls never touch each other, and at the same height, so both reach
    // the ground together.
    GameObject& b = CreateSphere("B", Vector3(0.2f, 1.0f, 2.0f));
    auto& onB = b.AddComponent<ContactRecorder>();
    Simulate(1.0);
    EXPECT_EQ(vanisher.hits, 2);
    EXPECT_FALSE(a.ActiveSelf());
    EXPECT_FALSE(b.ActiveSelf());
    // The report to the other side of that same pair is still handed out.
    EXPECT_EQ(onB.Count("Enter"), 1);
    // The ray passes through the place where A landed and must find the ground, since an inactive
    // object has no shape in the world.
    EXPECT_EQ(HitBelow(Vector3(0.0f, 5.0f, 0.0f)), ground.GetComponent<Collider>());
    Destroy(a);
    Step();
    EXPECT_EQ(Named("A"), nullptr);
}

TEST_F(ContactTest, TriggersOverlapWithoutPushingAndReportThroughTheirOwnInterface) {
    // Spans y = -1 to 1. In 1.5 s of free fall the ball drops about 11 units from y = 3, so it
    // enters and leaves the zone well before the check.
    GameObject& zone = CreateBox("Zone", Vector3(0.0f, 0.0f, 0.0f), Vector3(2.0f), 0.0f);
    zone.GetComponent<Collider>()->SetTrigger(true);
    auto& onZone = zone.AddComponent<ContactRecorder>();
    GameObject& ball = CreateSphere("Ball", Vector3(0.0f, 3.0f, 0.0f));
    auto& onBall = ball.AddComponent<ContactRecorder>();
    Simulate(1.5);
    EXPECT_LT(ball.GetTransform().Position().y, -3.0f);  // fell through
    EXPECT_EQ(onZone.Count("TriggerEnter"), 1);
    EXPECT_EQ(onZone.Count("TriggerExit"), 1);
    EXPECT_EQ(onBall.Count("TriggerEnter"), 1);
    // An overlap with a trigger must not also count as a collision.
    EXPECT_EQ(onBall.Count("Enter"), 0);
}

}  // namespace
}  // namespace daub::testing
