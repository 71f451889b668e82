#include <gtest/gtest.h>

#include "app/route_demo/RouteDemo.h"

namespace daub::route_demo {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
// A minute of game time: the route takes about 15 s with the fight.
constexpr int kFrameLimit = 3600;

// The game's bot plays the level through the pointer: one tap to start, then shots at the real enemies.
TEST(RouteDemoTest, TheBotShootsTheFightDownAndFinishesTheRouteTheSameWayEveryTime) {
    const RunResult first = RunLevel(kFrame, kFrameLimit);
    ASSERT_TRUE(first.victory) << first.error << (first.defeat ? "defeat" : "no outcome") << " after "
                               << first.frames << " frames, " << first.enemiesAlive << " enemies alive";
    EXPECT_FALSE(first.defeat);
    EXPECT_EQ(first.taps, 1) << "the start came from the pointer";
    EXPECT_EQ(first.enemies, 3);
    EXPECT_EQ(first.enemiesAlive, 0) << "every enemy of the group died of its wounds";
    ASSERT_EQ(first.segments.size(), 4u);
    EXPECT_EQ(first.segments[0].samples, 2);   // direct
    EXPECT_EQ(first.segments[1].samples, 31);  // Bezier with the default 30 segments
    EXPECT_GT(first.segments[2].samples, 3);   // the jump arc
    EXPECT_LE(first.segments[2].samples, 51);
    for (int i : {0, 1, 2})
        EXPECT_FALSE(first.segments[static_cast<std::size_t>(i)].fight);
    const SegmentReport& fight = first.segments[3];
    EXPECT_TRUE(fight.fight);
    // The fight ended where the player had stopped for it, or on its way there: between the arena's start
    // threshold and its stop threshold.
    EXPECT_LT(fight.stopFraction, 0.6f);
    EXPECT_GE(fight.stopFraction, 0.35f - 5e-3f);

    const RunResult second = RunLevel(kFrame, kFrameLimit);
    EXPECT_EQ(second.frames, first.frames);
    EXPECT_EQ(second.segments, first.segments);
}

}  // namespace
}  // namespace daub::route_demo
