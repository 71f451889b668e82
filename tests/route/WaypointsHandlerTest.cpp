#include <gtest/gtest.h>

#include "combat/Enemy.h"
#include "platform/core/Clock.h"
#include "platform/math/Math.h"
#include "platform/particles/ParticleSystem.h"
#include "route/RouteFixture.h"

namespace daub::testing {
namespace {

constexpr float kSpeed = 5.0f;

// The remaining fraction of a segment of the given waypoint for a player at `position` on its path.
float RemainingOnStraight(const Waypoint& w, const Vector3& position) {
    const Vector3 end = w.PathToNext().back().Position();
    return Vec3::Distance(end, position) / Vec3::Distance(end, w.Position());
}

class WaypointsHandlerTest : public RouteTest {
protected:
    // A straight route a -> b -> c along +Z, 10 units per segment.
    void LoadRoute(std::function<void(Scene&)> extra = {}) {
        Load([this, extra](Scene& scene) {
            AddHub(scene);
            a = &AddWaypoint(scene, "a", {0, 0, 0});
            b = &AddWaypoint(scene, "b", {0, 0, 10});
            c = &AddWaypoint(scene, "c", {0, 0, 20});
            Chain({a, b, c});
            rig = AddPlayer(scene, a, kSpeed, 4.0f);
            if (extra)
                extra(scene);
        });
        EventsManager::Instance()->OnVictory.Subscribe([this] { victories.push_back(Time::FrameCount()); });
        EventsManager::Instance()->OnDefeat.Subscribe([this] { ++defeats; });
        Step();
    }
    Enemy& AddEnemy(Scene& scene, Waypoint& w, const std::string& name) {
        auto& enemy = scene.CreateGameObject(name).AddComponent<Enemy>();
        w._enemies->emplace_back(&enemy);
        return enemy;
    }
    // Frames until `done`, at most `limit`; -1 when it never happened.
    int StepUntil(const std::function<bool()>& done, int limit = 5000) {
        for (int i = 1; i <= limit; ++i) {
            Step();
            if (done())
                return i;
        }
        return -1;
    }

