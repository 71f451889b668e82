// Contacts and particle strikes that become paint: how many strokes, where, how big, what colour.
#include <set>

#include "PaintFixture.h"
#include "paint/PaintSources.h"
#include "platform/core/GameObject.h"
#include "platform/math/Random.h"
#include "platform/particles/ParticleWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"

namespace daub::testing {
namespace {

// One OnPaint event as the fixture's subscriber received it, in order of arrival. Tests look at
// these records instead of texels, so they check what a paint source asked for: the target is
// compared by address, so a stroke sent to a different Paintable fails even when its numbers
// match.
struct Stroke {
    Paintable* paintable;
    Vector3 centre;
    float radius;
    Color color;
};

// Alpha is 1 at both ends, so only the colour varies along the gradient. Passing the same colour
// twice makes a random sample predictable; red to blue keeps r + b at 1, for example 0.75 + 0.25 a
// quarter of the way along.
Gradient TwoColours(const Color& a, const Color& b) {
    Gradient g;
    g.SetKeys({{a, 0.0f}, {b, 1.0f}}, {{1.0f, 0.0f}, {1.0f, 1.0f}});
    return g;
}

class PaintSourcesTest : public PaintTest {
protected:
    void SetUp() override {
        PaintTest::SetUp();
        engine.Service<PhysicsWorld>();
        // With false, the manager queues strokes until the slot before rendering or a Flush, so
        // masks may be read only after one of those. OnPaint does not wait for that: it is raised
        // by the paint call itself, which lets a test count strokes straight after a contact.
        manager = &MakeManager(false);
        manager->OnPaint.Subscribe([this](Paintable& p, Vector3 c, float r, Color col) {
            strokes.push_back({&p, c, r, col});
        });
    }
    // A paintable 1 m box (two materials) with a matching collider.
    Paintable& PaintableBox(const std::string& name, const Vector3& at) {
        // Mesh and collider share the 1 m size, so physics contacts fall on the painted surface: a
        // box at z 5 has its near face at 4.5.
        Paintable& p = MakeProp(name, MakeTwoMaterialBox(1.0f), at);
        p.GetGameObject().AddComponent<BoxCollider>().SetSize({1, 1, 1});
        return p;
    }
    // An emitter 5 m in front of (below +Z of) `target`, firing along +Z, painting what it strikes.
    ParticlesController& Spray(const Vector3& from, const Gradient& gradient) {
        GameObject& object = Create("Spray");
        // Kept inactive until the emitter and the controller are fully set up, so that neither
        // starts with a missing particle system or an unset gradient.
        object.SetActive(false);
        object.GetTransform().SetPosition(from);
        auto& emitter = object.AddComponent<ParticleSystem>();
        emitter.Main().playOnAwake = false;
        emitter.Main().simulationSpace = ParticleSimulationSpace::World;
        emitter.Main().startLifetime = 2.0f;
        emitter.Main().startSpeed = 20.0f;
        emitter.Main().startSize = 0.05f;
        // Together with playOnAwake off, a zero rate leaves Emit as the source of particles, so a
        // test knows exactly how many are in flight.
        emitter.Emission().rateOverTime = 0.0f;
        emitter.Shape().enabled = false;
        emitter.Collision().enabled = true;
        // The controller learns of strikes through these messages; collision alone would stop the
        // particles without painting.
        emitter.Collision().sendCollisionMessages = true;
        auto& controller = object.AddComponent<ParticlesController>();
        controller._particles = &emitter;
        controller._paintGradient = gradient;
        object.SetActive(true);
        return controller;
    }

    PaintingManager* manager = nullptr;
    std::vector<Stroke> strokes;
};

TEST_F(PaintSourcesTest, ACollisionPaintsOnceAtItsFirstContactPointAndOnlyPaintables) {
    Paintable& box = PaintableBox("Box", {0, 0, 3});
    GameObject& ball = Create("Ball");
    auto& own = ball.AddComponent<SphereCollider>();
    auto& painter = ball.AddComponent<CollisionPainter>();
    painter._paintGradient = TwoColours(Color::Green(), Color::Green());
    painter._radius = 0.3f;
    painter._hardness = 0.5f;
    GameObject& rock = Create("Rock");
    auto& plain = rock.AddComponent<BoxCollider>();
    // Lets the box finish its start-up: a Paintable that is painted before that is reported and
    // skipped.
    Step();

    // All three points lie on the top face (y 0.5) and differ in x and z, so the recorded centre
    // shows which one was used.
    const ContactPoint points[] = {{{0.2f, 0.5f, 3.1f}, {0, 1, 0}, 0},
                                   {{-0.3f, 0.5f, 2.8f}, {0, 1, 0}, 0},
                                   {{0.4f, 0.5f, 2.6f}, {0, 1, 0}, 0}};
    // The handler is called directly, which fixes the order of the contact points instead of
    // leaving it to the physics step.
    painter.OnCollisionEnter(
        Collision(own, *box.GetGameObject().GetComponent<BoxCollider>(), nullptr, points, {}));
    // The same contact against an object without a Paintable; the count of one below covers both
    // calls.
    painter.OnCollisionEnter(Collision(own, plain, nullptr, points, {}));
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0].paintable, &box);
    EXPECT_EQ(strokes[0].centre, points[0].point);
    EXPECT_EQ(strokes[0].radius, 0.3f);
    // A gradient of one colour always gives that colour.
    EXPECT_EQ(strokes[0].color, Color::Green());
    manager->Flush();
    ASSERT_NE(box.GetMask(0), nullptr);  // the +Y face was painted
}

