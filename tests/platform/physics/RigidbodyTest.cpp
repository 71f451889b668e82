/*
 * Checks how a Rigidbody moves: falling, forces, teleports, interpolation, sleep, compounds, fast
 * bodies, drag and gravity. Many expectations are worked out from the step scheme, in which a step
 * first changes the velocity and then moves the body by the new velocity. Step counts are
 * therefore part of those numbers and cannot be changed alone. Tests of interpolation drive the
 * engine by frames of 0.01 s, half a fixed step, while the others advance by whole steps or by
 * seconds.
 */
#include "PhysicsTest.h"

#include "platform/math/Math.h"

namespace daub::testing {
namespace {

// These two only describe the engine's gravity and fixed step and do not set them. If either
// differs in the engine, the computed expectations fail.
constexpr float kG = 9.81f;
constexpr float kDt = 0.02f;

class RigidbodyTest : public PhysicsTest {};

TEST_F(RigidbodyTest, FallsByTheStepAndComesToRestOnTheGround) {
    CreateGround();
    GameObject& ball = CreateSphere("Ball", Vector3(0.0f, 2.0f, 0.0f));
    // Ten steps keep the ball clear of the ground: it falls 55 * 9.81 * 0.0004, about 0.216, so
    // its lowest point is still near 1.28.
    Step(10);
    // Each step adds g*dt to the speed, then moves by the new speed: n(n+1)/2 * g * dt^2.
    EXPECT_NEAR(ball.GetTransform().Position().y, 2.0f - 55.0f * kG * kDt * kDt, 1e-4f);
    EXPECT_NEAR(Body(ball).Velocity().y, -10.0f * kG * kDt, 1e-4f);

    // The remaining fall takes well under a second, and the rest is time to settle with the centre
    // one radius above the ground.
    Simulate(3.0);
    EXPECT_NEAR(ball.GetTransform().Position().y, 0.5f, 0.01f);
    EXPECT_LT(glm::length(Body(ball).Velocity()), 0.05f);
    EXPECT_NEAR(ball.GetTransform().Position().x, 0.0f, 1e-3f);
}

struct ModeCase {
    ForceMode mode;
    float expectedSpeed;  // after one step, for (4, 0, 0) on a body of mass 2
};

class ForceModeTest : public PhysicsTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ForceModeTest, ChangesTheVelocityAsTheModeSays) {
    GameObject& box = CreateBox("Box", Vector3(0.0f), Vector3(1.0f), 2.0f);
    Body(box).SetUseGravity(false);
    Body(box).AddForce(Vector3(4.0f, 0.0f, 0.0f), GetParam().mode);
    Step();
    EXPECT_NEAR(Body(box).Velocity().x, GetParam().expectedSpeed, 1e-5f);
    // The body moves by its new speed within the same step. For an impulse that is 2 * 0.02 =
    // 0.04.
    EXPECT_NEAR(box.GetTransform().Position().x, GetParam().expectedSpeed * kDt, 1e-5f);
    // The force acts through the centre of the box, so it must not cause any spin.
    EXPECT_NEAR(glm::length(Body(box).AngularVelocity()), 0.0f, 1e-6f);
}

// Force and Impulse are divided by the mass of 2, and Force and Acceleration are scaled by the
// step. The speeds are thus 0.04, 0.08, 2 and 4, all different, so no two modes can be confused.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         ::testing::Values(ModeCase{ForceMode::Force, 4.0f / 2.0f * kDt},
                                           ModeCase{ForceMode::Acceleration, 4.0f * kDt},
                                           ModeCase{ForceMode::Impulse, 4.0f / 2.0f},
                                           ModeCase{ForceMode::VelocityChange, 4.0f}));

TEST_F(RigidbodyTest, ForcesOnAKinematicBodyDoNothing) {
    GameObject& box = CreateBox("Box", Vector3(0.0f));
    Body(box).SetKinematic(true);
    Body(box).AddForce(Vector3(100.0f, 0.0f, 0.0f), ForceMode::VelocityChange);
    // If the velocity were used, five steps would move the box by 0.5. The position must instead
    // stay exactly at the origin.
    Body(box).SetVelocity(Vector3(5.0f, 0.0f, 0.0f));
    Step(5);
    EXPECT_EQ(box.GetTransform().Position(), Vector3(0.0f));
}

