// Collision response and reports against exact planes, without the physics world.
#include <gtest/gtest.h>

#include "ParticleTestSupport.h"
#include "platform/core/Objects.h"

namespace daub::testing {
namespace {

// Puts a PlaneWorld owned by the fixture in place of the engine's collision query, so casts and
// gravity come from the test itself. The tests don't call Play(): Emit() places the particles and
// Step() moves them until a cast meets a plane.
class CollisionTest : public ParticleTest {
protected:
    void SetUp() override {
        World().SetCollisionQuery(&planes);
        // Rules out gravity as a source of speed, so the tests can expect exactly 10 m/s at the
        // moment of impact.
        planes.gravity = Vector3(0.0f);
    }

    // The name lets a test fetch the object again through Named(), and the layer is set on the
    // object because PlaneWorld::Cast reads it from there. PlaneWorld keeps a pointer to the
    // component, so the plane has to live as long as steps are run.
    FakePlane& AddPlane(const std::string& name, Vector3 point, Vector3 normal, int layer = 0) {
        GameObject& object = Create(name);
        object.SetLayer(layer);
        auto& plane = object.AddComponent<FakePlane>(point, normal);
        planes.Add(plane);
        return plane;
    }

    // Particles of size 0.2 fly from 1 m above the floor straight down at 10 m/s.
    ParticleSystem& MakeDownSpray(const std::string& name = "Spray",
                                  const std::function<void(ParticleSystem&)>& configure = {}) {
        // The callback runs after these defaults, so a case can override them, as the tests for
        // silent bounces and local space do.
        ParticleSystem& emitter = MakeEmitter(name, [&](ParticleSystem& ps) {
            ps.Main().simulationSpace = ParticleSimulationSpace::World;
            ps.Main().startSpeed = 10.0f;
            ps.Main().startSize = 0.2f;
            ps.Main().startLifetime = 2.0f;
            ps.Collision().enabled = true;
            ps.Collision().sendCollisionMessages = true;
            if (configure)
                configure(ps);
        });
        emitter.GetTransform().SetPosition({0.0f, 1.0f, 0.0f});
        // A pitch of 90 degrees turns the emitter's forward +Z to -Y. At 0.2 m a step and a radius
        // of 0.1, the floor is met after 0.9 m, which is halfway through the fifth step.
        emitter.GetTransform().SetEulerAngles({90.0f, 0.0f, 0.0f});
        return emitter;
    }