    Waypoint* a = nullptr;
    Waypoint* b = nullptr;
    Waypoint* c = nullptr;
    PlayerRig rig;
    std::vector<std::uint64_t> victories;
    int defeats = 0;
};

TEST_F(WaypointsHandlerTest, BeforeTheTapThePlayerStandsOnTheStartFacingAlongThePath) {
    LoadRoute([this](Scene&) {
        rig.root->GetTransform().SetPosition({3, 1, -4});
        rig.root->GetTransform().SetEulerAngles({0, 180, 0});
    });
    RunFor(2.0);
    EXPECT_EQ(rig.Position(), a->Position());
    EXPECT_LT(Quat::Angle(rig.Rotation(), Quat::LookRotation({0, 0, 1})), 1e-3f);
    EXPECT_FALSE(rig.runner->EnableMovement());
    EXPECT_EQ(rig.runner->CurrentWaypoint(), a);
}

TEST_F(WaypointsHandlerTest, ASpecialLookPointOnTheStartGivesTheFirstFacing) {
    LoadRoute([this](Scene& scene) { a->_specialLookPoint = &AddPoint(scene, "look", {10, 0, 0}); });
    EXPECT_LT(Quat::Angle(rig.Rotation(), Quat::LookRotation({1, 0, 0})), 1e-3f);
}

TEST_F(WaypointsHandlerTest, WithoutAStartWaypointTheRunnerReportsItAndNeverMoves) {
    LoadRoute([this](Scene&) {
        rig.runner->_startWaypoint = nullptr;
        rig.root->GetTransform().SetPosition({3, 0, 3});
    });
    EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{"Не задан стартовый вейпоинт."});
    EXPECT_FALSE(rig.runner->Enabled());
    Tap();
    RunFor(10.0);
    EXPECT_EQ(rig.Position(), Vector3(3, 0, 3));
    EXPECT_TRUE(victories.empty());
}

TEST_F(WaypointsHandlerTest, TheRouteIsWalkedSegmentBySegmentToOneVictory) {
    LoadRoute();
    Tap();
    Step();
    EXPECT_FLOAT_EQ(rig.Position().z, kSpeed * 0.08f * kFrame);  // the first step starts from standstill
    EXPECT_TRUE(rig.animator->GetBool("Move"));

    ASSERT_GT(StepUntil([&] { return rig.Position() == b->Position(); }), 0);
    EXPECT_EQ(rig.runner->CurrentWaypoint(), a);
    Step();  // the run notices the arrival and ends its segment
    EXPECT_EQ(rig.runner->CurrentWaypoint(), b);
    const float speedBetween = rig.movement->CurrentSpeed();
    Step();  // the next update starts the next segment, at the speed the last one left
    EXPECT_GT(rig.movement->CurrentSpeed(), speedBetween);
    EXPECT_GT(rig.Position().z, 10.0f);

    ASSERT_GT(StepUntil([&] { return rig.Position() == c->Position(); }), 0);
    const std::uint64_t arrival = Time::FrameCount();
    EXPECT_TRUE(victories.empty());
    RunFor(3.0);
    EXPECT_EQ(victories, std::vector<std::uint64_t>{arrival + 2});
    EXPECT_FALSE(rig.animator->GetBool("Move"));
    EXPECT_EQ(rig.runner->CurrentWaypoint(), c);

    rig.player->Die();  // a defeat after the victory still stops the runner
    EXPECT_FALSE(rig.runner->EnableMovement());
    RunFor(1.0);
    EXPECT_EQ(victories.size(), 1u);
}

TEST_F(WaypointsHandlerTest, ADefeatFreezesThePlayerForGood) {
    LoadRoute();
    Tap();
    Step(30);
    rig.player->Die();
    const Vector3 frozen = rig.Position();
    const Quaternion facing = rig.Rotation();
    EXPECT_GT(frozen.z, 0.0f);
    RunFor(20.0);
    EXPECT_EQ(rig.Position(), frozen);
    EXPECT_EQ(rig.Rotation(), facing);
    EXPECT_TRUE(victories.empty());
    EXPECT_FALSE(rig.runner->EnableMovement());
    EXPECT_FALSE(rig.animator->Enabled());
}

class FightTest : public WaypointsHandlerTest {
protected:
    void LoadFight(bool withHostage) {
        LoadRoute([this, withHostage](Scene& scene) {
            first = &AddEnemy(scene, *a, "first");
            second = &AddEnemy(scene, *a, "second");
            if (withHostage)
                a->_enemies->emplace_back(&scene.CreateGameObject("hostage").AddComponent<Target>());
            a->_combatLookPoint = &AddPoint(scene, "fight", {5, 0, 7});
        });
        rig.combat->OnCombatStart.Subscribe([this] { combatStarts.push_back(Time::FrameCount()); });
    }
    // Runs until the player rests, then for a long while more.
    void WaitAtTheFight() {
        RunFor(8.0);
        rest = rig.Position();
        RunFor(20.0);
    }