TEST_F(RigidbodyTest, MovingTheTransformTeleportsAndKeepsTheVelocity) {
    GameObject& ball = CreateSphere("Ball", Vector3(0.0f, 20.0f, 0.0f));
    Step(10);
    const float speed = Body(ball).Velocity().y;
    ball.GetTransform().SetPosition(Vector3(5.0f, 50.0f, 0.0f));
    Step();
    // Only gravity may change the speed, from about -1.962 to -2.158. The jump of some 30 units
    // must not turn into velocity.
    const float expected = speed - kG * kDt;
    EXPECT_NEAR(Body(ball).Velocity().y, expected, 1e-4f);
    EXPECT_NEAR(ball.GetTransform().Position().x, 5.0f, 1e-5f);
    EXPECT_NEAR(ball.GetTransform().Position().y, 50.0f + expected * kDt, 1e-4f);
    EXPECT_NEAR(Body(ball).Position().y, ball.GetTransform().Position().y, 1e-5f);
}

// Switched on after frames without any interpolated body, it takes effect from the next frame.
TEST_F(RigidbodyTest, InterpolationSwitchedOnLaterSmoothsFromTheNextFrame) {
    GameObject& ball = CreateSphere("Ball", Vector3(0.0f, 0.0f, 0.0f));
    Body(ball).SetUseGravity(false);
    Body(ball).SetVelocity(Vector3(1.0f, 0.0f, 0.0f));
    // Four frames make two fixed steps, so the body is already moving when interpolation is
    // switched on.
    for (int frame = 0; frame < 4; ++frame)
        engine.Step(0.01f);
    Body(ball).SetInterpolation(RigidbodyInterpolation::Interpolate);
    std::vector<float> x;
    // The change between the first two samples is not checked. From then on each frame must add 1
    // * 0.01.
    for (int frame = 0; frame < 6; ++frame) {
        engine.Step(0.01f);
        x.push_back(ball.GetTransform().Position().x);
    }
    // Half a step a frame, not a whole step every other frame.
    for (std::size_t i = 2; i < x.size(); ++i)
        EXPECT_NEAR(x[i] - x[i - 1], 0.01f, 1e-5f) << i;
}

TEST_F(RigidbodyTest, ReparentingTheTransformTeleportsTheBody) {
    GameObject& holder = Create("Holder");
    holder.GetTransform().SetPosition(Vector3(10.0f, 30.0f, 0.0f));
    GameObject& ball = CreateSphere("Ball", Vector3(0.0f, 20.0f, 0.0f));
    Body(ball).SetUseGravity(false);
    Step();
    // With false the ball keeps its local position (0, 20, 0) rather than its world position, so
    // under the holder it lands at (10, 50, 0).
    ball.GetTransform().SetParent(&holder.GetTransform(), false);
    Step();
    EXPECT_NEAR(glm::distance(Body(ball).Position(), Vector3(10.0f, 50.0f, 0.0f)), 0.0f, 1e-4f);
}

TEST_F(RigidbodyTest, InterpolatedTransformsMoveEveryFrameWhileTheBodyMovesEveryStep) {
    GameObject& smooth = CreateSphere("Smooth", Vector3(0.0f, 0.0f, 0.0f));
    GameObject& plain = CreateSphere("Plain", Vector3(0.0f, 0.0f, 5.0f));
    for (GameObject* o : {&smooth, &plain}) {
        Body(*o).SetUseGravity(false);
        Body(*o).SetVelocity(Vector3(1.0f, 0.0f, 0.0f));
    }
    Body(smooth).SetInterpolation(RigidbodyInterpolation::Interpolate);
    // Two frames per step: the interpolated transform lags one step and moves half a step a frame.
    std::vector<float> smoothX, plainX, bodyX;
    for (int frame = 0; frame < 8; ++frame) {
        engine.Step(0.01f);
        smoothX.push_back(smooth.GetTransform().Position().x);
        plainX.push_back(plain.GetTransform().Position().x);
        bodyX.push_back(Body(smooth).Position().x);
    }
    // The first fixed step falls in the second frame, and the interpolated transform lags behind
    // it, so even motion can be expected only from i = 2.
    for (std::size_t i = 2; i < smoothX.size(); ++i)
        EXPECT_NEAR(smoothX[i] - smoothX[i - 1], 0.01f, 1e-5f) << i;
    // The plain transform jumps 0.02 on odd frames, where a step runs, and stands still on even
    // ones.
    for (std::size_t i = 1; i < plainX.size(); ++i)
        EXPECT_NEAR(plainX[i] - plainX[i - 1], i % 2 == 1 ? 0.02f : 0.0f, 1e-5f) << i;
    // Interpolation changes only the transform. The smooth body's own position matches the plain
    // sphere exactly, frame by frame.
    EXPECT_EQ(bodyX, plainX);
}

