// Particle quads: placed, sized and coloured per particle, facing the camera.
#include "RenderFixture.h"
#include "platform/core/GameObject.h"
#include "platform/math/Math.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/ParticleSystemRenderer.h"

namespace daub::testing {
namespace {

class ParticleTest : public RenderTest {
protected:
    // Leaves the renderer without particles; each test supplies them. With _Round at 0 the tests
    // expect plain colour right up to the edge of the quad, which the edge check at 0.45 relies
    // on.
    ParticleSystemRenderer& MakeEmitter() {
        GameObject& o = Create("Particles");
        auto& r = o.AddComponent<ParticleSystemRenderer>();
        auto m = Material::Create("Daub/Particle");
        m->SetFloat("_Round", 0.0f);
        r.SetSharedMaterial(m);
        return r;
    }
};

TEST_F(ParticleTest, EachParticleIsACameraFacingQuadOfItsSizeAndColour) {
    Camera& camera = MakeCamera({0, 0, -4});
    camera.GetTransform().SetEulerAngles({0, 0, 30});  // quads turn with the camera
    ParticleSystemRenderer& r = MakeEmitter();
    // The three arrays run in parallel: entry i of each describes particle i, so their lengths
    // must match.
    const std::vector<Vector3> positions{{-0.8f, 0, 0}, {0.8f, 0, 0}, {0, 1.2f, 0}};
    const std::vector<float> sizes{0.5f, 1.0f, 0.2f};
    const std::vector<Color> colors{Color::Red(), Color::Green(), Color(0, 0, 1, 0.5f)};
    r.SetParticles(positions, sizes, colors);
    Step();
    EXPECT_EQ(r.ParticleCount(), 3);
    EXPECT_TRUE(r.IsVisible());
    EXPECT_TRUE(Near(ScreenPixelAt(camera, positions[0]), Color::Red()));
    EXPECT_TRUE(Near(ScreenPixelAt(camera, positions[1]), Color::Green()));
    // Blue at alpha 0.5 blended over the black background leaves half the blue.
    EXPECT_TRUE(Near(ScreenPixelAt(camera, positions[2]), {0, 0, 0.5f, 1}, 0.02f));
    // Along the camera's own right axis the green quad spans half its size each way.
    const Vector3 right = camera.GetTransform().Right();
    EXPECT_TRUE(Near(ScreenPixelAt(camera, positions[1] + right * 0.45f), Color::Green()));
    // The edge lies at 0.5, so 0.45 is inside and 0.55 outside. A quad that ignored the camera's
    // roll would reach 0.5 / cos 30 = 0.577 along this axis and still be green here.
    EXPECT_TRUE(Near(ScreenPixelAt(camera, positions[1] + right * 0.55f), Color::Black()));

    // Three empty arrays agree in length, so this is a valid call that removes the particles, and
    // the next frame no longer shows them.
    r.SetParticles({}, {}, {});
    Step();
    EXPECT_TRUE(Near(ScreenPixelAt(camera, positions[1]), Color::Black()));
}

TEST_F(ParticleTest, LocalSpaceParticlesMoveWithTheirObject) {
    Camera& camera = MakeCamera({0, 0, -4});
    ParticleSystemRenderer& r = MakeEmitter();
    r.SetLocalSpace(true);
    r.GetTransform().SetPosition({0.7f, 0, 0});
    // The particle sits at the object's own origin, so it must appear at x 0.7. With size 0.4 it
    // covers 0.5 to 0.9 and leaves the world origin black.
    r.SetParticles(std::vector<Vector3>{{0, 0, 0}}, std::vector<float>{0.4f},
                   std::vector<Color>{Color::Red()});
    Step();
    EXPECT_TRUE(Near(ScreenPixelAt(camera, {0.7f, 0, 0}), Color::Red()));
    EXPECT_TRUE(Near(ScreenPixelAt(camera, {0, 0, 0}), Color::Black()));
    // One position without a colour is refused as a whole, and the particle set earlier stays.
    r.SetParticles(std::vector<Vector3>{{0, 0, 0}}, std::vector<float>{0.4f}, std::vector<Color>{});
    EXPECT_TRUE(log.Contains(
        LogLevel::Error,
        "ParticleSystemRenderer 'Particles': SetParticles needs as many sizes and colours as positions"));
    EXPECT_EQ(r.ParticleCount(), 1);
}

// The particle system on the same object fills the renderer, through the particles' receiver interface.
TEST_F(ParticleTest, TheEmitterOnTheSameObjectDrawsItsLiveParticles) {
    Camera& camera = MakeCamera({0, 0, -4});
    ParticleSystemRenderer& r = MakeEmitter();
    GameObject& object = r.GetGameObject();
    // The object is inactive while the system is added, so that playOnAwake and the simulation
    // space are set before activation can start it.
    object.SetActive(false);
    auto& emitter = object.AddComponent<ParticleSystem>();
    emitter.Main().playOnAwake = false;
    emitter.Main().simulationSpace = ParticleSimulationSpace::Local;
    object.SetActive(true);
    object.GetTransform().SetPosition({-0.6f, 0.3f, 0});
    Particle p;
    p.startSize = p.size = 0.4f;
    p.startColor = p.color = Color::Green();
    // One second of life has to outlast the step below, or there would be no live particle to
    // draw.
    p.startLifetime = p.remainingLifetime = 1.0f;
    emitter.SetParticles(std::vector<Particle>{p});
    Step();
    EXPECT_EQ(r.ParticleCount(), 1);
    // The test never sets this on the renderer; it comes from the emitter's Local simulation
    // space.
    EXPECT_TRUE(r.LocalSpace());
    EXPECT_TRUE(Near(ScreenPixelAt(camera, {-0.6f, 0.3f, 0}), Color::Green()));
}

}  // namespace
}  // namespace daub::testing
