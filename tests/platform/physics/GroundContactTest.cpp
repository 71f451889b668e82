// Limbs thrown at the ground or pressed into it by a heavier body stay out of it: measured after every step,
// no capsule's lowest point goes more than 2 cm below the ground's top.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PhysicsTest.h"
#include "platform/math/Math.h"
#include "platform/physics/CharacterJoint.h"

namespace daub::testing {
namespace {

constexpr float kAllowedSink = 0.02f;

class GroundContactTest : public PhysicsTest {
protected:
    GameObject& CreateCapsule(std::string name, const Vector3& position, const Vector3& euler, float radius,
                              float height, float mass) {
        GameObject& limb = Create(std::move(name));
        limb.GetTransform().SetPosition(position);
        limb.GetTransform().SetEulerAngles(euler);
        auto& capsule = limb.AddComponent<CapsuleCollider>();
        capsule.SetRadius(radius);
        capsule.SetHeight(height);
        limb.AddComponent<Rigidbody>().SetMass(mass);
        return limb;
    }

    static float Lowest(GameObject& limb) {
        return limb.GetComponent<CapsuleCollider>()->GetBounds().Min().y;
    }

    // The lowest point `limb` reached over `steps` steps, looked at after each one.
    float LowestOver(GameObject& limb, int steps) {
        float lowest = Lowest(limb);
        for (int s = 0; s < steps; ++s) {
            Step();
            lowest = std::min(lowest, Lowest(limb));
        }
        return lowest;
    }
};

TEST_F(GroundContactTest, ALimbThrownAtTheGroundStopsAtItsSurfaceOnEveryStep) {
    // A lower arm or leg of a body falling from standing height (about 5 m/s at the ground), end first,
    // lying or tilted; they start 6 cm above the ground, so that a step of 0.02 s carries them 4 cm into it
    // unless the contact acts before they touch.
    struct Case {
        const char* name;
        Vector3 euler;
        float radius, height, speed;
    };
    const Case cases[] = {
        {"forearm end first", {0, 0, 0}, 0.05f, 0.35f, 5.0f},
        {"forearm lying", {0, 0, 90}, 0.05f, 0.35f, 5.0f},
        {"shin tilted", {0, 0, 30}, 0.065f, 0.56f, 5.0f},
        {"shin lying, faster", {90, 0, 0}, 0.065f, 0.56f, 7.0f},
    };
    CreateGround();
    std::vector<GameObject*> limbs;
    float x = 0.0f;
    for (const Case& c : cases) {
        GameObject& limb = CreateCapsule(c.name, Vector3(x, 1.0f, 0.0f), c.euler, c.radius, c.height, 0.8f);
        // Its lowest point 6 cm up.
        limb.GetTransform().SetPosition(Vector3(x, 1.06f - Lowest(limb), 0.0f));
        Body(limb).SetVelocity(Vector3(0.0f, -c.speed, 0.0f));
        limbs.push_back(&limb);
        x += 2.0f;
    }
    std::vector<float> lowest(limbs.size(), 1.0f);
    for (int s = 0; s < 60; ++s) {
        Step();
        for (std::size_t i = 0; i < limbs.size(); ++i)
            lowest[i] = std::min(lowest[i], Lowest(*limbs[i]));
    }
    for (std::size_t i = 0; i < limbs.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_GE(lowest[i], -kAllowedSink);
        // It came down and lies on the ground, not held above it.
        EXPECT_NEAR(Lowest(*limbs[i]), 0.0f, 0.01f);
    }
}

TEST_F(GroundContactTest, ALimbJoinedUnderAHeavyBodyLandsWithoutBeingPushedIn) {
    // A forearm held by a joint under a torso twelve times its mass, both falling at 5 m/s: the joint hands
    // the torso's momentum to the forearm while its contact with the ground is being solved.
    CreateGround();
    GameObject& arm = CreateCapsule("Arm", Vector3(0.0f, 0.11f, 0.0f), {0, 0, 90}, 0.05f, 0.35f, 0.8f);
    GameObject& torso = CreateCapsule("Torso", Vector3(0.0f, 0.32f, 0.0f), {0, 0, 90}, 0.15f, 0.6f, 10.0f);
    auto& joint = arm.AddComponent<CharacterJoint>();
    joint.SetConnectedBody(&Body(torso));
    joint.SetAxis(Vector3(1.0f, 0.0f, 0.0f));
    joint.SetSwingAxis(Vector3(0.0f, 0.0f, 1.0f));
    joint.SetLowTwistLimit(-5.0f);
    joint.SetHighTwistLimit(5.0f);
    joint.SetSwing1Limit(5.0f);
    joint.SetSwing2Limit(5.0f);
    Body(arm).SetVelocity(Vector3(0.0f, -5.0f, 0.0f));
    Body(torso).SetVelocity(Vector3(0.0f, -5.0f, 0.0f));
    const float lowest = LowestOver(arm, 100);
    EXPECT_GE(lowest, -kAllowedSink);
    EXPECT_NEAR(Lowest(arm), 0.0f, 0.01f);
}

TEST_F(GroundContactTest, PassingCloseAboveTheGroundIsNoContactAndNoBrake) {
    // Within the distance at which the solver starts to look at the pair, but not touching.
    CreateGround();
    GameObject& limb = CreateCapsule("Limb", Vector3(0.0f, 0.1f, 0.0f), {0, 0, 90}, 0.05f, 0.35f, 0.8f);
    auto& recorder = limb.AddComponent<ContactRecorder>();
    Body(limb).SetUseGravity(false);
    Body(limb).SetVelocity(Vector3(1.0f, 0.0f, 0.0f));
    Step(30);
    EXPECT_EQ(recorder.Count("Enter"), 0);
    EXPECT_NEAR(Body(limb).Velocity().x, 1.0f, 1e-4f);
    EXPECT_NEAR(Body(limb).Velocity().y, 0.0f, 1e-4f);
    EXPECT_NEAR(Lowest(limb), 0.05f, 1e-4f);
}

}  // namespace
}  // namespace daub::testing
