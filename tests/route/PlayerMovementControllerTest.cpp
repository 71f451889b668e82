/*
 * Drives the movement controller directly on a three-waypoint route: a walk along +Z, a jump, and
 * a landing point that ends the route. CalculateSpeed sets the current speed from the segment, the
 * sample index and the fraction of the segment still to go; Move then uses that speed for one
 * frame's step. The animator's "Speed", "Move" and "Jump" parameters show what the model would
 * play. Expected numbers rest on a frame of 0.02 s.
 */
#include <gtest/gtest.h>

#include "combat/Enemy.h"
#include "platform/math/Math.h"
#include "route/RouteFixture.h"

namespace daub::testing {
namespace {

constexpr float kSpeed = 5.0f;
constexpr float kAcceleration = 4.0f;  // 4 x 0.02 s: 8 % of the way to cruising speed per frame

// Builds the route and player rig once per test. The enemy starts outside every waypoint's group,
// so a test that wants a fight adds it to a segment itself. The trajectory fields are set inside
// the build callback, before the waypoints wake, because the jump's path is sampled then.
class PlayerMovementControllerTest : public RouteTest {
protected:
    void SetUp() override {
        Load([this](Scene& scene) {
            AddHub(scene);
            walk = &AddWaypoint(scene, "walk", {0, 0, 0});
            jump = &AddWaypoint(scene, "jump", {0, 0, 10});
            land = &AddWaypoint(scene, "land", {0, 2, 16});
            Chain({walk, jump, land});
            jump->_trajectory = TrajectoryType::JumpCurve;
            jump->_jumpAngle = 45.0f;
            enemy = &scene.CreateGameObject("enemy").AddComponent<Enemy>();
            rig = AddPlayer(scene, walk, kSpeed, kAcceleration);
        });
        Step();
    }
    PlayerMovementController& Movement() { return *rig.movement; }
    float AnimSpeed() { return rig.animator->GetFloat("Speed"); }