TEST_F(RigidbodyTest, RestingBodiesFallAsleepAndWakeOnDemand) {
    CreateGround();
    GameObject& box = CreateBox("Box", Vector3(0.0f, 0.5f, 0.0f));
    // Four seconds without motion are enough for the body to fall asleep by itself.
    Simulate(4.0);
    EXPECT_TRUE(Body(box).IsSleeping());
    Body(box).WakeUp();
    EXPECT_FALSE(Body(box).IsSleeping());
    Body(box).SetVelocity(Vector3(0.0f, 3.0f, 0.0f));
    // Sleep also clears the velocity, so the 3 set above must be gone afterwards.
    Body(box).Sleep();
    EXPECT_TRUE(Body(box).IsSleeping());
    EXPECT_EQ(Body(box).Velocity(), Vector3(0.0f));
    // A push wakes it.
    Body(box).AddForce(Vector3(0.0f, 5.0f, 0.0f), ForceMode::VelocityChange);
    Step();
    EXPECT_FALSE(Body(box).IsSleeping());
    // The push leaves 5 - 0.196 = 4.8 after gravity, which lifts the box by about 0.096 to 0.596
    // in one step.
    EXPECT_GT(box.GetTransform().Position().y, 0.55f);
}

TEST_F(RigidbodyTest, ChildCollidersJoinTheirBodyAsACompound) {
    CreateGround();
    GameObject& root = CreateSphere("Root", Vector3(0.0f, 3.0f, 0.0f), 0.25f);
    GameObject& foot =
        CreateBox("Foot", Vector3(0.0f, 2.0f, 0.0f), Vector3(1.0f), 0.0f, &root.GetTransform());
    Simulate(3.0);
    // It stands on the child's box, one unit below the root.
    EXPECT_NEAR(foot.GetTransform().Position().y, 0.5f, 0.02f);
    EXPECT_NEAR(root.GetTransform().Position().y, 1.5f, 0.02f);
    EXPECT_EQ(foot.GetComponent<BoxCollider>()->AttachedRigidbody(), &Body(root));
    RaycastHit hit;
    // The ray meets the root's sphere first, as its top is at 1.75 and the foot's is at 1.0. The
    // hit names the collider that was struck, and the body is the one both share.
    EXPECT_EQ(HitBelow(Vector3(0.0f, 10.0f, 0.0f), &hit), root.GetComponent<SphereCollider>());
    EXPECT_EQ(hit.GetRigidbody(), &Body(root));
}

TEST_F(RigidbodyTest, AChildWithItsOwnBodyMovesOnItsOwn) {
    CreateGround();
    GameObject& root = CreateSphere("Root", Vector3(0.0f, 3.0f, 0.0f));
    // The kinematic root hangs still, so any fall of the bone is its own.
    Body(root).SetKinematic(true);
    GameObject& bone = CreateSphere("Bone", Vector3(2.0f, 3.0f, 0.0f), 0.5f, 1.0f, &root.GetTransform());
    Simulate(2.0);
    EXPECT_NEAR(root.GetTransform().Position().y, 3.0f, 1e-5f);
    EXPECT_NEAR(bone.GetTransform().Position().y, 0.5f, 0.02f);
    EXPECT_EQ(bone.GetTransform().Parent(), &root.GetTransform());
    // Being a child in the hierarchy does not make the bone part of the root's compound, because
    // it has a Rigidbody itself.
    EXPECT_EQ(bone.GetComponent<SphereCollider>()->AttachedRigidbody(), &Body(bone));
}

struct DetectionCase {
    CollisionDetectionMode mode;
    bool stops;
};

