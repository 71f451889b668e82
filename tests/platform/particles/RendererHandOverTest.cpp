/*
 * Emits particles by hand on an object that also carries a renderer, and checks that stepping
 * hands their count and simulation space over, down to zero once they have died.
 */
#include <gtest/gtest.h>

#include "ParticleTestSupport.h"
#include "platform/render/ParticleSystemRenderer.h"

namespace daub::testing {
namespace {

class RendererHandOverTest : public ParticleTest {};

TEST_F(RendererHandOverTest, LiveParticlesReachTheRendererOnTheEmittersObjectEachFrame) {
    ParticleSystem& emitter = MakeEmitter("Spray", [](ParticleSystem& e) {
        e.Main().startSize = 0.25f;
        e.Main().simulationSpace = ParticleSimulationSpace::World;
    });
    auto& renderer = emitter.GetGameObject().AddComponent<ParticleSystemRenderer>();
    emitter.Emit(5);
    Step();
    EXPECT_EQ(renderer.ParticleCount(), 5);
    // The emitter simulates in world space, so the renderer must not apply local space.
    EXPECT_FALSE(renderer.LocalSpace());
    RunFor(1.1);  // past their lifetime
    EXPECT_EQ(renderer.ParticleCount(), 0);
}

}  // namespace
}  // namespace daub::testing
