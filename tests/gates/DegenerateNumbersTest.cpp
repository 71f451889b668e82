// Zero, tiny, huge, infinite and NaN inputs to the calls that move things: forces, explosions, velocities,
// moves and transform setters. Whatever they are given, no non-finite value may reach a transform or a body
// of the physics world, and the world keeps stepping.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "../platform/physics/PhysicsTest.h"
#include "platform/core/Objects.h"
#include "platform/core/Transform.h"

namespace daub::testing {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();
// Both zeros, a value below the normal float range, finite values so large that their squares
// overflow to infinity, and values that are not finite to begin with. A check for finite input
// alone could miss cases: 1e30 is finite, but 1e30 * 1e30 is not as a float.
const float kValues[] = {0.0f, -0.0f, 1e-45f, 1e30f, 3.4e38f, -3.4e38f, kInf, -kInf, kNaN};

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
std::string Text(const Vector3& v) {
    return std::to_string(v.x) + " " + std::to_string(v.y) + " " + std::to_string(v.z);
}

// One entry point to test. The value goes into some arguments of the call while the others keep
// ordinary numbers.
struct Call {
    const char* name;
    std::function<void(GameObject& ball, float value)> apply;
};

// The modes differ in how mass and time step enter, so a value can overflow in one and not in
// another.
const ForceMode kModes[] = {ForceMode::Force, ForceMode::Impulse, ForceMode::Acceleration,
                            ForceMode::VelocityChange};

// Some inputs are degenerate even for plain 0: LookAt then gets a zero up vector, and MoveRotation
// gets (0, 0, 0, 0.5), whose length is 0.5 instead of 1.
const Call kCalls[] = {
    {"AddForce",
     [](GameObject& b, float v) {
         // The modes follow one another on the same body without a step between, so their effects
         // also add up.
         for (ForceMode m : kModes)
             b.GetComponent<Rigidbody>()->AddForce(Vector3(v, 1.0f, -v), m);
     }},
    {"AddForceAtPosition",
     [](GameObject& b, float v) {
         // The value is in both the force and the point, so the torque multiplies it by itself,
         // and infinity times 0 or infinity minus infinity gives NaN.
         for (ForceMode m : kModes)
             b.GetComponent<Rigidbody>()->AddForceAtPosition(Vector3(1.0f, v, 0.0f), Vector3(v, 0.2f, v), m);
     }},
    {"AddTorque",
     [](GameObject& b, float v) {
         for (ForceMode m : kModes)
             b.GetComponent<Rigidbody>()->AddTorque(Vector3(v, v, 0.5f), m);
     }},
    {"AddExplosionForce strength",
     [](GameObject& b, float v) {
         for (ForceMode m : kModes)
             b.GetComponent<Rigidbody>()->AddExplosionForce(v, Vector3(0.3f, 0.0f, 0.2f), 4.0f, 0.5f, m);
     }},
    {"AddExplosionForce centre",
     [](GameObject& b, float v) {
         for (ForceMode m : kModes)
             b.GetComponent<Rigidbody>()->AddExplosionForce(20.0f, Vector3(v, 0.1f, -v), 0.0f, 0.5f, m);
     }},
    {"AddExplosionForce radius and lift",
     [](GameObject& b, float v) {
         // The same value serves as radius and upward lift, so the radius is also tried as zero,
         // negative and NaN.
         for (ForceMode m : kModes)
             b.GetComponent<Rigidbody>()->AddExplosionForce(20.0f, Vector3(0.3f, 0.0f, 0.2f), v, v, m);
     }},
    {"SetVelocity",
     [](GameObject& b, float v) { b.GetComponent<Rigidbody>()->SetVelocity(Vector3(v, 0.0f, 1.0f)); }},
    {"SetAngularVelocity",
     [](GameObject& b, float v) { b.GetComponent<Rigidbody>()->SetAngularVelocity(Vector3(0.0f, v, v)); }},
    {"MovePosition",
     [](GameObject& b, float v) { b.GetComponent<Rigidbody>()->MovePosition(Vector3(v, 2.0f, 0.0f)); }},
    {"MoveRotation",
     [](GameObject& b, float v) { b.GetComponent<Rigidbody>()->MoveRotation(Quaternion(v, 0.0f, v, 0.5f)); }},
    {"SetPosition", [](GameObject& b, float v) { b.GetTransform().SetPosition(Vector3(1.0f, v, v)); }},
    {"SetRotation",
     [](GameObject& b, float v) { b.GetTransform().SetRotation(Quaternion(1.0f, v, 0.0f, v)); }},
    {"SetLocalScale", [](GameObject& b, float v) { b.GetTransform().SetLocalScale(Vector3(v, 1.0f, v)); }},
    {"SetEulerAngles", [](GameObject& b, float v) { b.GetTransform().SetEulerAngles(Vector3(v, 30.0f, v)); }},
    {"Translate", [](GameObject& b, float v) { b.GetTransform().Translate(Vector3(v, 0.0f, 2.0f)); }},
    {"Rotate", [](GameObject& b, float v) { b.GetTransform().Rotate(Vector3(10.0f, v, 0.0f)); }},
    {"LookAt",
     [](GameObject& b, float v) { b.GetTransform().LookAt(Vector3(v, 1.0f, v), Vector3(0.0f, v, 0.0f)); }},
};

// Combines the physics fixture with a parameter, giving one test per entry of kCalls.
class DegenerateNumbersTest : public PhysicsTest, public ::testing::WithParamInterface<Call> {};

TEST_P(DegenerateNumbersTest, NoNonFiniteValueReachesATransformOrTheWorld) {
    // All values share one world, so the objects of each round have to be gone before the next
    // begins.
    for (const float value : kValues) {
        SCOPED_TRACE(std::string(GetParam().name) + " with " + std::to_string(value));
        CreateGround();
        // A ball below a parent off the origin, and a box it can run into, away from neutral values.
        GameObject& holder = Create("Holder");
        holder.GetTransform().SetPosition(Vector3(1.5f, 0.25f, -2.0f));
        holder.GetTransform().SetLocalScale(Vector3(1.2f, 0.8f, 1.1f));
        GameObject& ball =
            CreateSphere("Ball", Vector3(1.5f, 1.0f, -2.0f), 0.5f, 2.0f, &holder.GetTransform());
        CreateBox("Box", Vector3(2.7f, 0.5f, -2.0f));
        Simulate(0.1);

        GetParam().apply(ball, value);
        // Half a second of steps gives a bad value time to spread, for example into the box by
        // contact.
        Simulate(0.5);

        for (const Transform* t : FindObjectsOfType<Transform>(true)) {
            EXPECT_TRUE(Finite(t->Position())) << t->GetGameObject().Name() << " at " << Text(t->Position());
            EXPECT_TRUE(Finite(t->Rotation())) << t->GetGameObject().Name();
            EXPECT_TRUE(Finite(t->LocalScale())) << t->GetGameObject().Name();
        }
        // Checked apart from the transforms, because a body keeps its own pose and velocities.
        for (const Rigidbody* body : FindObjectsOfType<Rigidbody>(true)) {
            EXPECT_TRUE(Finite(body->Position())) << Text(body->Position());
            EXPECT_TRUE(Finite(body->Rotation()));
            EXPECT_TRUE(Finite(body->Velocity())) << Text(body->Velocity());
            EXPECT_TRUE(Finite(body->AngularVelocity())) << Text(body->AngularVelocity());
        }
        // The world still works: a fresh ball dropped beside falls onto the ground and rests there.
        GameObject& probe = CreateSphere("Probe", Vector3(-6.0f, 2.0f, 4.0f));
        // The probe starts at height 2 and must come to rest with its centre at 0.5. A world upset
        // by the call could fail here even if every value above looked finite.
        Simulate(1.5);
        EXPECT_NEAR(probe.GetTransform().Position().y, 0.5f, 0.05f);
        // Only roots are destroyed; children such as the ball go with their parent. The step
        // completes the removal.
        for (Transform* t : FindObjectsOfType<Transform>(true))
            if (!t->Parent())
                Destroy(t->GetGameObject());
        Step();
    }
}

// The bound of what a body takes: 1e9 itself goes through, the next float above is refused with a message.
TEST_F(PhysicsTest, BodyInputsHoldTheirRangeExactlyAtTheBound) {
    GameObject& ball = CreateSphere("Ball", Vector3(0.5f, 3.0f, -1.0f));
    Body(ball).SetUseGravity(false);
    // Floats just above 1e9 are 64 apart, so this is 1000000064.
    const float above = std::nextafter(1e9f, kInf);
    Body(ball).SetVelocity(Vector3(0.0f, 0.0f, 1e9f));
    EXPECT_EQ(Body(ball).Velocity().z, 1e9f);
    log.Clear();
    // A refused call must leave the old velocity whole: z stays at 1e9 and y is not clamped to the
    // bound.
    Body(ball).SetVelocity(Vector3(0.0f, -above, 0.0f));
    EXPECT_EQ(Body(ball).Velocity().z, 1e9f);
    EXPECT_EQ(log.Count(LogLevel::Error, "velocity"), 1);
    Body(ball).SetVelocity(Vector3(0.0f));
    // The centre is one unit straight below the ball, so an accepted blast pushes it up along y.
    Body(ball).AddExplosionForce(above, Vector3(0.5f, 2.0f, -1.0f), 0.0f, 0.0f, ForceMode::Impulse);
    EXPECT_EQ(Body(ball).Velocity(), Vector3(0.0f));
    EXPECT_EQ(log.Count(LogLevel::Error, "explosion force"), 1);
    Body(ball).AddExplosionForce(1e9f, Vector3(0.5f, 2.0f, -1.0f), 0.0f, 0.0f, ForceMode::Impulse);
    EXPECT_GT(Body(ball).Velocity().y, 1e8f);
}

INSTANTIATE_TEST_SUITE_P(EveryCall, DegenerateNumbersTest, ::testing::ValuesIn(kCalls),
                         [](const ::testing::TestParamInfo<Call>& param) {
                             // Test names may hold only letters, digits and underscores, so
                             // "AddExplosionForce strength" becomes AddExplosionForce_strength.
                             std::string name = param.param.name;
                             for (char& c : name)
                                 if (c == ' ')
                                     c = '_';
                             return name;
                         });

}  // namespace
}  // namespace daub::testing