TEST_F(PaintSourcesTest, AReportOfThreeParticlesPaintsThreeSpotsWithTheirOwnRadiiAndColours) {
    // Radii and colours are drawn at random; the fixed seed makes the checks that they differ
    // repeatable.
    Random::InitState(7);
    Paintable& box = PaintableBox("Target", {0, 0, 5});
    ParticlesController& spray = Spray({0, 0, 0}, TwoColours(Color::Red(), Color::Blue()));
    Step();
    spray._particles->Emit(3);
    // Stops at the step that brings the first stroke, so finding three proves they came together.
    // At 20 m/s the 4.5 m take about 0.225 s; the bound of 30 steps turns a miss into a failed
    // assertion, not an endless loop.
    for (int i = 0; i < 30 && strokes.empty(); ++i)
        Step();
    ASSERT_EQ(strokes.size(), 3u) << "three particles, one report";
    std::set<float> radii;
    for (const Stroke& s : strokes) {
        EXPECT_EQ(s.paintable, &box);
        EXPECT_NEAR(s.centre.z, 4.5f, 0.05f);  // on the face towards the spray
        EXPECT_GE(s.radius, 0.05f);
        EXPECT_LE(s.radius, 0.2f);
        // A set drops equal values, so three entries mean three different radii.
        radii.insert(s.radius);
        EXPECT_NEAR(s.color.r + s.color.b, 1.0f, 1e-4f) << "a colour of the red-to-blue gradient";
    }
    EXPECT_EQ(radii.size(), 3u) << "each spot draws its own radius";
    EXPECT_NE(strokes[0].color, strokes[1].color);
}

TEST_F(PaintSourcesTest, ABoneColliderPaintsTheCharactersMeshAndAnythingElseNothing) {
    Character character = MakeCharacter("Enemy", {0, -0.6f, 5});
    GameObject& bone = Create("Spine collider", character.bones[1]);
    bone.AddComponent<SphereCollider>().SetRadius(0.2f);
    // The collider sits on the bone, but the bone passes the hit on to the character's Paintable,
    // which is why the strokes below name that one.
    bone.AddComponent<PaintableBone>()._mainPaintable = character.paintable;
    GameObject& plain = Create("Plain");
    // Three metres to the side, in line with its own spray, so neither burst can strike the
    // other's target.
    plain.GetTransform().SetPosition({3, 0, 5});
    plain.AddComponent<BoxCollider>().SetSize({1, 1, 1});
    ParticlesController& atBone = Spray({0, -0.2f, 0}, TwoColours(Color::Red(), Color::Red()));
    ParticlesController& atPlain = Spray({3, 0, 0}, TwoColours(Color::Red(), Color::Red()));
    Step();
    atBone._particles->Emit(2);
    atPlain._particles->Emit(2);
    // Runs the full time instead of stopping at the first stroke, so a stroke wrongly raised by
    // the plain box would also be counted.
    Step(30);
    ASSERT_EQ(strokes.size(), 2u);
    for (const Stroke& s : strokes) {
        EXPECT_EQ(s.paintable, character.paintable);
        EXPECT_EQ(s.color, Color::Red());
    }
    ASSERT_NE(character.paintable->GetMask(0), nullptr) << "the tube's side was painted in its pose";
}

TEST_F(PaintSourcesTest, AStepEmitsItsBurstOnEveryNewContactWhateverItTouches) {
    GameObject& foot = Create("Foot");
    auto& own = foot.AddComponent<SphereCollider>();
    ParticleSystem& effect = Create("Step effect").AddComponent<ParticleSystem>();
    effect.Main().playOnAwake = false;
    // No steady emission, so the particle count is the sum of the bursts alone.
    effect.Emission().rateOverTime = 0.0f;
    auto& step = foot.AddComponent<StepPainting>();
    step._stepEffect = &effect;
    step._particlesCount = 6;
    GameObject& ground = Create("Ground");
    auto& plain = ground.AddComponent<BoxCollider>();
    Step();
    const ContactPoint point[] = {{{0, 0, 0}, {0, 1, 0}, 0}};
    step.OnCollisionEnter(Collision(own, plain, nullptr, point, {}));
    EXPECT_EQ(effect.ParticleCount(), 6);
    // A repeated contact with the same collider counts as new. No step runs in between, so no
    // particle has aged out and 6 + 6 gives 12.
    step.OnCollisionEnter(Collision(own, plain, nullptr, point, {}));
    EXPECT_EQ(effect.ParticleCount(), 12);
    // The contact itself paints nothing; it only emits particles.
    EXPECT_TRUE(strokes.empty());
}

}  // namespace
}  // namespace daub::testing