    Enemy* first = nullptr;
    Enemy* second = nullptr;
    Vector3 rest{0.0f};
    std::vector<std::uint64_t> combatStarts;
};

TEST_F(FightTest, ThePlayerRestsAtTheStopThresholdUntilTheLastEnemyDies) {
    LoadFight(false);
    Tap();
    Step();
    EXPECT_EQ(combatStarts, std::vector<std::uint64_t>{Time::FrameCount()});  // handed over on departure
    EXPECT_TRUE(rig.combat->InCombat());
    EXPECT_EQ(rig.combat->Targets(), a->Enemies());

    WaitAtTheFight();
    EXPECT_NEAR(Vec3::Distance(rig.Position(), rest), 0.0f, 1e-4f);
    EXPECT_NEAR(RemainingOnStraight(*a, rest), 0.3f, 2e-3f);
    EXPECT_NEAR(rig.runner->RemainingFraction(), 0.3f, 2e-3f);
    // The player faces the fight.
    EXPECT_LT(Quat::Angle(rig.Rotation(), Quat::LookRotation(Vector3(5, 0, 7) - rest)), 0.5f);

    first->Die();
    RunFor(2.0);
    EXPECT_NEAR(Vec3::Distance(rig.Position(), rest), 0.0f, 1e-4f);
    second->Die();
    EXPECT_FALSE(rig.combat->InCombat());
    Step();
    EXPECT_NEAR(rig.movement->CurrentSpeed(), kSpeed * 0.08f, 1e-3f);  // from standstill again
    EXPECT_GT(StepUntil([&] { return !victories.empty(); }), 0);
}

TEST_F(FightTest, ATargetThatIsNotAnEnemyKeepsThePlayerStopped) {
    LoadFight(true);
    Tap();
    WaitAtTheFight();
    first->Die();
    second->Die();
    EXPECT_FALSE(rig.combat->InCombat());  // the fight is over ...
    RunFor(10.0);
    EXPECT_NEAR(Vec3::Distance(rig.Position(), rest), 0.0f, 1e-4f);  // ... but the group never empties
    EXPECT_TRUE(victories.empty());
}

TEST_F(WaypointsHandlerTest, ConfettiFiresWhenThePlayerLeavesItsWaypoint) {
    LoadRoute([this](Scene& scene) {
        for (Waypoint* w : {a, b, c})
            AddConfetti(scene, *w, w->Name() + "Confetti");
    });
    auto playing = [&](const char* name) { return Named(name)->GetComponent<ParticleSystem>()->IsPlaying(); };
    RunFor(1.0);
    EXPECT_FALSE(playing("aConfetti"));
    Tap();
    Step();
    EXPECT_TRUE(playing("aConfetti"));
    EXPECT_FALSE(playing("bConfetti"));
    ASSERT_GT(StepUntil([&] { return rig.runner->CurrentWaypoint() == b; }), 0);
    EXPECT_FALSE(playing("bConfetti"));
    Step();
    EXPECT_TRUE(playing("bConfetti"));
    ASSERT_GT(StepUntil([&] { return !victories.empty(); }), 0);
    EXPECT_FALSE(playing("cConfetti"));  // the last waypoint is never left
}

TEST_F(WaypointsHandlerTest, APathOfOneSampleEndsItsSegmentWithoutAStep) {
    LoadRoute([this](Scene&) {
        a->_trajectory = TrajectoryType::BezierCurve;
        a->_bezierSegmentsCount = 0;
    });
    ASSERT_EQ(a->PathToNext().size(), 1u);
    Tap();
    Step();
    EXPECT_EQ(rig.runner->CurrentWaypoint(), b);
    EXPECT_EQ(rig.Position(), a->Position());
    Step();
    EXPECT_GT(rig.Position().z, 0.0f);  // the segment from b heads for c from where the player stands
    EXPECT_GT(StepUntil([&] { return !victories.empty(); }), 0);
}

TEST_F(WaypointsHandlerTest, AJumpIsFlownOneSamplePerTimeStepWithItsAnimations) {
    LoadRoute([this](Scene&) {
        b->_trajectory = TrajectoryType::JumpCurve;
        b->_jumpAngle = 45.0f;
    });
    const auto& arc = b->PathToNext();
    ASSERT_EQ(arc.size(), 11u);  // the level 10-unit jump at 45 degrees
    Tap();

    // Walking up to the jump: the take-off starts in the last tenth, while still walking.
    ASSERT_GT(StepUntil([&] { return rig.runner->RemainingFraction() < 0.1f; }), 0);
    Step();
    EXPECT_TRUE(rig.animator->GetBool("Jump"));
    EXPECT_TRUE(rig.animator->GetBool("Move"));
    ASSERT_GT(StepUntil([&] { return rig.runner->CurrentWaypoint() == b; }), 0);
    Step();
    EXPECT_FALSE(rig.animator->GetBool("Move"));
    EXPECT_TRUE(rig.animator->GetBool("Jump"));

    std::vector<int> framesPerSample;
    float highestPitchUp = 0.0f, lowestPitch = 0.0f;
    for (std::size_t k = 1; k + 1 < arc.size(); ++k) {
        framesPerSample.push_back(StepUntil(
            [&] {
                const float pitch = rig.root->GetTransform().Forward().y;
                highestPitchUp = std::max(highestPitchUp, pitch);
                lowestPitch = std::min(lowestPitch, pitch);
                return rig.Position() == arc[k].Position();
            },
            50));
    }
    // 0.1 s at 0.02 s a frame, and at most one more frame to stand exactly on the sample.
    for (int frames : framesPerSample)
        EXPECT_TRUE(frames == 5 || frames == 6) << frames;
    EXPECT_GT(highestPitchUp, 0.3f);  // facing along the arc: up on the way up ...
    EXPECT_LT(lowestPitch, -0.3f);    // ... and down on the way down
    ASSERT_GT(StepUntil([&] { return rig.Position() == c->Position(); }, 50), 0);
    EXPECT_FALSE(rig.animator->GetBool("Jump"));  // the landing started in the last tenth
}

}  // namespace
}  // namespace daub::testing
