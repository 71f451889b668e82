#include <gtest/gtest.h>

#include <cmath>

#include "combat/MoveAndAnimSpeedRatio.h"

namespace daub {
namespace {

// The animation speed follows the travel speed; a ratio set in code next to zero must not give infinity,
// which the animator would refuse every frame.
TEST(MoveAndAnimSpeedRatioTest, TheAnimationSpeedIsTheTravelSpeedOverTheRatioAndStaysFinite) {
    MoveAndAnimSpeedRatio ratio;
    ratio._movementSpeedRatio = 4.0f;
    EXPECT_FLOAT_EQ(ratio.AnimationSpeed(6.0f), 1.5f);
    EXPECT_FLOAT_EQ(ratio.AnimationSpeed(0.0f), 0.0f);
    ratio._movementSpeedRatio = 1e-45f;
    EXPECT_TRUE(std::isfinite(ratio.AnimationSpeed(5.0f)));
    ratio._movementSpeedRatio = 0.0f;
    EXPECT_TRUE(std::isfinite(ratio.AnimationSpeed(5.0f)));
}

}  // namespace
}  // namespace daub
