/*
 * Checks the three limits that make the bot's hand behave like a person's: how far the finger
 * moves in one step, how long a target must be in sight before it counts, and how far the aim may
 * stray. Times and seeds are passed in by the tests, so nothing here depends on a real clock or on
 * chance between runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "bot/BotHand.h"

namespace daub {
namespace {

TEST(BotHandTest, TheFingerMovesAtMostTheAllowedDistance) {
    const Vector2 from{100.0f, 200.0f};
    struct Case {
        Vector2 goal;
        float max;
        Vector2 reached;
    };
    // A 3-4-5 triangle: 50 px away.
    for (const Case& c : {Case{{130, 240}, 50.0f, {130, 240}}, Case{{130, 240}, 49.0f, {129.4f, 239.2f}},
                          Case{{130, 240}, 10.0f, {106, 208}}, Case{{130, 240}, 0.0f, {100, 200}},
                          Case{{100, 200}, 0.0f, {100, 200}}, Case{{70, 160}, 25.0f, {85, 180}}}) {
        // With 49 of the 50 px allowed, the finger covers 0.98 of the way: 100 + 30 * 0.98 =
        // 129.4. A goal equal to the start must not divide by the zero distance.
        const Vector2 at = DragToward(from, c.goal, c.max);
        EXPECT_NEAR(at.x, c.reached.x, 1e-3f) << c.max;
        EXPECT_NEAR(at.y, c.reached.y, 1e-3f) << c.max;
    }
}

// BeginLook sets the time of a look and See reports one target in it. Target 7 is first seen at
// 1.30, so with 0.25 s of reaction it is ready at 1.55 and not at 1.5499.
TEST(BotHandTest, ATargetIsReadyOnlyAfterTheReactionTimeInSight) {
    Sightings sightings;
    const double reaction = 0.25;
    sightings.BeginLook(1.30);
    EXPECT_FALSE(sightings.See(7, reaction));
    sightings.BeginLook(1.5499);
    EXPECT_FALSE(sightings.See(7, reaction));
    EXPECT_FALSE(sightings.See(9, reaction));  // came into sight now
    sightings.BeginLook(1.55);
    EXPECT_TRUE(sightings.See(7, reaction));
    EXPECT_FALSE(sightings.See(9, reaction));
    // Out of sight for one look: seen again, it starts over.
    sightings.BeginLook(1.60);
    EXPECT_TRUE(sightings.See(7, reaction));
    // Target 9 was missed in the look at 1.60, so its wait restarts here and ends at 2.25. Target
    // 7 was in every look and stays ready, however long the gap between looks.
    sightings.BeginLook(2.00);
    EXPECT_FALSE(sightings.See(9, reaction));
    EXPECT_TRUE(sightings.See(7, reaction));
    sightings.BeginLook(2.2499);
    EXPECT_FALSE(sightings.See(9, reaction));
    sightings.BeginLook(2.25);
    EXPECT_TRUE(sightings.See(9, reaction));
    // Without this, 7 would still be ready at 2.3; clearing makes it wait from the beginning.
    sightings.Clear();
    sightings.BeginLook(2.3);
    EXPECT_FALSE(sightings.See(7, reaction));
}

// Two generators with seed 11 must agree draw by draw, while seed 12 must differ.
TEST(BotHandTest, TheAimErrorStaysWithinItsAngleAndRepeatsWithItsSeed) {
    AimNoise a(11), b(11), c(12);
    float largest = 0.0f;
    int differ = 0;
    for (int i = 0; i < 2000; ++i) {
        const AimAngles x = a.Draw(2.0f);
        const AimAngles y = b.Draw(2.0f);
        const AimAngles z = c.Draw(2.0f);
        const float size = std::hypot(x.yaw, x.pitch);
        // The limit applies to yaw and pitch combined, not to each alone; the small slack is for
        // rounding.
        EXPECT_LE(size, 2.0f + 1e-5f);
        largest = std::max(largest, size);
        EXPECT_EQ(x.yaw, y.yaw);
        EXPECT_EQ(x.pitch, y.pitch);
        // Counts the draws whose yaw differs; the bound below leaves room for a few chance
        // matches.
        differ += x.yaw != z.yaw;
    }
    // The whole disc is used, not a sliver of it.
    EXPECT_GT(largest, 1.95f);
    EXPECT_GT(differ, 1990);
    AimNoise still(3);
    const AimAngles none = still.Draw(0.0f);
    EXPECT_EQ(none.yaw, 0.0f);
    EXPECT_EQ(none.pitch, 0.0f);
}

}  // namespace
}  // namespace daub
