// The engine's world against the same world built directly in Bullet. Stepped alike, every body
// must end in the same pose, bit for bit: ragdolls piling onto the ground are chaotic, so a single
// rounding the engine added (a pose written back into a body, a centre of mass recomputed, a
// joint frame taken another way) grows to centimetres within the 75 steps. The physics benchmark
// compares the same two worlds, so this also shows that it compares the same work.
#include <gtest/gtest.h>

#include <string>

#include "HumanoidWorlds.h"
#include "PhysicsTest.h"
#include "platform/physics/BulletWorld.h"

namespace daub::testing {
namespace {

constexpr float kStepSeconds = 0.02f;
constexpr int kSteps = 75;

class SameWorldTest : public PhysicsTest {
protected:
    static const btRigidBody& BulletBody(GameObject& bone) {
        return *detail::WorldImpl::RecordOf(*bone.GetComponent<Rigidbody>())->body;
    }

    // "" when every body's pose and velocity are bit-identical; else how many differ and by how much.
    static std::string Differences(const std::vector<GameObject*>& bones, const DirectHumanoids& direct) {
        int differing = 0;
        std::size_t worst = 0;
        float worstGap = -1.0f;
        for (std::size_t i = 0; i < bones.size(); ++i) {
            const btRigidBody& e = BulletBody(*bones[i]);
            const btRigidBody& d = *direct.bodies[i];
            const btTransform& x = e.getCenterOfMassTransform();
            const btTransform& y = d.getCenterOfMassTransform();
            const bool same = x.getOrigin() == y.getOrigin() && x.getBasis()[0] == y.getBasis()[0] &&
                              x.getBasis()[1] == y.getBasis()[1] && x.getBasis()[2] == y.getBasis()[2] &&
                              e.getLinearVelocity() == d.getLinearVelocity() &&
                              e.getAngularVelocity() == d.getAngularVelocity() &&
                              e.isActive() == d.isActive();
            if (same)
                continue;
            ++differing;
            const float gap = (x.getOrigin() - y.getOrigin()).length();
            if (gap > worstGap) {
                worstGap = gap;
                worst = i;
            }
        }
        if (!differing)
            return "";
        return std::to_string(differing) + " of " + std::to_string(bones.size()) + " bodies differ, body " +
               std::to_string(worst) + " by " + std::to_string(worstGap) + " m";
    }
};

TEST_F(SameWorldTest, SteppedAloneEndsBitIdentical) {
    // 12 humanoids fill three rows of four unevenly placed around the origin and touch each other.
    const std::vector<GameObject*> bones = BuildEngineHumanoids(12);
    World().SyncTransforms();
    DirectHumanoids direct(DescribeBones(bones), kStepSeconds);
    ASSERT_EQ(direct.bodies.size(), bones.size());
    const Vector3 start = bones[0]->GetTransform().Position();
    for (int s = 1; s <= kSteps; ++s) {
        World().Step(kStepSeconds);
        direct.world.stepSimulation(kStepSeconds, 0);
        if (s % 25 == 0) {
            ASSERT_EQ(Differences(bones, direct), "") << "after step " << s;
        }
    }
    // The worlds did not agree by standing still: the first hips fell and turned.
    EXPECT_LT(bones[0]->GetTransform().Position().y, start.y - 0.5f);
}

TEST_F(SameWorldTest, FrameLoopEndsBitIdentical) {
    const std::vector<GameObject*> bones = BuildEngineHumanoids(5);
    DirectHumanoids direct(DescribeBones(bones), kStepSeconds);
    // The loop's own fixed steps, with Update, interpolation and contacts around each.
    Step(kSteps);
    ASSERT_EQ(World().StepCount(), static_cast<std::uint64_t>(kSteps));
    for (int s = 0; s < kSteps; ++s)
        direct.world.stepSimulation(kStepSeconds, 0);
    EXPECT_EQ(Differences(bones, direct), "");
}

// What game code sees agrees too: transforms hold the bodies' poses, and rays hit the same bodies
// at the same points.
TEST_F(SameWorldTest, TransformsAndRaysShowTheSameWorld) {
    const std::vector<GameObject*> bones = BuildEngineHumanoids(4);
    const std::vector<MirrorBone> described = DescribeBones(bones);
    DirectHumanoids direct(described, kStepSeconds);
    Step(40);  // mid-fall: some bones on the ground, others still in the air
    for (int s = 0; s < 40; ++s)
        direct.world.stepSimulation(kStepSeconds, 0);
    ASSERT_EQ(Differences(bones, direct), "");

    for (std::size_t i = 0; i < bones.size(); ++i) {
        const Transform& t = bones[i]->GetTransform();
        const btTransform& d = direct.bodies[i]->getCenterOfMassTransform();
        const Vector3 centre = described[i].centre;
        // A child's transform keeps its pose local to its parent, so its world pose is
        // recomputed through the parent's matrix: within float rounding of a few metres.
        const Vector3 expected = detail::FromBt(d.getOrigin()) - detail::RotationOf(d) * centre;
        EXPECT_NEAR(glm::distance(t.Position(), expected), 0.0f, 2e-6f) << "bone " << i;
        EXPECT_GT(std::abs(glm::dot(t.Rotation(), detail::RotationOf(d))), 1.0f - 1e-6f) << "bone " << i;
    }

    int bodyHits = 0;
    for (int r = 0; r < 2500; ++r) {
        const btVector3 from(-1.0f + 0.12f * static_cast<float>(r % 50), 5.0f,
                             -1.0f + 0.12f * static_cast<float>(r / 50));
        const btVector3 to = from - btVector3(0.0f, 6.0f, 0.0f);
        btCollisionWorld::ClosestRayResultCallback expected(from, to);
        direct.world.rayTest(from, to, expected);
        RaycastHit hit;
        const bool engineHit = Physics::Raycast(detail::FromBt(from), Vector3(0.0f, -1.0f, 0.0f), 6.0f, hit);
        ASSERT_EQ(engineHit, expected.hasHit()) << "ray " << r;
        if (!engineHit)
            continue;
        // Component by component: btVector3's == compares a fourth float too, which Bullet's ray
        // leaves as whatever the stack held.
        const btVector3& point = expected.m_hitPointWorld;
        EXPECT_EQ(hit.point.x, point.x()) << "ray " << r;
        EXPECT_EQ(hit.point.y, point.y()) << "ray " << r;
        EXPECT_EQ(hit.point.z, point.z()) << "ray " << r;
        bodyHits += hit.GetRigidbody() != nullptr;
    }
    EXPECT_GT(bodyHits, 50);  // the rays found humanoids, not only the ground
}

}  // namespace
}  // namespace daub::testing
