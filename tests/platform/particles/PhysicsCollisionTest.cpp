// Particles against real colliders of the physics world.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ParticleTestSupport.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace daub::testing {
namespace {

// Fixture that aims a spray at colliders and reads the hits back through recorders. The box's near
// face lies at z = 4, and many expected values in the tests derive from that and from the spray's
// 10 m/s.
class PhysicsCollisionTest : public ParticleTest {
protected:
    // The result is dropped: the call is there so that the engine has its physics world before a
    // test adds colliders.
    void SetUp() override { engine.Service<PhysicsWorld>(); }

    // A 2 m box centred 5 m ahead of the origin, with a recorder.
    GameObject& MakeBox(const std::string& name = "Box", int layer = 0, Vector3 centre = {0.0f, 0.0f, 5.0f}) {
        GameObject& box = Create(name);
        box.SetLayer(layer);
        box.GetTransform().SetPosition(centre);
        // The edge of 2 m is also built into OffSurface, which subtracts a half size of 1, so
        // change both together.
        box.AddComponent<BoxCollider>().SetSize({2.0f, 2.0f, 2.0f});
        box.AddComponent<CollisionRecorder>();
        return box;
    }

    // A narrow spray along +Z from the origin.
    ParticleSystem& MakeSpray(std::uint32_t mask = Physics::AllLayers, float radiusScale = 1.0f) {
        ParticleSystem& emitter = MakeEmitter("Spray", [&](ParticleSystem& ps) {
            ps.Main().simulationSpace = ParticleSimulationSpace::World;
            ps.Main().startSpeed = 10.0f;
            ps.Main().startSize = 0.1f;
            ps.Main().startLifetime = 2.0f;
            ps.Emission().rateOverTime = 100.0f;
            ps.Shape().enabled = true;
            ps.Shape().type = ParticleShapeType::Cone;
            // Even with 8 degrees taken from the axis, the spray is 0.1 + 4 * tan(8°), about 0.66
            // m, wide of the axis at the box. That stays inside the face's half width of 1 m, so
            // hits land on the front and not on an edge.
            ps.Shape().angle = 8.0f;
            ps.Shape().radius = 0.1f;
            ps.Collision().enabled = true;
            ps.Collision().collidesWith = mask;
            ps.Collision().radiusScale = radiusScale;
            ps.Collision().sendCollisionMessages = true;
        });
        // The emitter gets a recorder of its own, so a test can compare what the emitter heard
        // with what the struck object heard.
        emitter.GetGameObject().AddComponent<CollisionRecorder>();
        return emitter;
    }

