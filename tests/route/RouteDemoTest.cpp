#include <gtest/gtest.h>

#include "app/route_demo/RouteDemo.h"

namespace daub::route_demo {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

TEST(RouteDemoTest, TheDemoLevelRunsToVictoryTheSameWayEveryTime) {
    const RunResult first = RunLevel(kFrame, 20000);
    ASSERT_TRUE(first.victory);
    ASSERT_EQ(first.segments.size(), 4u);
    EXPECT_EQ(first.segments[0].samples, 2);   // direct
    EXPECT_EQ(first.segments[1].samples, 31);  // Bezier with the default 30 segments
    EXPECT_GT(first.segments[2].samples, 3);   // the jump arc
    EXPECT_LE(first.segments[2].samples, 51);
    for (int i : {0, 1, 2})
        EXPECT_FALSE(first.segments[static_cast<std::size_t>(i)].fight);
    const SegmentReport& fight = first.segments[3];
    EXPECT_TRUE(fight.fight);
    EXPECT_NEAR(fight.stopFraction, 0.35f, 5e-3f);  // the arena's stop threshold
    EXPECT_GT(fight.seconds, 3.0f);                 // it waited for the enemies to die

    const RunResult second = RunLevel(kFrame, 20000);
    EXPECT_EQ(second.frames, first.frames);
    EXPECT_EQ(second.segments, first.segments);
}

}  // namespace
}  // namespace daub::route_demo
