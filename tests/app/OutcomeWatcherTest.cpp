#include "app/daub/OutcomeWatcher.h"

#include <gtest/gtest.h>

#include "game_flow/EventsManager.h"
#include "platform/core/SceneSystem.h"
#include "testing/EngineTest.h"

namespace daub::app {
namespace {

class OutcomeWatcherTest : public testing::EngineTest {
protected:
    void SetUp() override {
        const auto level = [](Scene& scene, std::string&) {
            scene.CreateGameObject("hub").AddComponent<EventsManager>();
            return true;
        };
        engine.Scenes().SetBuildList(
            {{"Start", [](Scene&, std::string&) { return true; }}, {"One", level}, {"Two", level}});
    }
    void Frames(int count, float seconds) { engine.RunFrames(count, seconds); }
};

// Each outcome tells the level's own frames and time; the run's come with it. Frame times are uneven so
// that a count from the run's start, or from a frame off by one, shows.
TEST_F(OutcomeWatcherTest, OutcomesCountFramesAndTimeFromTheLevelsStart) {
    OutcomeWatcher watcher(engine);
    engine.Scenes().RequestLoad(0);
    Frames(3, 0.02f);
    EXPECT_EQ(watcher.Level(), 0);

    engine.Scenes().RequestLoad(1);  // loads before the next frame, the level's first
    Frames(7, 0.03f);
    EXPECT_EQ(watcher.Level(), 1);
    EventsManager::Instance()->EnableVictory();

    // The end menu stays a while; the next level then loads between two frames.
    Frames(2, 0.04f);
    EXPECT_EQ(watcher.Level(), 1);
    engine.Scenes().LoadNow(2);
    Frames(4, 0.05f);
    EventsManager::Instance()->EnableDefeat();

    const std::vector<OutcomeRecord> outcomes = watcher.Take();
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[0].kind, LevelOutcome::Victory);
    EXPECT_EQ(outcomes[0].level, 1);
    EXPECT_EQ(outcomes[0].frame, 7);
    EXPECT_NEAR(outcomes[0].seconds, 0.21, 1e-6);
    EXPECT_EQ(outcomes[0].runFrame, 10);
    EXPECT_NEAR(outcomes[0].runSeconds, 0.27, 1e-6);

    EXPECT_EQ(outcomes[1].kind, LevelOutcome::Defeat);
    EXPECT_EQ(outcomes[1].level, 2);
    EXPECT_EQ(outcomes[1].frame, 4);
    EXPECT_NEAR(outcomes[1].seconds, 0.2, 1e-6);
    EXPECT_EQ(outcomes[1].runFrame, 16);
    EXPECT_NEAR(outcomes[1].runSeconds, 0.55, 1e-6);
    EXPECT_TRUE(watcher.Take().empty());
    EXPECT_EQ(DescribeOutcome(outcomes[1]), "level 2: defeat after 0.2 s, 4 frames");
}

}  // namespace
}  // namespace daub::app