    PlaneWorld planes;
};

// Bounce scales the speed along the normal, dampen takes its share off the whole velocity, and
// radiusScale multiplies half the particle's size.
struct ResponseCase {
    float bounce;
    float dampen;
    float radiusScale;
};

// The case {0.5, 0.2, 2} should leave 3 * 0.8 = 2.4 m/s along X and 10 * 0.5 * 0.8 = 4 m/s
// upwards, with the centre 0.1 * 2 = 0.2 m above the floor.
TEST_F(CollisionTest, BounceDampenAndRadiusShapeTheResponse) {
    AddPlane("Floor", {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    const ResponseCase cases[] = {
        {1.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}, {0.5f, 0.2f, 2.0f}, {1.0f, 1.0f, 0.5f}};
    for (const ResponseCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.bounce << " " << c.dampen << " " << c.radiusScale);
        ParticleSystem& emitter = MakeDownSpray("Spray", [&](ParticleSystem& ps) {
            ps.Collision().bounce = c.bounce;
            ps.Collision().dampen = c.dampen;
            ps.Collision().radiusScale = c.radiusScale;
        });
        // Slanted: 10 m/s down, 3 m/s along +X.
        emitter.Emit(1);
        // A copy is edited and written back. The sideways speed is needed to see dampen act along
        // the surface, where a vertical hit would have nothing to lose.
        Particle start = emitter.Particles()[0];
        ASSERT_NEAR(start.velocity.y, -10.0f, 1e-4f);
        start.velocity.x = 3.0f;
        emitter.SetParticles({&start, 1});

        int steps = 0;
        // Stops in the very step of the hit, because the event list covers one step only. The cap
        // of 20 ends the wait if nothing is struck.
        while (emitter.CollisionEvents().empty() && steps++ < 20)
            Step();
        ASSERT_EQ(emitter.CollisionEvents().size(), 1u);
        const Particle& p = emitter.Particles()[0];
        const float radius = 0.1f * c.radiusScale;
        EXPECT_NEAR(p.velocity.x, 3.0f * (1.0f - c.dampen), 1e-4f);
        EXPECT_NEAR(p.velocity.y, 10.0f * c.bounce * (1.0f - c.dampen), 1e-4f);
        // The particle is expected to stay at the contact point for the rest of the step. With
        // full bounce and radius 0.1, flying on for the remaining half step would put it 0.1 m
        // higher.
        EXPECT_NEAR(p.position.y, radius, 2e-3f) << "rests against the floor by its radius";

        const ParticleCollisionEvent& e = emitter.CollisionEvents()[0];
        EXPECT_NEAR(e.intersection.y, 0.0f, 1e-5f);
        EXPECT_NEAR(e.intersection.x, p.position.x, 1e-3f);
        EXPECT_EQ(e.normal, Vector3(0.0f, 1.0f, 0.0f));
        EXPECT_NEAR(e.velocity.y, -10.0f, 1e-4f) << "the velocity it struck with";
        EXPECT_EQ(e.collider.Get(), Named("Floor")->GetComponent<FakePlane>());
        emitter.GetGameObject().SetActive(false);
    }
}

struct LossCase {
    float lifetimeLoss;
    float minKillSpeed;
    bool survives;
    float remainingAfterHit;  // of 2 s, checked when it survives
};

TEST_F(CollisionTest, LifetimeLossAndKillSpeedEndParticles) {
    AddPlane("Floor", {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    const LossCase cases[] = {
        {0.0f, 0.0f, true, 2.0f},
        {0.25f, 0.0f, true, 1.5f},
        {1.0f, 0.0f, false, 0.0f},
        {0.0f, 10.5f, false, 0.0f},  // bounces at 10 m/s
    };
    for (const LossCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.lifetimeLoss << " " << c.minKillSpeed);
        ParticleSystem& emitter = MakeDownSpray("Spray", [&](ParticleSystem& ps) {
            ps.Collision().lifetimeLoss = c.lifetimeLoss;
            ps.Collision().minKillSpeed = c.minKillSpeed;
        });
        emitter.Emit(1);
        int steps = 0;
        while (emitter.CollisionEvents().empty() && steps < 20) {
            Step();
            ++steps;
        }
        ASSERT_EQ(emitter.CollisionEvents().size(), 1u) << "a dying particle still reports its hit";
        // Asserted rather than expected, because the survivor's check below reads the first
        // particle.
        ASSERT_EQ(emitter.ParticleCount(), c.survives ? 1 : 0);
        if (c.survives) {
            EXPECT_NEAR(emitter.Particles()[0].remainingLifetime, c.remainingAfterHit - steps * kFrame,
                        1e-4f);
        }
        emitter.GetGameObject().SetActive(false);
    }
}

// Ten steps cover 2 m. A particle that misses ends at y = -1, while one that hits turns at 0.1 in
// the fifth step and climbs again, so the sign of y tells the two apart.
TEST_F(CollisionTest, LayerMaskDecidesWhatParticlesStrike) {
    AddPlane("Floor", {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 3);
    CollisionRecorder& floor = Named("Floor")->AddComponent<CollisionRecorder>();
    for (std::uint32_t mask : {~0u, ~(1u << 3), 1u << 3, 0u}) {
        SCOPED_TRACE(mask);
        const bool strikes = (mask & (1u << 3)) != 0;
        ParticleSystem& emitter =
            MakeDownSpray("Spray", [&](ParticleSystem& ps) { ps.Collision().collidesWith = mask; });
        // One recorder serves all the masks, so its count starts over for each.
        floor.reports = 0;
        emitter.Emit(10);
        Step(10);
        EXPECT_EQ(floor.reports > 0, strikes);
        for (const Particle& p : emitter.Particles())
            EXPECT_EQ(p.position.y > 0.0f, strikes);
        emitter.GetGameObject().SetActive(false);
    }
}

TEST_F(CollisionTest, ReportsReachBothObjectsOncePerStepAfterFixedUpdate) {
    Journal journal;
    AddPlane("Floor", {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    AddPlane("Wall", {2.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f});
    auto& floor = Named("Floor")->AddComponent<CollisionRecorder>(&journal);
    auto& wall = Named("Wall")->AddComponent<CollisionRecorder>(&journal);
    ParticleSystem& emitter = MakeDownSpray();
    auto& own = emitter.GetGameObject().AddComponent<CollisionRecorder>(&journal);
    Step();  // starts the recorders

    // Eight particles reach the floor in the same step, three reach the wall in a later one.
    emitter.Emit(8);
    Step(5);
    const int sprayHeard = journal.IndexOf("Spray.OnParticleCollision(Floor)");
    const int floorHeard = journal.IndexOf("Floor.OnParticleCollision(Spray)");
    ASSERT_GE(sprayHeard, 0);
    EXPECT_EQ(floorHeard, sprayHeard + 1) << "the emitter's object first, then the struck one";
    // Spray's recorder was added last, so its FixedUpdate is expected to be the final entry before
    // the first report.
    EXPECT_EQ(journal.Entries()[sprayHeard - 1], "Spray.FixedUpdate") << "after the step's FixedUpdate";
    EXPECT_EQ(journal.Count("Spray.OnParticleCollision(Floor)"), 1) << "one report per pair and step";
    EXPECT_EQ(own.events.size(), 8u);
    EXPECT_EQ(floor.events.size(), 8u);
    // The recorder combines this flag over its reports, so a single one outside the fixed step
    // would leave it false.
    EXPECT_TRUE(own.inFixedStep && floor.inFixedStep);

    // Bounced up, now sent sideways into the wall.
    std::vector<Particle> flying(emitter.Particles().begin(), emitter.Particles().end());
    // Three particles have 1.9 m to the wall and touch it in about ten steps. The other five move
    // along Z, parallel to both planes, so their casts find nothing to approach.
    for (std::size_t i = 0; i < flying.size(); ++i)
        flying[i].velocity = i < 3 ? Vector3(10.0f, 0.0f, 0.0f) : Vector3(0.0f, 0.0f, 1.0f);
    emitter.SetParticles(flying);
    // The recorder gathers events over many steps; without clearing, the eight floor hits would be
    // counted with the three on the wall.
    own.events.clear();
    Step(25);
    EXPECT_EQ(journal.Count("Wall.OnParticleCollision(Spray)"), 1);
    EXPECT_EQ(wall.events.size(), 3u);
    EXPECT_EQ(own.events.size(), 3u);
    for (const ParticleCollisionEvent& e : wall.events) {
        EXPECT_NEAR(e.intersection.x, 2.0f, 1e-5f);
        EXPECT_EQ(&e.collider->GetGameObject(), Named("Wall"));
    }
    EXPECT_TRUE(emitter.CollisionEvents().empty()) << "the list holds the last step only";
}

TEST_F(CollisionTest, WithoutMessagesParticlesBounceSilently) {
    AddPlane("Floor", {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    auto& floor = Named("Floor")->AddComponent<CollisionRecorder>();
    ParticleSystem& emitter =
        MakeDownSpray("Spray", [](ParticleSystem& ps) { ps.Collision().sendCollisionMessages = false; });
    emitter.Emit(4);
    for (int i = 0; i < 10; ++i) {
        Step();
        // Checked after each step, since a list that holds one step's events could have been
        // filled and emptied again by the end.
        EXPECT_TRUE(emitter.CollisionEvents().empty());
    }
    EXPECT_EQ(floor.reports, 0);
    // Shows that the floor was really struck; without a bounce the checks above would pass for the
    // wrong reason.
    EXPECT_GT(emitter.Particles()[0].velocity.y, 0.0f);
}

TEST_F(CollisionTest, DisabledHandlersHearNothingAndHandlersMayDeactivateTheEmitter) {
    AddPlane("Floor", {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    auto& silent = Named("Floor")->AddComponent<CollisionRecorder>();
    auto& floor = Named("Floor")->AddComponent<CollisionRecorder>();
    silent.SetEnabled(false);
    ParticleSystem& emitter = MakeDownSpray();
    auto& own = emitter.GetGameObject().AddComponent<CollisionRecorder>();
    // The emitter's side hears the report first, so the emitter is already inactive when the
    // floor's recorder asks it for the events of the same hit.
    own.onReport = [&](GameObject&) { emitter.GetGameObject().SetActive(false); };
    emitter.Emit(5);
    Step(10);
    EXPECT_EQ(silent.reports, 0);
    EXPECT_EQ(own.reports, 1);
    EXPECT_EQ(floor.reports, 1) << "the struck side still hears the report";
    EXPECT_EQ(floor.events.size(), 5u) << "the events outlive the deactivation";
    EXPECT_EQ(emitter.ParticleCount(), 0);
}

// In the emitter's space the particle moves along +Z with y = 0, so a cast made with those
// coordinates would not find the floor. It has to be converted to world space first, where it
// touches at (4, 0.1, 0).
TEST_F(CollisionTest, LocalSpaceParticlesCollideWhereTheyAreInTheWorld) {
    AddPlane("Floor", {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    ParticleSystem& emitter = MakeDownSpray(
        "Local", [](ParticleSystem& ps) { ps.Main().simulationSpace = ParticleSimulationSpace::Local; });
    emitter.GetTransform().SetPosition({4.0f, 1.0f, 0.0f});
    emitter.Emit(1);
    int steps = 0;
    while (emitter.CollisionEvents().empty() && steps++ < 20)
        Step();
    ASSERT_EQ(emitter.CollisionEvents().size(), 1u);
    EXPECT_NEAR(Vec3::Distance(emitter.CollisionEvents()[0].intersection, {4.0f, 0.0f, 0.0f}), 0.0f, 1e-4f);
    const Vector3 world =
        Vector3(emitter.SimulationToWorld() * Vector4(emitter.Particles()[0].position, 1.0f));
    EXPECT_NEAR(world.y, 0.1f, 2e-3f);
    EXPECT_NEAR(world.x, 4.0f, 1e-4f);
}

}  // namespace
}  // namespace daub::testing
