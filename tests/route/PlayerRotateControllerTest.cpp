/*
 * Measures how far one call to Rotate turns the player toward the point its segment asks for. The
 * player stays at the origin facing +X before each call, and the waypoints, special point and
 * fight point lie in other directions, so the share of the angle covered identifies both the
 * target and the turning rate. A running fight, the extra option inside its window and the base
 * option are tried in that order of precedence.
 */
#include <gtest/gtest.h>

#include "combat/Enemy.h"
#include "platform/core/Clock.h"
#include "platform/math/Math.h"
#include "route/RouteFixture.h"

namespace daub::testing {
namespace {

// Turning +Z by 90 degrees about Y gives +X, so waypoint b and the special point are both a
// quarter turn away.
const Quaternion kFacingX = Quat::Euler(0, 90, 0);

class PlayerRotateControllerTest : public RouteTest {
protected:
    void SetUp() override {
        Load([this](Scene& scene) {
            AddHub(scene);
            a = &AddWaypoint(scene, "a", {0, 0, 0});
            b = &AddWaypoint(scene, "b", {0, 0, 10});
            c = &AddWaypoint(scene, "c", {-10, 0, 0});
            Chain({a, b, c});
            a->_specialLookPoint = &AddPoint(scene, "special", {0, 10, 0});
            a->_combatLookPoint = &AddPoint(scene, "fight", {-5, 0, -5});
            enemy = &scene.CreateGameObject("enemy").AddComponent<Enemy>();
            a->_enemies->emplace_back(enemy);
            rig = AddPlayer(scene, a);
        });
        Step();
        rig.root->GetTransform().SetRotation(kFacingX);
    }
    // Rotates once from facing +X and returns the share of the way turned toward `toward`.
    float Turn(const Waypoint& w, float remaining, const Vector3& toward) {
        rig.root->GetTransform().SetRotation(kFacingX);
        // `toward` is a world point. It must not coincide with the player or lie along +X, because
        // the angle before the turn is the divisor below.
        const Quaternion target = Quat::LookRotation(toward - rig.Position());
        const float before = Quat::Angle(kFacingX, target);
        rig.rotate->Rotate(w, remaining);
        return 1.0f - Quat::Angle(rig.Rotation(), target) / before;
    }
    bool Unchanged(const Waypoint& w, float remaining) {
        rig.root->GetTransform().SetRotation(kFacingX);
        rig.rotate->Rotate(w, remaining);
        return Quat::Angle(rig.Rotation(), kFacingX) < 1e-3f;
    }

    Waypoint* a = nullptr;
    Waypoint* b = nullptr;
    Waypoint* c = nullptr;
    Enemy* enemy = nullptr;
    PlayerRig rig;
};

TEST_F(PlayerRotateControllerTest, BaseOptionsTurnAtFiveTimesTheFrameTime) {
    // At 0.02 s per frame the share is 5 x 0.02 = 0.1, which is 9 of the 90 degrees to b.
    a->_baseLookOption = BaseLookOption::NextPoint;
    EXPECT_NEAR(Turn(*a, 0.9f, b->Position()), 0.1f, 1e-3f);
    a->_baseLookOption = BaseLookOption::Forward;
    rig.movement->Move({0, -5, 5});                        // standing still: only the direction changes
    EXPECT_NEAR(Turn(*a, 0.9f, {0, -5, 5}), 0.1f, 1e-3f);  // it pitches down toward the step
    a->_baseLookOption = BaseLookOption::None;
    EXPECT_TRUE(Unchanged(*a, 0.9f));
}

TEST_F(PlayerRotateControllerTest, InsideTheWindowAnExtraOptionTakesOverAtTwiceTheFrameTime) {
    a->_baseLookOption = BaseLookOption::NextPoint;
    a->_extraLookOption = ExtraLookOption::SpecialPoint;
    // The extra option's share is 2 x 0.02 = 0.04. Just above the window, at 0.51, the base
    // option's 0.1 returns.
    EXPECT_NEAR(Turn(*a, 0.5f, {0, 10, 0}), 0.04f, 1e-3f);  // the window includes both ends
    EXPECT_NEAR(Turn(*a, 0.0f, {0, 10, 0}), 0.04f, 1e-3f);
    EXPECT_NEAR(Turn(*a, 0.51f, b->Position()), 0.1f, 1e-3f);
    a->_extraLookOption = ExtraLookOption::NextOfNextPoint;
    EXPECT_NEAR(Turn(*a, 0.3f, c->Position()), 0.04f, 1e-3f);
}

TEST_F(PlayerRotateControllerTest, AnExtraOptionWithNothingToFaceHoldsTheFacingInsideTheWindowOnly) {
    b->_baseLookOption = BaseLookOption::NextPoint;
    b->_extraLookOption = ExtraLookOption::NextOfNextPoint;  // c ends the route
    // Inside the window a missing target does not hand over to the base option, although that one
    // has c to look at.
    EXPECT_TRUE(Unchanged(*b, 0.3f));
    EXPECT_NEAR(Turn(*b, 0.8f, c->Position()), 0.1f, 1e-3f);
    b->_extraLookOption = ExtraLookOption::SpecialPoint;  // b has none
    EXPECT_TRUE(Unchanged(*b, 0.3f));
    EXPECT_NEAR(Turn(*b, 0.8f, c->Position()), 0.1f, 1e-3f);
}

TEST_F(PlayerRotateControllerTest, DuringAFightThePlayerFacesTheFightInRealTime) {
    a->_baseLookOption = BaseLookOption::NextPoint;
    a->_extraLookOption = ExtraLookOption::SpecialPoint;
    // The fight counts only once the combat controller has targets; enemies in the waypoint's
    // group alone do not turn the player.
    rig.combat->SetTargets(a->Enemies());
    Time::SetTimeScale(0.0f);
    Step();  // a frame of no game time and 0.02 s of real time
    // The share of 0.2 is 10 x 0.02 s of real time; with game time the frozen clock would give no
    // turn at all.
    EXPECT_NEAR(Turn(*a, 0.3f, {-5, 0, -5}), 0.2f, 1e-3f);
    EXPECT_TRUE(Unchanged(*a, 0.6f));  // above the combat threshold: the base option, in game time
    // The step after restoring the scale gives the clock a normal frame again, which the 0.04
    // expected below depends on.
    Time::SetTimeScale(1.0f);
    Step();

    // Killing the only enemy ends the fight, so the same fraction now selects the special point.
    enemy->Die();
    EXPECT_NEAR(Turn(*a, 0.3f, {0, 10, 0}), 0.04f, 1e-3f);  // the extra option again
}

TEST_F(PlayerRotateControllerTest, ALookTargetOnThePlayersOwnPositionLeavesTheRotationAlone) {
    // A target at zero distance gives no direction to look in. The fight point is tried first,
    // then the next waypoint above the combat threshold.
    a->_combatLookPoint->SetPosition(rig.Position());
    rig.combat->SetTargets(a->Enemies());
    EXPECT_TRUE(Unchanged(*a, 0.3f));
    a->_baseLookOption = BaseLookOption::NextPoint;
    b->GetTransform().SetPosition(rig.Position());
    EXPECT_TRUE(Unchanged(*a, 0.9f));
}

}  // namespace
}  // namespace daub::testing
