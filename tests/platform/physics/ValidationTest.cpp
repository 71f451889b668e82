/*
 * Passes zero, negative, NaN, infinite and out-of-range values to physics setters and queries, and
 * checks that each is refused with a logged error while the old setting stays. Values that a
 * single ball can take run as a table, one row per test, each followed by steps and a ray that
 * would show a value that slipped through. Joint limits, shapes and world settings have tests of
 * their own. There several bad calls share one log, so the error counts at the end add up over the
 * whole test.
 */
#include <functional>
#include <limits>

#include "PhysicsTest.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/MeshCollider.h"

namespace daub::testing {
namespace {

// NaN fails every ordered comparison, so a check written as "refuse if value <= 0" would let it
// through. The NaN rows catch that.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Infinity passes any "greater than zero" check, so only a test for finiteness refuses it.
constexpr float kInf = std::numeric_limits<float>::infinity();

// A ball named "Ball" (radius 0.5, mass 1, no gravity) at rest at the origin receives one bad
// value; the error names it and nothing of the value is applied.
struct BadValue {
    // Becomes the end of the test's name, so googletest needs it unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    // Makes exactly one bad call. A second one would break the count of one error.
    std::function<void(GameObject&)> apply;
    // Several rows give only the start of the message, enough to tell which value was refused.
    const char* error;
};

class BadValueTest : public PhysicsTest, public ::testing::WithParamInterface<BadValue> {};

// The ball takes one step before the bad value arrives, so the value meets a body already in the
// simulation.
TEST_P(BadValueTest, IsRefusedWithAnErrorNamingTheObject) {
    GameObject& ball = CreateSphere("Ball", Vector3(0.0f));
    // With gravity the ball would fall, and the exact comparisons with zero below would fail for
    // every row.
    Body(ball).SetUseGravity(false);
    // Only the WideSwing and ZeroAxis rows use the joint.
    ball.AddComponent<CharacterJoint>();
    Step();
    GetParam().apply(ball);
    // Five steps give a stored NaN time to spread into the pose, and would also reveal an error
    // repeated on each step.
    Step(5);
    // The two counts work together: one error in all, and that one carries the row's text.
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << ::testing::PrintToString(log.Texts(LogLevel::Error));
    EXPECT_EQ(log.Count(LogLevel::Error, GetParam().error), 1)
        << ::testing::PrintToString(log.Texts(LogLevel::Error));
    // Nothing moved and every setting is as it was.
    Rigidbody& body = Body(ball);
    // Exact comparison also catches NaN, which equals nothing.
    EXPECT_EQ(body.Position(), Vector3(0.0f));
    EXPECT_EQ(body.Velocity(), Vector3(0.0f));
    EXPECT_EQ(body.Mass(), 1.0f);
    EXPECT_EQ(ball.GetComponent<SphereCollider>()->Radius(), 0.5f);
    RaycastHit hit;
    // The getter above shows only the stored radius. The ray tests the shape in the world: a ball
    // of radius 0.5 centred at y = 0 is hit from above at y = 0.5, so a changed centre would show
    // here too.
    ASSERT_EQ(HitBelow(Vector3(0.0f, 5.0f, 0.0f), &hit), ball.GetComponent<Collider>());
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Values, BadValueTest,
    ::testing::Values(
        BadValue{"ZeroMass", [](GameObject& o) { o.GetComponent<Rigidbody>()->SetMass(0.0f); },
                 "Rigidbody on 'Ball': mass 0 is not a positive number; the mass stays 1"},
        BadValue{"NegativeMass", [](GameObject& o) { o.GetComponent<Rigidbody>()->SetMass(-2.0f); },
                 "Rigidbody on 'Ball': mass -2 is not a positive number"},
        BadValue{"NaNMass", [](GameObject& o) { o.GetComponent<Rigidbody>()->SetMass(kNaN); },
                 "Rigidbody on 'Ball': mass"},
        BadValue{"NaNVelocity",
                 [](GameObject& o) { o.GetComponent<Rigidbody>()->SetVelocity(Vector3(kNaN, 0, 0)); },
                 "Rigidbody on 'Ball': velocity (nan, 0, 0) is not finite; it is ignored"},
        BadValue{"InfiniteForce",
                 [](GameObject& o) {
                     o.GetComponent<Rigidbody>()->AddForce(Vector3(0, kInf, 0), ForceMode::Impulse);
                 },
                 "Rigidbody on 'Ball': force (0, inf, 0) is not finite"},
        BadValue{"NaNForcePosition",
                 [](GameObject& o) {
                     // The force is finite, so the position alone must cause the refusal.
                     o.GetComponent<Rigidbody>()->AddForceAtPosition(Vector3(1, 0, 0), Vector3(kNaN),
                                                                     ForceMode::Impulse);
                 },
                 "Rigidbody on 'Ball': force position"},
        BadValue{"NaNTorque",
                 [](GameObject& o) { o.GetComponent<Rigidbody>()->AddTorque(Vector3(0, 0, kNaN)); },
                 "Rigidbody on 'Ball': torque"},
        BadValue{"NaNExplosionCentre",
                 [](GameObject& o) {
                     o.GetComponent<Rigidbody>()->AddExplosionForce(10.0f, Vector3(kNaN), 5.0f, 0.0f,
                                                                    ForceMode::Impulse);
                 },
                 "Rigidbody on 'Ball': explosion centre"},
        BadValue{"NegativeExplosionRadius",
                 [](GameObject& o) {
                     // The centre is 1 m from the ball, so an explosion wrongly let through could
                     // push it and show in its velocity.
                     o.GetComponent<Rigidbody>()->AddExplosionForce(10.0f, Vector3(1, 0, 0), -1.0f, 0.0f,
                                                                    ForceMode::Impulse);
                 },
                 "Rigidbody on 'Ball': explosion radius -1 is not a non-negative number"},
        BadValue{"InfiniteExplosionForce",
                 [](GameObject& o) {
                     o.GetComponent<Rigidbody>()->AddExplosionForce(kInf, Vector3(1, 0, 0), 5.0f, 0.0f,
                                                                    ForceMode::Impulse);
                 },
                 "Rigidbody on 'Ball': explosion force inf is not finite"},
        BadValue{"NaNMovePosition",
                 [](GameObject& o) { o.GetComponent<Rigidbody>()->MovePosition(Vector3(0, kNaN, 0)); },
                 "Rigidbody on 'Ball': MovePosition target"},
        BadValue{"NaNTransform", [](GameObject& o) { o.GetTransform().SetPosition(Vector3(kNaN, 0, 0)); },
                 "Transform on 'Ball': position (nan, 0, 0) is not finite; it stays (0, 0, 0)"},
        BadValue{"ZeroRadius", [](GameObject& o) { o.GetComponent<SphereCollider>()->SetRadius(0.0f); },
                 "SphereCollider on 'Ball': radius 0 is not a positive number; the radius stays 0.5"},
        BadValue{"NaNCentre",
                 [](GameObject& o) { o.GetComponent<SphereCollider>()->SetCentre(Vector3(0, kNaN, 0)); },
                 "SphereCollider on 'Ball': centre"},
        BadValue{"NegativeDrag", [](GameObject& o) { o.GetComponent<Rigidbody>()->SetDrag(-1.0f); },
                 "Rigidbody on 'Ball': drag -1"},
        BadValue{"WideSwing", [](GameObject& o) { o.GetComponent<CharacterJoint>()->SetSwing1Limit(200.0f); },
                 "CharacterJoint on 'Ball': swing 1 limit 200 is outside 0..180 degrees"},
        BadValue{"ZeroAxis", [](GameObject& o) { o.GetComponent<CharacterJoint>()->SetAxis(Vector3(0.0f)); },
                 "CharacterJoint on 'Ball': axis (0, 0, 0) is not a finite direction"}),
    [](const ::testing::TestParamInfo<BadValue>& p) { return std::string(p.param.name); });

// A fixture without a parameter, because TEST_F cannot use one that takes its values from a table.
class ShapeValueTest : public PhysicsTest {};

TEST_F(ShapeValueTest, JointLimitsAtTheEndsOfTheirRangesAreAccepted) {
    GameObject& ball = CreateSphere("Ball", Vector3(0.0f));
    auto& joint = ball.AddComponent<CharacterJoint>();
    using Setter = void (CharacterJoint::*)(float);
    using Getter = float (CharacterJoint::*)() const;
    struct End {
        Setter set;
        Getter get;
        float value;
    };
    // Order matters: the last value for swing 2, low twist and high twist is 180, which the
    // refusals below expect to find kept. High twist is set to -180 while low twist stands at 180,
    // so the setters must accept a low limit above the high one.
    const End ends[] = {{&CharacterJoint::SetSwing1Limit, &CharacterJoint::Swing1Limit, 0.0f},
                        {&CharacterJoint::SetSwing1Limit, &CharacterJoint::Swing1Limit, 180.0f},
                        {&CharacterJoint::SetSwing2Limit, &CharacterJoint::Swing2Limit, 0.0f},
                        {&CharacterJoint::SetSwing2Limit, &CharacterJoint::Swing2Limit, 180.0f},
                        {&CharacterJoint::SetLowTwistLimit, &CharacterJoint::LowTwistLimit, -180.0f},
                        {&CharacterJoint::SetLowTwistLimit, &CharacterJoint::LowTwistLimit, 180.0f},
                        {&CharacterJoint::SetHighTwistLimit, &CharacterJoint::HighTwistLimit, -180.0f},
                        {&CharacterJoint::SetHighTwistLimit, &CharacterJoint::HighTwistLimit, 180.0f}};
    for (const End& end : ends) {
        (joint.*end.set)(end.value);
        EXPECT_EQ((joint.*end.get)(), end.value);
    }
    // Checked before the refused calls, which add to the same log.
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << ::testing::PrintToString(log.Texts(LogLevel::Error));
    // Just past each end is refused and the limit stays.
    joint.SetSwing2Limit(-0.01f);
    // Floats near 180 lie about 0.000015 apart, so 180.01 is clearly past the end and does not
    // round back to it.
    joint.SetHighTwistLimit(180.01f);
    joint.SetLowTwistLimit(-180.01f);
    EXPECT_EQ(joint.Swing2Limit(), 180.0f);
    EXPECT_EQ(joint.HighTwistLimit(), 180.0f);
    // Still 180, not -180: the last accepted value stays, and the refused one is not clamped to
    // the nearest end.
    EXPECT_EQ(joint.LowTwistLimit(), 180.0f);
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
}

TEST_F(ShapeValueTest, BadShapeSettingsKeepTheOldOnes) {
    GameObject& object = Create("Shapes");
    auto& box = object.AddComponent<BoxCollider>();
    // One zero component is enough to refuse the whole size.
    box.SetSize(Vector3(1.0f, 0.0f, 1.0f));
    EXPECT_EQ(box.Size(), Vector3(1.0f));
    GameObject& other = Create("Capsule");
    auto& capsule = other.AddComponent<CapsuleCollider>();
    capsule.SetHeight(-1.0f);
    capsule.SetDirection(3);
    EXPECT_EQ(capsule.Height(), 2.0f);
    EXPECT_EQ(capsule.Direction(), 1);
    GameObject& meshObject = Create("Mesh");
    auto& mesh = meshObject.AddComponent<MeshCollider>();
    // Each call breaks a different rule: two indices are not a multiple of three, index 3 is past
    // vertices 0..2, and three points along the x axis span no area.
    EXPECT_FALSE(mesh.SetTriangles({Vector3(0), Vector3(1, 0, 0), Vector3(0, 0, 1)}, {0, 1}));
    EXPECT_FALSE(mesh.SetTriangles({Vector3(0), Vector3(1, 0, 0), Vector3(0, 0, 1)}, {0, 1, 3}));
    EXPECT_FALSE(mesh.SetTriangles({Vector3(0), Vector3(1, 0, 0), Vector3(2, 0, 0)}, {0, 1, 2}));
    EXPECT_TRUE(mesh.Indices().empty());
    // Compares the whole log in call order, so a bad call added above needs its message at the
    // same place here.
    EXPECT_EQ(
        log.Texts(LogLevel::Error),
        (std::vector<std::string>{
            "BoxCollider on 'Shapes': size (1, 0, 1) is not positive and finite; the size stays (1, 1, 1)",
            "CapsuleCollider on 'Capsule': height -1 is not a non-negative number; the height stays 2",
            "CapsuleCollider on 'Capsule': direction 3 is not an axis 0, 1 or 2; the direction stays 1",
            "MeshCollider on 'Mesh': 2 indices do not make whole triangles; the mesh is not changed",
            "MeshCollider on 'Mesh': index 3 is outside the 3 vertices; the mesh is not changed",
            "MeshCollider on 'Mesh': no triangle has an area; the mesh is not changed"}));
}

TEST_F(ShapeValueTest, BadWorldSettingsAreRefused) {
    Physics::SetGravity(Vector3(0.0f, kNaN, 0.0f));
    EXPECT_EQ(Physics::Gravity(), Vector3(0.0f, -9.81f, 0.0f));
    // Layer 32 is the first one past the end.
    Physics::IgnoreLayerCollision(3, 32);
    EXPECT_FALSE(Physics::Raycast(Vector3(kNaN), Vector3(0, 1, 0)));
    EXPECT_TRUE(Physics::OverlapSphere(Vector3(0.0f), -1.0f).empty());
    // One error for each of the four bad calls. The count is needed because false and an empty
    // list are also what a plain miss returns.
    EXPECT_EQ(log.Count(LogLevel::Error), 4);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Physics.IgnoreLayerCollision: layer 32 is outside 0..31"));
}

}  // namespace
}  // namespace daub::testing
