/*
 * Checks the way back from a wanted direction to the finger drag that produces it. AnglesToward
 * turns a direction into yaw and pitch, and DragFor turns those angles into pixels under an
 * AimRule. The first two tests check each step against worked numbers; the last feeds both into a
 * real weapon and measures where its handle points, so the inverse cannot drift from the weapon's
 * own rule unnoticed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "bot/AimInverse.h"
#include "combat/Weapon.h"
#include "platform/core/Transform.h"
#include "platform/input/Screen.h"
#include "platform/math/Math.h"
#include "testing/EngineTest.h"

namespace daub::testing {
namespace {

TEST(AimInverseTest, TheDragForAnAngleFollowsTheRuleBackwards) {
    // The forward rule's table: 1080 px across, sensitivity 0.3, clamp 90: 180 px gives 45 degrees.
    const AimRule rule{{1080.0f, 1920.0f}, 0.3f, 0.3f, 90.0f, 90.0f};
    struct Case {
        AimAngles angles;
        Vector2 drag;
    };
    // Up to the clamp the drag grows in proportion to the angle, and beyond it stays put: 45
    // degrees of yaw is half of 90 and takes 180 of 360 px, while 135 is held at 90 and takes 360.
    // Pitch uses the height, so its bound is 640 px.
    for (const Case& c :
         {Case{{45, 0}, {180, 0}}, Case{{-45, 0}, {-180, 0}}, Case{{90, 0}, {360, 0}},
          Case{{89.99f, 0}, {359.96f, 0}}, Case{{135, 0}, {360, 0}}, Case{{0, 45}, {0, 320}},
          Case{{0, -120}, {0, -640}}, Case{{0, 0}, {0, 0}}, Case{{30, -15}, {120, -106.667f}}}) {
        const Vector2 drag = DragFor(rule, c.angles);
        EXPECT_NEAR(drag.x, c.drag.x, 0.01f) << c.angles.yaw << "," << c.angles.pitch;
        EXPECT_NEAR(drag.y, c.drag.y, 0.01f) << c.angles.yaw << "," << c.angles.pitch;
    }
    // Another tuning moves the bound: 0.5 and 60 degrees reach the clamp after a fifth of the screen.
    const AimRule quick{{1000.0f, 2000.0f}, 0.5f, 0.25f, 60.0f, 30.0f};
    // Each axis has its own bound, here 200 px across and 800 px up. Yaw 30 of 60 takes half, 100
    // px; pitch 40 exceeds 30 and takes the full 800.
    EXPECT_NEAR(DragFor(quick, {30, 15}).x, 100.0f, 0.01f);
    EXPECT_NEAR(DragFor(quick, {30, 15}).y, 400.0f, 0.01f);
    EXPECT_NEAR(DragFor(quick, {-80, 40}).x, -200.0f, 0.01f);
    EXPECT_NEAR(DragFor(quick, {-80, 40}).y, 800.0f, 0.01f);
}

// Yaw is measured from +z towards +x and pitch is positive upwards; length does not matter.
// Straight down has no heading and the zero vector no direction at all, so the undefined angles
// must come out as 0 and not as NaN.
TEST(AimInverseTest, AnglesTowardADirection) {
    struct Case {
        Vector3 direction;
        float yaw, pitch;
    };
    for (const Case& c :
         {Case{{0, 0, 4}, 0, 0}, Case{{2, 0, 2}, 45, 0}, Case{{-3, 0, 0}, -90, 0}, Case{{0, 1, 1}, 0, 45},
          Case{{0, -2, 0}, 0, -90}, Case{{0, 0, -1}, 180, 0}, Case{{0, 0, 0}, 0, 0}}) {
        const AimAngles a = AnglesToward(c.direction);
        EXPECT_NEAR(a.yaw, c.yaw, 1e-3f) << c.direction.x << "," << c.direction.y << "," << c.direction.z;
        EXPECT_NEAR(a.pitch, c.pitch, 1e-3f) << c.direction.x << "," << c.direction.y << "," << c.direction.z;
    }
}

class AimRoundTripTest : public EngineTest {
protected:
    void SetUp() override { Screen::SetSize(1080, 1920); }
    void TearDown() override {
        // The screen size is global, so it is put back for the tests that follow.
        EngineTest::TearDown();
        Screen::SetSize(540, 960);
    }
};

// The inverse fed to the weapon's own aiming points the handle where it was asked to, under a parent that
// is turned and off the origin.
TEST_F(AimRoundTripTest, TheWeaponPointsAlongTheDirectionTheDragWasMadeFor) {
    GameObject& body = Create("weapon");
    body.GetTransform().SetPosition({4.0f, 1.3f, -2.0f});
    body.GetTransform().SetRotation(Quat::Euler(5.0f, 37.0f, 0.0f));
    auto& weapon = body.AddComponent<Shotgun>();
    weapon._handle = &Create("handle", &body.GetTransform()).GetTransform();
    weapon.Initialize(0.3f, 0.25f, 90.0f, 60.0f);
    // Must repeat the numbers given to Initialize, or the drag would be computed for a different
    // weapon.
    const AimRule rule{{1080.0f, 1920.0f}, 0.3f, 0.25f, 90.0f, 60.0f};
    const Vector2 start{510.0f, 880.0f};
    // Once turned into the body's frame, these directions all lie inside the 90 and 60 degree
    // clamps; outside them no drag could reach the target.
    for (const Vector3 world :
         {Vector3(3, 1, 9), Vector3(-6, -0.5f, 6), Vector3(8, 2.5f, -1), Vector3(0, 0, 1)}) {
        // The handle turns relative to its parent, so the world direction is first brought into
        // the body's frame.
        const Vector3 local = body.GetTransform().InverseTransformDirection(world);
        weapon.Aiming(start + DragFor(rule, AnglesToward(local)), start);
        const Vector3 pointing = weapon.Handle()->Forward();
        // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN,
        // hence the clamp.
        const float degrees =
            glm::degrees(std::acos(Mathf::Clamp(glm::dot(pointing, glm::normalize(world)), -1.0f, 1.0f)));
        EXPECT_LT(degrees, 0.05f) << world.x << "," << world.y << "," << world.z;
    }
}

}  // namespace
}  // namespace daub::testing