class DetectionModeTest : public PhysicsTest, public ::testing::WithParamInterface<DetectionCase> {};

TEST_P(DetectionModeTest, FastSmallBodiesPassThinWallsOnlyWithDiscreteDetection) {
    CreateBox("Wall", Vector3(0.0f, 0.0f, 0.0f), Vector3(4.0f, 0.05f, 4.0f), 0.0f);
    // Steps from 1.6 to -1.4 and on: never inside the wall at a step.
    GameObject& bullet = CreateSphere("Bullet", Vector3(0.0f, 1.6f, 0.0f), 0.05f);
    Body(bullet).SetUseGravity(false);
    Body(bullet).SetCollisionDetectionMode(GetParam().mode);
    Body(bullet).SetVelocity(Vector3(0.0f, -150.0f, 0.0f));  // 3 units a step
    // Unstopped, the bullet goes 1.6, -1.4, -4.4, -7.4, -10.4. It would touch the wall only within
    // 0.075 of y = 0, and no step ends there. The two limits below lie far apart, so the outcome
    // is clear.
    Step(4);
    if (GetParam().stops)
        EXPECT_GT(bullet.GetTransform().Position().y, -0.1f);
    else
        EXPECT_LT(bullet.GetTransform().Position().y, -3.0f);
}

// Only Discrete looks at the step positions alone and lets the bullet through. The other three
// must stop it.
INSTANTIATE_TEST_SUITE_P(Modes, DetectionModeTest,
                         ::testing::Values(DetectionCase{CollisionDetectionMode::Discrete, false},
                                           DetectionCase{CollisionDetectionMode::Continuous, true},
                                           DetectionCase{CollisionDetectionMode::ContinuousDynamic, true},
                                           DetectionCase{CollisionDetectionMode::ContinuousSpeculative,
                                                         true}));

TEST_F(RigidbodyTest, DragSlowsABody) {
    GameObject& fast = CreateSphere("Fast", Vector3(0.0f));
    // The spheres are 5 units apart in z, so they cannot touch and each shows only its own drag.
    GameObject& slow = CreateSphere("Slow", Vector3(0.0f, 0.0f, 5.0f));
    for (GameObject* o : {&fast, &slow}) {
        Body(*o).SetUseGravity(false);
        Body(*o).SetVelocity(Vector3(10.0f, 0.0f, 0.0f));
    }
    Body(slow).SetDrag(2.0f);
    // Fifty steps of 0.02 s make one second. The slow sphere then has 10 / 1.04^50, about 1.41.
    // Smooth decay would give 1.35, which is outside the tolerance of 0.05.
    Step(50);
    EXPECT_NEAR(Body(fast).Velocity().x, 10.0f, 1e-4f);
    // One second at 1 / (1 + drag * dt) per step.
    EXPECT_NEAR(Body(slow).Velocity().x, 10.0f * std::pow(1.0f / (1.0f + 2.0f * kDt), 50.0f), 0.05f);
}

TEST_F(RigidbodyTest, GravityIsSettableAndReachesBodiesAlreadyAsleep) {
    CreateGround();
    GameObject& box = CreateBox("Box", Vector3(0.0f, 0.5f, 0.0f));
    GameObject& floating = CreateSphere("Floating", Vector3(0.0f, 5.0f, 5.0f));
    Body(floating).SetUseGravity(false);
    Simulate(4.0);
    ASSERT_TRUE(Body(box).IsSleeping());
    // The new gravity points upwards, because a box lying on the ground would not show a change in
    // a downward pull.
    Physics::SetGravity(Vector3(0.0f, 2.0f, 0.0f));
    EXPECT_EQ(Physics::Gravity(), Vector3(0.0f, 2.0f, 0.0f));
    Step(25);
    // The box must wake without being touched: 25 steps give 25 * 26 / 2 = 325, so it rises by 325
    // * 2 * 0.0004 = 0.26 to 0.76.
    EXPECT_NEAR(box.GetTransform().Position().y, 0.5f + 325.0f * 2.0f * kDt * kDt, 0.01f);
    EXPECT_NEAR(floating.GetTransform().Position().y, 5.0f, 1e-5f);
}

}  // namespace
}  // namespace daub::testing
