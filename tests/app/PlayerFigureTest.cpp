/*
 * Plays level 1 from start to victory with its enemies removed, and compares the figure's
 * animation with the route. The set-up loads the level, starts the walk and finds the animator and
 * two leg bones. The test then steps frame by frame, sampling bone rotations and animator states,
 * until the victory subscription sets the flag or the frames run out. The log has to stay free of
 * errors throughout.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/daub/GameContent.h"
#include "combat/Enemy.h"
#include "game_flow/EventsManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/io/Paths.h"
#include "platform/math/Math.h"
#include "platform/scene/Prefabs.h"
#include "route/Waypoint.h"
#include "testing/EngineTest.h"

namespace daub::app {
namespace {

// Level 1 as shipped, started the way the first tap starts it, at 60 frames a second.
class PlayerFigureTest : public ::testing::Test {
protected:
    void SetUp() override {
        Paths::SetContentRoot({});
        std::vector<std::string> errors;
        ASSERT_TRUE(LoadGameContent(engine, content, errors)) << ::testing::PrintToString(errors);
        engine.Scenes().SetBuildList(content.scenes);
        ASSERT_TRUE(engine.Scenes().LoadNow(1));
        engine.RunFrames(30, kFrame);
        ASSERT_NE(EventsManager::Instance(), nullptr);
        // Subscribed before the walk starts, so that the victory cannot pass unnoticed.
        EventsManager::Instance()->OnVictory.Subscribe([this] { won = true; });
        // The walk is under test, not the fights: the route's enemies are gone before it starts, so
        // that the player passes every waypoint without stopping.
        for (Enemy* enemy : FindObjectsOfType<Enemy>())
            enemy->Die();
        EventsManager::Instance()->StartMoving();
        EventsManager::Instance()->StartGame();
        GameObject* model = FindGameObject("PlayerModel");
        ASSERT_NE(model, nullptr);
        animator = model->GetComponent<Animator>();
        ASSERT_NE(animator, nullptr);
        thigh = model->GetTransform().Find("PlayerFigure/Armature/Hips/UpperLegL");
        // The shin hangs below the thigh, so its local rotation shows the bend of the knee alone,
        // without the swing of the thigh.
        shin = model->GetTransform().Find("PlayerFigure/Armature/Hips/UpperLegL/LowerLegL");
        ASSERT_NE(thigh, nullptr);
        ASSERT_NE(shin, nullptr);
    }
    void TearDown() override { engine.Scenes().UnloadAll(); }

    static constexpr float kFrame = 1.0f / 60.0f;
    // Declared before the engine, so it exists before the engine does and outlives it.
    LogCapture log;
    Engine engine;
    GameContent content;
    Animator* animator = nullptr;
    Transform* thigh = nullptr;
    Transform* shin = nullptr;
    bool won = false;
};

TEST_F(PlayerFigureTest, TheFigureRunsWithItsLegsAndJumpsOnEveryJumpSegment) {
    int jumps = 0;
    // A jump waypoint without a successor starts no segment and is not counted.
    for (const Waypoint* w : FindObjectsOfType<Waypoint>())
        jumps += w->Trajectory() == TrajectoryType::JumpCurve && w->NextWaypoint();
    // Without a jump on the route the comparison at the end would pass as 0 == 0.
    ASSERT_GT(jumps, 0);

    // The legs swing: between frames 100 and 145 each leg bone turns at least 20 degrees away from where it
    // was.
    Quaternion thighAt100, shinAt100;
    float thighTurn = 0.0f, shinTurn = 0.0f;
    int entered = 0;
    bool inJump = false;
    // 3600 frames are 60 s of game time, a bound for a walk that never arrives.
    for (int frame = 1; frame <= 3600 && !won; ++frame) {
        engine.Step(kFrame);
        if (frame == 100) {
            thighAt100 = thigh->LocalRotation();
            shinAt100 = shin->LocalRotation();
        } else if (frame > 100 && frame <= 145) {
            // The figure has to be running in this whole window, so the route's first jump must
            // come later than frame 145.
            EXPECT_TRUE(animator->IsInState("Run")) << frame << " " << animator->CurrentStateName();
            thighTurn = std::max(thighTurn, Quat::Angle(thighAt100, thigh->LocalRotation()));
            shinTurn = std::max(shinTurn, Quat::Angle(shinAt100, shin->LocalRotation()));
        }
        const bool now = animator->IsInState("Jump");
        // Counts entries, not frames: a jump lasting 40 frames adds one. Two jumps count as two
        // only if the animator leaves the state for at least a frame between them.
        entered += now && !inJump;
        inJump = now;
    }
    // The turns stay 0 if the level ends by frame 100, so a walk that is too short fails here as
    // well.
    EXPECT_GE(thighTurn, 20.0f);
    EXPECT_GE(shinTurn, 20.0f);
    EXPECT_TRUE(won) << "the level is won as before";
    EXPECT_EQ(entered, jumps);
    EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{});
}

}  // namespace
}  // namespace daub::app
