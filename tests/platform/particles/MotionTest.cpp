/*
 * Checks where particles are born, how they move and how their size and colour change with age.
 * The tests build an emitter with MakeEmitter, add particles through Emit() without playing, and
 * compare them with values worked out by hand. Tests of movement and ageing advance in steps of
 * 0.02 s, while the shape tests read the particles straight after birth. One test evaluates
 * ParticleCurve alone, without an emitter.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ParticleTestSupport.h"

namespace daub::testing {
namespace {

class MotionTest : public ParticleTest {
protected:
    void SetUp() override { World().SetCollisionQuery(&planes); }
    PlaneWorld planes;  // no planes: only its gravity of 10 m/s²
};

TEST_F(MotionTest, GravityModifierScalesTheWorldsPull) {
    for (float modifier : {0.0f, 0.5f, 2.0f}) {
        SCOPED_TRACE(modifier);
        ParticleSystem& emitter = MakeEmitter("Fall", [&](ParticleSystem& ps) {
            ps.Main().gravityModifier = modifier;
            ps.Main().startLifetime = 5.0f;
            ps.Main().simulationSpace = ParticleSimulationSpace::World;
        });
        emitter.Emit(1);
        Step(50);
        const Particle& p = emitter.Particles()[0];
        EXPECT_NEAR(p.velocity.y, -10.0f * modifier, 1e-3f);
        // Semi-implicit Euler over 50 steps of 0.02 s: 0.5 g t² plus half a step's worth.
        EXPECT_NEAR(p.position.y, -10.0f * modifier * (0.5f + 0.5f * 0.02f), 1e-3f);
        emitter.GetGameObject().SetActive(false);
    }
}

TEST_F(MotionTest, LocalParticlesFollowTheEmitterAndWorldParticlesStayBehind) {
    auto flying = [](ParticleSimulationSpace space) {
        // The space is captured by value because the returned callback runs after the outer lambda
        // has ended and its parameter is gone.
        return [space](ParticleSystem& ps) {
            ps.Main().simulationSpace = space;
            ps.Main().startSpeed = 1.0f;
            ps.Main().startLifetime = 5.0f;
        };
    };
    ParticleSystem& local = MakeEmitter("Local", flying(ParticleSimulationSpace::Local));
    ParticleSystem& world = MakeEmitter("World", flying(ParticleSimulationSpace::World));
    for (ParticleSystem* emitter : {&local, &world}) {
        // Facing +X: the particles fly along +X at 1 m/s.
        emitter->GetTransform().SetEulerAngles({0.0f, 90.0f, 0.0f});
        emitter->Emit(1);
    }
    Step(50);
    // Moved only after the flight, so the two emitters differ solely in whether living particles
    // are carried along. One more step brings the distance flown to 51 * 0.02 = 1.02 m.
    for (ParticleSystem* emitter : {&local, &world})
        emitter->GetTransform().SetPosition({0.0f, 0.0f, 10.0f});
    Step();

    auto worldPosition = [](const ParticleSystem& e) {
        // The fourth component of 1 makes the matrix apply its translation as well as its
        // rotation.
        return Vector3(e.SimulationToWorld() * Vector4(e.Particles()[0].position, 1.0f));
    };
    EXPECT_NEAR(Vec3::Distance(worldPosition(world), {1.02f, 0.0f, 0.0f}), 0.0f, 1e-4f);
    EXPECT_NEAR(Vec3::Distance(worldPosition(local), {1.02f, 0.0f, 10.0f}), 0.0f, 1e-4f);
    EXPECT_NEAR(Vec3::Distance(local.Particles()[0].position, {0.0f, 0.0f, 1.02f}), 0.0f, 1e-4f)
        << "reported in the emitter's space";
}

// Halfway through life both curves stand at 0.5 and multiply the start values: size 2 * 0.5 = 1,
// green 0.5 * 0.5 = 0.25. The start size must stay at 2, as it is the base the curve scales.
TEST_F(MotionTest, SizeAndColourFollowTheirLifetimeCurves) {
    Gradient fade;
    fade.SetKeys({{Color::White(), 0.0f}, {Color::Black(), 1.0f}}, {{1.0f, 0.0f}, {0.0f, 1.0f}});
    ParticleSystem& emitter = MakeEmitter("Fade", [&](ParticleSystem& ps) {
        ps.Main().startLifetime = 1.0f;
        ps.Main().startSize = 2.0f;
        ps.Main().startColor = Color(1.0f, 0.5f, 1.0f, 1.0f);
        ps.SizeOverLifetime().enabled = true;
        ps.SizeOverLifetime().size = ParticleCurve::Linear(1.0f, 0.0f);
        ps.ColorOverLifetime().enabled = true;
        ps.ColorOverLifetime().color = fade;
    });
    emitter.Emit(1);
    Step(25);
    const Particle& p = emitter.Particles()[0];
    EXPECT_NEAR(p.NormalizedAge(), 0.5f, 1e-4f);
    EXPECT_NEAR(p.size, 1.0f, 1e-3f);
    EXPECT_NEAR(p.color.r, 0.5f, 1e-3f);
    EXPECT_NEAR(p.color.g, 0.25f, 1e-3f);
    EXPECT_NEAR(p.color.a, 0.5f, 1e-3f);
    EXPECT_EQ(p.startSize, 2.0f);
}

TEST_F(MotionTest, ParticleCurveInterpolatesBetweenSortedKeys) {
    // The keys are given out of order on purpose, and 2 scales the result. At 0.75 the curve lies
    // midway between 1 and 4, so 2.5 * 2 = 5. Outside the keys the end values hold, and NaN must
    // give 0.
    const ParticleCurve curve({{1.0f, 4.0f}, {0.0f, 0.0f}, {0.5f, 1.0f}}, 2.0f);
    const std::pair<float, float> samples[] = {{-1.0f, 0.0f}, {0.25f, 1.0f}, {0.5f, 2.0f},
                                               {0.75f, 5.0f}, {2.0f, 8.0f},  {NAN, 0.0f}};
    for (auto [t, expected] : samples)
        EXPECT_FLOAT_EQ(curve.Evaluate(t), expected) << t;
    // A curve made from a single number is constant.
    EXPECT_FLOAT_EQ(ParticleCurve(3.0f).Evaluate(0.7f), 3.0f);
}

// A plain function pointer is enough because the checks capture nothing. The particle's velocity
// can serve as the direction, since the start speed is 1.
struct ShapeCase {
    const char* name;
    ParticleShapeType type;
    // Checks one particle's start position and unit direction (emitter at the origin, no rotation).
    bool (*fits)(const Vector3& position, const Vector3& direction);
};

TEST_F(MotionTest, ShapesPlaceAndAimTheirParticles) {
    const ShapeCase cases[] = {
        {"cone", ParticleShapeType::Cone,
         [](const Vector3& p, const Vector3& d) {
             // 25 degrees, radius 1: on the base disc, leaning out in proportion to the birth radius
             // (the rim leans by the whole angle, the centre not at all).
             const float radius = glm::length(Vector2(p));
             // A particle born at radius 0.4 should lean 0.4 * 25 = 10 degrees from forward. The
             // dot product rejects one that leans by the right angle but towards the axis.
             return std::fabs(p.z) < 1e-5f && radius <= 1.0f + 1e-5f &&
                    std::fabs(Vec3::Angle(d, Vector3Consts::Forward) - 25.0f * radius) < 0.05f &&
                    glm::dot(Vector2(p), Vector2(d)) >= -1e-6f;
         }},
        {"sphere", ParticleShapeType::Sphere,
         [](const Vector3& p, const Vector3& d) {
             // The direction must run from the centre through the birth point.
             return Vec3::Magnitude(p) <= 1.0f + 1e-5f && Vec3::Angle(p, d) < 1e-2f;
         }},
        {"hemisphere", ParticleShapeType::Hemisphere,
         [](const Vector3& p, const Vector3& d) {
             return Vec3::Magnitude(p) <= 1.0f + 1e-5f && p.z >= 0.0f && d.z >= 0.0f;
         }},
        {"box", ParticleShapeType::Box,
         [](const Vector3& p, const Vector3& d) {
             // The limits are half of the box size 2, 3, 4 set below.
             return std::fabs(p.x) <= 1.0f && std::fabs(p.y) <= 1.5f && std::fabs(p.z) <= 2.0f &&
                    d == Vector3Consts::Forward;
         }},
        {"edge", ParticleShapeType::Edge,
         [](const Vector3& p, const Vector3& d) {
             return std::fabs(p.x) <= 1.0f && p.y == 0.0f && p.z == 0.0f && d == Vector3Consts::Up;
         }},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystem& emitter = MakeEmitter(c.name, [&](ParticleSystem& ps) {
            ps.Main().startSpeed = 1.0f;
            ps.Shape().enabled = true;
            ps.Shape().type = c.type;
            ps.Shape().boxSize = {2.0f, 3.0f, 4.0f};
        });
        emitter.Emit(200);
        Vector3 spread{0.0f};
        for (const Particle& p : emitter.Particles()) {
            EXPECT_NEAR(Vec3::Magnitude(p.velocity), 1.0f, 1e-4f);
            EXPECT_TRUE(c.fits(p.position, p.velocity))
                << p.position.x << " " << p.position.y << " " << p.position.z;
            // Keeps the largest distance from the origin on each axis. X is the one tested
            // afterwards because all the shapes extend along it.
            spread = glm::max(spread, glm::abs(p.position));
        }
        // Not all from one point: the shape is filled.
        EXPECT_GT(spread.x, 0.5f);
        emitter.GetGameObject().SetActive(false);
    }
}

// The shape's own transform applies first, then the emitter's. The offset (0, 1, 0) turns into (1,
// 0, 0) and lands at x = 6; the direction goes from +Z to +Y to +X. A cone with zero angle and
// radius leaves no spread, so the result is exact.
TEST_F(MotionTest, ShapeOffsetAndEmitterRotationAimTheSpray) {
    ParticleSystem& emitter = MakeEmitter("Aimed", [](ParticleSystem& ps) {
        ps.Main().simulationSpace = ParticleSimulationSpace::World;
        ps.Main().startSpeed = 2.0f;
        ps.Shape().enabled = true;
        ps.Shape().type = ParticleShapeType::Cone;
        ps.Shape().angle = 0.0f;
        ps.Shape().radius = 0.0f;
        ps.Shape().position = {0.0f, 1.0f, 0.0f};
        ps.Shape().rotation = {-90.0f, 0.0f, 0.0f};  // shape's +Z turned to +Y
    });
    emitter.GetTransform().SetPosition({5.0f, 0.0f, 0.0f});
    emitter.GetTransform().SetEulerAngles({0.0f, 0.0f, -90.0f});  // the emitter's +Y turned to +X
    emitter.Emit(3);
    for (const Particle& p : emitter.Particles()) {
        EXPECT_NEAR(Vec3::Distance(p.position, {6.0f, 0.0f, 0.0f}), 0.0f, 1e-5f);
        EXPECT_NEAR(Vec3::Distance(p.velocity, {2.0f, 0.0f, 0.0f}), 0.0f, 1e-5f);
    }
}

}  // namespace
}  // namespace daub::testing