    Waypoint* walk = nullptr;
    Waypoint* jump = nullptr;
    Waypoint* land = nullptr;
    Enemy* enemy = nullptr;
    PlayerRig rig;
};

TEST_F(PlayerMovementControllerTest, FromStandstillTheSpeedApproachesCruisingSpeed) {
    // Each call closes 4 x 0.02 = 8 % of the gap to cruising speed: 0 becomes 0.4, and the second
    // call adds 8 % of the remaining 4.6, giving 0.768.
    Movement().CalculateSpeed(*walk, 0, 1.0f);
    EXPECT_FLOAT_EQ(Movement().CurrentSpeed(), kSpeed * 0.08f);
    EXPECT_FLOAT_EQ(AnimSpeed(), 0.08f);  // the animation ratio equals the cruising speed
    Movement().CalculateSpeed(*walk, 0, 0.9f);
    EXPECT_FLOAT_EQ(Movement().CurrentSpeed(), 0.4f + (kSpeed - 0.4f) * 0.08f);
    // 100 x 0.02 would be a factor of 2 and overshoot to beyond 5; limited to 1 it lands exactly
    // on cruising speed.
    Movement()._acceleration = 100.0f;  // the factor is clamped to 1
    Movement().CalculateSpeed(*walk, 0, 0.8f);
    EXPECT_FLOAT_EQ(Movement().CurrentSpeed(), kSpeed);
    EXPECT_FLOAT_EQ(AnimSpeed(), 1.0f);
}

TEST_F(PlayerMovementControllerTest, BeforeAFightTheSpeedFallsLinearlyToStandstill) {
    walk->_enemies->emplace_back(enemy);
    struct Case {
        float startCombat, stopMovement, remaining, expected;
    };
    // The expected speed is 5 x (remaining - stop) / (start - stop), limited to 0..5. For 0.5 and
    // 0.3 at 0.4 that is 5 x 0.1 / 0.2 = 2.5. With stop above start, (0.1 - 0.5) / (0.3 - 0.5) = 2
    // is limited to 1, hence full speed.
    const Case cases[] = {
        {0.5f, 0.3f, 0.49999f, kSpeed},  {0.5f, 0.3f, 0.4f, kSpeed / 2},
        {0.5f, 0.3f, 0.35f, kSpeed / 4}, {0.5f, 0.3f, 0.3f, 0.0f},
        {0.5f, 0.3f, 0.05f, 0.0f},       {0.4f, 0.4f, 0.39f, 0.0f},  // equal thresholds: standstill at once
        {0.3f, 0.5f, 0.1f, kSpeed},                                  // stop above start: never brakes
    };
    for (const Case& c : cases) {
        walk->_startCombatThreshold = c.startCombat;
        walk->_stopMovementThreshold = c.stopMovement;
        // The brake does not depend on the speed before it.
        Movement().CalculateSpeed(*walk, 0, 1.0f);
        Movement().CalculateSpeed(*walk, 0, c.remaining);
        EXPECT_NEAR(Movement().CurrentSpeed(), c.expected, 1e-3f)
            << c.startCombat << " " << c.stopMovement << " at " << c.remaining;
    }
}

TEST_F(PlayerMovementControllerTest, OnceTheGroupIsEmptyTheSpeedGrowsAgainFromStandstill) {
    walk->_enemies->emplace_back(enemy);
    // The thresholds keep their defaults here, so the test relies on those bringing the player to
    // rest at 0.3.
    Movement().CalculateSpeed(*walk, 0, 0.3f);
    ASSERT_EQ(Movement().CurrentSpeed(), 0.0f);
    walk->_enemies->clear();
    // Same segment and same fraction: only the emptied group makes the difference between braking
    // and accelerating.
    Movement().CalculateSpeed(*walk, 0, 0.3f);
    EXPECT_FLOAT_EQ(Movement().CurrentSpeed(), kSpeed * 0.08f);
}

TEST_F(PlayerMovementControllerTest, AJumpFliesEachSampleInOneTimeStepWhateverTheEnemies) {
    // On a walking segment this enemy would brake the player at 0.2; a jump has to ignore it, or
    // the flight would stall in the air.
    jump->_enemies->emplace_back(enemy);
    const auto& path = jump->PathToNext();
    ASSERT_GE(path.size(), 3u);
    // Index i stands for the stretch from sample i to i + 1, so size - 2 is the last valid one. At
    // least three samples are needed for index 1 to have a successor.
    for (int i : {0, 1, static_cast<int>(path.size()) - 2}) {
        const auto k = static_cast<std::size_t>(i);
        Movement().CalculateSpeed(*jump, i, 0.2f);
        EXPECT_FLOAT_EQ(
            Movement().CurrentSpeed(),
            Vec3::Distance(path[k + 1].Position(), path[k].Position()) / jump->TrajectoryTimeStep());
    }
}

TEST_F(PlayerMovementControllerTest, MoveStepsAtMostOneFramesTravelAndLandsOnTheTarget) {
    Movement()._acceleration = 100.0f;
    Movement().CalculateSpeed(*walk, 0, 1.0f);  // 5 units/s: 0.1 per frame
    Movement().Move({0, 0, 1});
    // The direction is the target minus the new position, 1 - 0.1 = 0.9, so its length is the
    // distance still to go.
    EXPECT_NEAR(rig.Position().z, 0.1f, 1e-6f);
    EXPECT_NEAR(Movement().MovementDirection().z, 0.9f, 1e-5f);  // not normalised
    // Only 0.05 is left and a frame covers 0.1, so the step stops on the target. The difference is
    // then zero and the forward axis stands in as the direction.
    rig.root->GetTransform().SetPosition({0, 0, 0.95f});
    Movement().Move({0, 0, 1});
    EXPECT_EQ(rig.Position(), Vector3(0, 0, 1));
    EXPECT_EQ(Movement().MovementDirection(), rig.root->GetTransform().Forward());
}

TEST_F(PlayerMovementControllerTest, EachSegmentStartsWalkingOrJumping) {
    Movement().SetMovementAnimations(*walk);
    EXPECT_TRUE(rig.animator->GetBool("Move"));
    EXPECT_FALSE(rig.animator->GetBool("Jump"));
    Movement().SetMovementAnimations(*jump);
    EXPECT_FALSE(rig.animator->GetBool("Move"));
    EXPECT_TRUE(rig.animator->GetBool("Jump"));
    // Stopping clears the walking flag without needing a segment.
    Movement().StopAnimMovement();
    EXPECT_FALSE(rig.animator->GetBool("Move"));
}

TEST_F(PlayerMovementControllerTest, TakeOffAndLandingStartInTheLastTenthOfTheSegment) {
    struct Case {
        const char* segment;
        float remaining;
        bool jumpBefore, jumpAfter;
    };
    // The fractions 0.11 and 0.09 lie on either side of the 0.1 limit. Near the end, "Jump" takes
    // the value the next segment needs.
    const Case cases[] = {
        {"walk", 0.11f, false, false}, {"walk", 0.09f, false, true},  // the next segment is a jump
        {"jump", 0.5f, true, true},    {"jump", 0.09f, true, false},  // landing
        {"land", 0.01f, true, true},                                  // no next waypoint, not a jump
    };
    for (const Case& c : cases) {
        // Presetting the flag tells "left alone" from "written": on the last segment it has to
        // stay true although no jump follows.
        rig.animator->SetBool("Jump", c.jumpBefore);
        rig.animator->SetBool("Move", true);
        Movement().SetJumpAnims(*Named(c.segment)->GetComponent<Waypoint>(), c.remaining);
        EXPECT_EQ(rig.animator->GetBool("Jump"), c.jumpAfter) << c.segment << " at " << c.remaining;
        EXPECT_TRUE(rig.animator->GetBool("Move"));  // walking goes on until the jump segment begins
    }
}

TEST_F(PlayerMovementControllerTest, DefeatFreezesTheModelsAnimation) {
    // The controller learns of the defeat through the hub's event, which is why the fixture's
    // scene needs a hub.
    EventsManager::Instance()->EnableDefeat();
    EXPECT_FALSE(rig.animator->Enabled());
}

}  // namespace
}  // namespace daub::testing