    // The object must carry a recorder, as those from MakeBox and MakeSpray do; the pointer is
    // dereferenced unchecked.
    static CollisionRecorder& RecorderOf(GameObject& object) {
        return *object.GetComponent<CollisionRecorder>();
    }
};

// Distance of a point from the surface of the axis-aligned 2 m box at `centre`.
float OffSurface(const Vector3& point, const Vector3& centre) {
    // Per axis, how far the point lies beyond the face: negative inside. For (0, 0, 4) and a
    // centre of (0, 0, 5) this is (-1, -1, 0), which gives a distance of 0.
    const Vector3 d = glm::abs(point - centre) - Vector3(1.0f);
    const float outside = glm::length(glm::max(d, Vector3(0.0f)));
    // At most one term is non-zero. Outside, the length counts; inside, the largest component,
    // which belongs to the nearest face, gives a negative depth, so -1 at the centre.
    return outside + std::min(std::max(d.x, std::max(d.y, d.z)), 0.0f);
}

TEST_F(PhysicsCollisionTest, ASprayAtABoxReportsPointsOnItsSurfaceToBothObjects) {
    // A ray (radius 0) and a swept sphere both find the surface point.
    for (float radiusScale : {0.0f, 1.0f}) {
        SCOPED_TRACE(radiusScale);
        GameObject& box = MakeBox();
        ParticleSystem& emitter = MakeSpray(Physics::AllLayers, radiusScale);
        emitter.Play();
        // One second: the first particles need 0.4 s to cover the 4 m, which leaves about 0.6 s of
        // hits at 100 particles a second, well above the 30 events asked for.
        Step(50);

        CollisionRecorder& own = RecorderOf(emitter.GetGameObject());
        CollisionRecorder& struck = RecorderOf(box);
        ASSERT_GT(own.reports, 10);
        EXPECT_EQ(struck.reports, own.reports);
        ASSERT_GT(own.events.size(), 30u);
        EXPECT_EQ(struck.events.size(), own.events.size());
        for (const ParticleCollisionEvent& e : own.events) {
            EXPECT_NEAR(OffSurface(e.intersection, {0.0f, 0.0f, 5.0f}), 0.0f, 1e-3f);
            EXPECT_NEAR(e.intersection.z, 4.0f, 1e-3f) << "the face towards the spray";
            EXPECT_NEAR(e.normal.z, -1.0f, 1e-3f);
            // The event must hold the velocity before the bounce: 10 * cos(8°) is about 9.9
            // towards the box, while after the bounce z would be negative.
            EXPECT_GT(e.velocity.z, 9.0f);
            EXPECT_EQ(e.collider.Get(), box.GetComponent<BoxCollider>());
        }
        // Bounced back: no particle got into the box.
        for (const Particle& p : emitter.Particles())
            EXPECT_LT(p.position.z, 4.0f);
        // Both objects are switched off so that the next pass meets only its own box and spray,
        // which stand in the same places.
        box.SetActive(false);
        emitter.GetGameObject().SetActive(false);
    }
}

TEST_F(PhysicsCollisionTest, ALayerMaskThatExcludesTheBoxGivesNoEvents) {
    GameObject& box = MakeBox("Box", 6);
    ParticleSystem& emitter = MakeSpray(~LayerMask::Of(6));
    emitter.Play();
    Step(50);
    EXPECT_EQ(RecorderOf(box).reports, 0);
    EXPECT_EQ(RecorderOf(emitter.GetGameObject()).reports, 0);
    // The 2 s lifetime outlasts the 1 s run, so there are particles and the iterator may be
    // dereferenced.
    const float furthest =
        std::max_element(emitter.Particles().begin(), emitter.Particles().end(),
                         [](const Particle& a, const Particle& b) { return a.position.z < b.position.z; })
            ->position.z;
    EXPECT_GT(furthest, 6.0f) << "the particles flew through the box";
}

TEST_F(PhysicsCollisionTest, TriggersArePassedAndOnlySolidCollidersReport) {
    // The trigger spans z = 1.5 to 3.5, between the spray and the box. Were it to stop particles,
    // the solid box behind it would report nothing.
    GameObject& trigger = MakeBox("Trigger", 0, {0.0f, 0.0f, 2.5f});
    trigger.GetComponent<BoxCollider>()->SetTrigger(true);
    GameObject& box = MakeBox();
    ParticleSystem& emitter = MakeSpray();
    emitter.Play();
    Step(50);
    EXPECT_EQ(RecorderOf(trigger).reports, 0);
    EXPECT_GT(RecorderOf(box).reports, 0);
}

TEST_F(PhysicsCollisionTest, ParticlesComeToRestOnAFloorWithoutFallingThrough) {
    GameObject& floor = Create("Floor");
    // Half the 1 m thickness down, which puts the floor's top at y = 0.
    floor.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
    floor.AddComponent<BoxCollider>().SetSize({20.0f, 1.0f, 20.0f});
    for (float radiusScale : {0.0f, 1.0f}) {
        SCOPED_TRACE(radiusScale);
        ParticleSystem& emitter = MakeEmitter("Drops", [&](ParticleSystem& ps) {
            ps.Main().simulationSpace = ParticleSimulationSpace::World;
            ps.Main().startLifetime = 4.0f;
            ps.Main().startSize = 0.1f;
            ps.Main().gravityModifier = 1.0f;
            ps.Main().startSpeed = ParticleRange(0.0f, 2.0f);
            ps.Shape().enabled = true;
            ps.Shape().type = ParticleShapeType::Sphere;
            ps.Shape().radius = 0.5f;
            ps.Collision().enabled = true;
            // A low bounce lets the hops die out within the 3 s run, so the narrow band checked
            // below can hold for each particle.
            ps.Collision().bounce = 0.2f;
            ps.Collision().dampen = 0.1f;
            ps.Collision().radiusScale = radiusScale;
        });
        emitter.GetTransform().SetPosition({0.0f, 1.5f, 0.0f});
        emitter.Emit(100);
        // 150 steps are 3 s, less than the 4 s lifetime, so all 100 particles are still there to
        // be checked.
        Step(150);
        ASSERT_EQ(emitter.ParticleCount(), 100);
        for (const Particle& p : emitter.Particles()) {
            // The resting height is the scaled radius: half of the size 0.1 is 0.05 for scale 1,
            // and 0 for the ray.
            EXPECT_GE(p.position.y, 0.05f * radiusScale - 1e-3f);
            EXPECT_LT(p.position.y, 0.05f * radiusScale + 0.01f) << "resting on the floor";
        }
        emitter.GetGameObject().SetActive(false);
    }
}

TEST_F(PhysicsCollisionTest, ABoneCapsuleOnAKinematicBodyHearsItsHits) {
    GameObject& bone = Create("Bone");
    bone.GetTransform().SetPosition({0.0f, 0.0f, 3.0f});
    // Kinematic, so that gravity does not move the bone away from the axis the check below
    // assumes.
    bone.AddComponent<Rigidbody>().SetKinematic(true);
    auto& capsule = bone.AddComponent<CapsuleCollider>();
    capsule.SetRadius(0.3f);
    // The straight side spans 0.75 - 0.3 = 0.45 m up and down from the centre. On the round caps
    // beyond it the horizontal distance falls below 0.3, so a wider spray or shorter capsule would
    // break the check.
    capsule.SetHeight(1.5f);
    auto& recorder = bone.AddComponent<CollisionRecorder>();
    ParticleSystem& emitter = MakeSpray();
    emitter.Play();
    Step(30);
    ASSERT_GT(recorder.events.size(), 0u);
    for (const ParticleCollisionEvent& e : recorder.events) {
        // On the capsule's side, which is a cylinder of 0.3 m about the Y axis here.
        EXPECT_NEAR(glm::length(Vector2(e.intersection.x, e.intersection.z - 3.0f)), 0.3f, 1e-3f);
        EXPECT_EQ(e.collider.Get(), &capsule);
    }
}

}  // namespace
}  // namespace daub::testing
