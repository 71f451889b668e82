#include "PhysicsTest.h"

namespace daub::testing {
namespace {

// A ball of radius 0.5 and mass 1 without gravity, pushed by an explosion at the origin with an
// impulse, so that its velocity right after is the impulse itself.
struct ExplosionCase {
    const char* name;
    Vector3 ball;
    Vector3 centre;
    float radius;
    float upwards;
    Vector3 velocity;
    Vector3 angularVelocity;
};

class ExplosionTest : public PhysicsTest, public ::testing::WithParamInterface<ExplosionCase> {};

constexpr float kForce = 10.0f;
constexpr float kRadius = 5.0f;

TEST_P(ExplosionTest, PushesFromTheNearestPointWithAForceThatFallsToZeroAtTheRadius) {
    const ExplosionCase& c = GetParam();
    GameObject& ball = CreateSphere("Ball", c.ball);
    Body(ball).SetUseGravity(false);
    Body(ball).AddExplosionForce(kForce, c.centre, c.radius, c.upwards, ForceMode::Impulse);
    const Vector3 v = Body(ball).Velocity();
    const Vector3 w = Body(ball).AngularVelocity();
    EXPECT_LT(glm::distance(v, c.velocity), 1e-3f) << v.x << " " << v.y << " " << v.z;
    EXPECT_LT(glm::distance(w, c.angularVelocity), 1e-2f) << w.x << " " << w.y << " " << w.z;
}

// The nearest point of the ball to the origin is 0.5 short of its centre. With the upwards
// modifier 1 the push comes from (0, -1, 0) and, acting on the ball's surface, also spins it: the
// lever (-0.5, 0, 0) across 8 * (1, 1, 0) / sqrt 2 over an inertia of 0.4 * 0.5^2.
const float kSpin = -0.5f * 8.0f / std::sqrt(2.0f) / 0.1f;

INSTANTIATE_TEST_SUITE_P(
    Distances, ExplosionTest,
    ::testing::Values(ExplosionCase{"Near", Vector3(1.0f, 0, 0), Vector3(0.0f), kRadius, 0.0f,
                                    Vector3(9.0f, 0, 0), Vector3(0.0f)},
                      ExplosionCase{"Half", Vector3(3.0f, 0, 0), Vector3(0.0f), kRadius, 0.0f,
                                    Vector3(5.0f, 0, 0), Vector3(0.0f)},
                      ExplosionCase{"Far", Vector3(0, 0, 5.0f), Vector3(0.0f), kRadius, 0.0f,
                                    Vector3(0, 0, 1.0f), Vector3(0.0f)},
                      ExplosionCase{"AtTheRadius", Vector3(5.5f, 0, 0), Vector3(0.0f), kRadius, 0.0f,
                                    Vector3(0.0f), Vector3(0.0f)},
                      ExplosionCase{"Beyond", Vector3(-7.0f, 0, 0), Vector3(0.0f), kRadius, 0.0f,
                                    Vector3(0.0f), Vector3(0.0f)},
                      ExplosionCase{"UnlimitedRadius", Vector3(-20.0f, 0, 0), Vector3(0.0f), 0.0f, 0.0f,
                                    Vector3(-10.0f, 0, 0), Vector3(0.0f)},
                      ExplosionCase{"Upwards", Vector3(1.5f, 0, 0), Vector3(0.0f), kRadius, 1.0f,
                                    Vector3(8.0f / std::sqrt(2.0f), 8.0f / std::sqrt(2.0f), 0.0f),
                                    Vector3(0.0f, 0.0f, kSpin)},
                      // From inside the ball: the whole force, at the centre of mass, away from the centre.
                      ExplosionCase{"Inside", Vector3(1.0f, 0, 0), Vector3(1.3f, 0, 0), kRadius, 0.0f,
                                    Vector3(-10.0f, 0, 0), Vector3(0.0f)}),
    [](const ::testing::TestParamInfo<ExplosionCase>& p) { return std::string(p.param.name); });

class ExplosionModeTest : public PhysicsTest {};

TEST_F(ExplosionModeTest, AsAForceItActsOverTheNextStep) {
    GameObject& ball = CreateSphere("Ball", Vector3(1.0f, 0.0f, 0.0f), 0.5f, 2.0f);
    Body(ball).SetUseGravity(false);
    Body(ball).AddExplosionForce(kForce, Vector3(0.0f), kRadius, 0.0f, ForceMode::Force);
    EXPECT_EQ(Body(ball).Velocity(), Vector3(0.0f));
    Step();
    EXPECT_NEAR(Body(ball).Velocity().x, 9.0f / 2.0f * 0.02f, 1e-5f);
}

TEST_F(ExplosionModeTest, ABodyWithoutCollidersIsPushedAtItsCentreOfMass) {
    GameObject& core = Create("Core");
    core.GetTransform().SetPosition(Vector3(0.0f, 2.0f, 0.0f));
    auto& body = core.AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.AddExplosionForce(kForce, Vector3(0.0f), kRadius, 0.0f, ForceMode::Impulse);
    EXPECT_LT(glm::distance(body.Velocity(), Vector3(0.0f, 6.0f, 0.0f)), 1e-4f);
    EXPECT_LT(glm::length(body.AngularVelocity()), 1e-5f);
}

TEST_F(ExplosionModeTest, TheNearestColliderOfACompoundTakesThePush) {
    GameObject& root = CreateSphere("Root", Vector3(3.0f, 0.0f, 0.0f));
    CreateSphere("Near", Vector3(1.0f, 0.0f, 0.0f), 0.5f, 0.0f, &root.GetTransform());
    Body(root).SetUseGravity(false);
    Body(root).AddExplosionForce(kForce, Vector3(0.0f), kRadius, 0.0f, ForceMode::Impulse);
    // The near child's surface is 0.5 from the centre: 9 units of impulse over a mass of 1.
    EXPECT_NEAR(Body(root).Velocity().x, 9.0f, 1e-3f);
}

}  // namespace
}  // namespace daub::testing
