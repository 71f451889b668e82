// The hand-over of live particles to the component that draws them, through the particles' own interface.
#include <gtest/gtest.h>

#include <vector>

#include "ParticleTestSupport.h"
#include "platform/particles/ParticleReceiver.h"

namespace daub::testing {
namespace {

// Copies the spans so a test can compare them after the call has returned. Each call replaces the
// previous contents, so the vectors show the latest hand-over while the counter covers them all.
// Entries with the same index belong to the same particle.
class ReceiverRecorder : public Component, public IParticleReceiver {
public:
    void ReceiveParticles(std::span<const Vector3> p, std::span<const float> s, std::span<const Color> c,
                          bool local) override {
        ++calls;
        positions.assign(p.begin(), p.end());
        sizes.assign(s.begin(), s.end());
        colors.assign(c.begin(), c.end());
        localSpace = local;
    }

    int calls = 0;
    std::vector<Vector3> positions;
    std::vector<float> sizes;
    std::vector<Color> colors;
    bool localSpace = false;
};

// Start and current values are set alike, so the particle begins at full size, colour and
// lifetime, with 1 s to live.
Particle Still(Vector3 position, float size, Color color) {
    Particle p;
    p.position = position;
    p.startSize = p.size = size;
    p.startColor = p.color = color;
    p.startLifetime = p.remainingLifetime = 1.0f;
    return p;
}

class ParticleReceiverTest : public ParticleTest {};

// The emitter is never played; particles placed by SetParticles are still simulated and handed
// over, once in each of the three steps.
TEST_F(ParticleReceiverTest, TheReceiverOnTheEmittersObjectGetsEveryLiveParticleOncePerFrame) {
    ParticleSystem& emitter = MakeEmitter(
        "Spray", [](ParticleSystem& e) { e.Main().simulationSpace = ParticleSimulationSpace::World; });
    auto& receiver = emitter.GetGameObject().AddComponent<ReceiverRecorder>();
    const Color red(0.9f, 0.1f, 0.2f, 0.5f), blue(0.1f, 0.2f, 0.8f, 1.0f);
    const std::vector<Particle> live{Still({1.5f, 2.0f, -3.0f}, 0.25f, red),
                                     Still({-0.5f, 4.0f, 7.0f}, 0.75f, blue)};
    emitter.SetParticles(live);
    Step(3);
    EXPECT_EQ(receiver.calls, 3);
    EXPECT_EQ(receiver.positions, (std::vector<Vector3>{{1.5f, 2.0f, -3.0f}, {-0.5f, 4.0f, 7.0f}}));
    EXPECT_EQ(receiver.sizes, (std::vector<float>{0.25f, 0.75f}));
    EXPECT_EQ(receiver.colors, (std::vector<Color>{red, blue}));
    EXPECT_FALSE(receiver.localSpace);
    RunFor(1.1);  // past their lifetime: the receiver is told there are none
    // The recorder keeps its last contents, so empty vectors prove that a call with no particles
    // arrived. Had the calls merely stopped, both particles would still be listed.
    EXPECT_TRUE(receiver.positions.empty());
    EXPECT_TRUE(receiver.sizes.empty());
}

TEST_F(ParticleReceiverTest, ALocallySimulatingEmitterSaysSoWithItsParticles) {
    ParticleSystem& emitter = MakeEmitter(
        "Local", [](ParticleSystem& e) { e.Main().simulationSpace = ParticleSimulationSpace::Local; });
    auto& receiver = emitter.GetGameObject().AddComponent<ReceiverRecorder>();
    emitter.SetParticles(std::vector<Particle>{Still({0.5f, 0.0f, 0.0f}, 1.0f, Color::White())});
    Step();
    // The recorder's flag starts as false, so true can only come from the hand-over.
    EXPECT_TRUE(receiver.localSpace);
    EXPECT_EQ(receiver.positions, (std::vector<Vector3>{{0.5f, 0.0f, 0.0f}}));
}

// A live particle is supplied so that there is something to deliver; the count of 0 then shows
// that children of the emitter's object are not searched for receivers.
TEST_F(ParticleReceiverTest, OnlyTheEmittersOwnObjectReceives) {
    ParticleSystem& emitter = MakeEmitter();
    GameObject& child = Create("Child", &emitter.GetTransform());
    auto& other = child.AddComponent<ReceiverRecorder>();
    emitter.SetParticles(std::vector<Particle>{Still({0.0f, 1.0f, 0.0f}, 1.0f, Color::White())});
    Step(2);
    EXPECT_EQ(other.calls, 0);
}

}  // namespace
}  // namespace daub::testing
