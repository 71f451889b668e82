#include <gtest/gtest.h>

#include "app/daub/TimeControls.h"
#include "platform/core/Clock.h"
#include "testing/EngineTest.h"

namespace daub::app {
namespace {

using TimeControlsTest = testing::EngineTest;

TEST_F(TimeControlsTest, PauseStopsGameTimeAndResumesAtTheScaleItHad) {
    TimeControls controls;
    Time::SetTimeScale(0.5f);  // as slow motion in the game would
    controls.SetPaused(true);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_EQ(controls.Scale(), 0.5f);
    const double before = engine.GetClock().time;
    Step(10);
    EXPECT_EQ(engine.GetClock().time, before);

    controls.SetScale(2.0f);  // chosen while paused: waits for the resume
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    controls.TogglePause();
    EXPECT_FALSE(controls.Paused());
    EXPECT_EQ(Time::TimeScale(), 2.0f);
}

TEST_F(TimeControlsTest, TheScaleIsLeftAloneUntilSomeoneChangesIt) {
    TimeControls controls;
    Time::SetTimeScale(0.25f);
    EXPECT_EQ(controls.Scale(), 0.25f);
    controls.SetPaused(false);  // already running: nothing to give back
    EXPECT_EQ(Time::TimeScale(), 0.25f);
    controls.SetScale(-3.0f);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
}

}  // namespace
}  // namespace daub::app
