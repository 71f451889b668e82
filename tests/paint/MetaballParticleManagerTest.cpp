// The hand-over of live particles to the blob material's arrays, and the pipeline configuration.
#include "MetaballFixture.h"
#include "paint/MetaballPipeline.h"
#include "platform/core/GameObject.h"

namespace daub::testing {
namespace {

// These tests need no picture: they read back the property block on the emitter's renderer and
// compare it with the live particles.
class MetaballHandOverTest : public MetaballTest {
protected:
    // Blobs on a slanted line away from the origin, each of its own size.
    static std::vector<Blob> Line(int count) {
        // Position and size differ for every index, so a shifted or swapped entry shows up. Blob 0
        // is at (0.5, -0.3, 6) with size 0.1, blob 255 at (3.05, 4.8, 7.275) with size 0.355.
        std::vector<Blob> blobs;
        for (int i = 0; i < count; ++i)
            blobs.push_back({{0.5f + 0.01f * i, -0.3f + 0.02f * i, 6.0f + 0.005f * i}, 0.1f + 0.001f * i});
        return blobs;
    }
    // The block is fetched at the moment of the call, so a test has to call this again after a
    // step or a switch to see the new state.
    MaterialPropertyBlock Block(const ParticleSystem& emitter) {
        MaterialPropertyBlock block;
        emitter.GetGameObject().GetComponent<ParticleSystemRenderer>()->GetPropertyBlock(block);
        return block;
    }
    const int numId = Shader::PropertyToID("_NumParticles");
    const int posId = Shader::PropertyToID("_ParticlesPos");
    const int sizeId = Shader::PropertyToID("_ParticlesSize");
};

TEST_F(MetaballHandOverTest, AnEmitterWithoutLiveParticlesSendsZero) {
    ParticleSystem& emitter = MakeBlobs({});
    Step();
    const MaterialPropertyBlock block = Block(emitter);
    // Has and the default of -1 tell a zero that was really sent from a value that is absent.
    EXPECT_TRUE(block.Sheet().Has(numId));
    EXPECT_EQ(block.Sheet().GetInt(numId, -1), 0);
    // The arrays keep their full 256 entries even with no live particle; only the count says how
    // many of them are valid.
    EXPECT_EQ(block.GetVectorArray(posId).size(), 256u);
    EXPECT_EQ(block.GetFloatArray(sizeId).size(), 256u);
}

TEST_F(MetaballHandOverTest, ExactlyTheCapacityFillsBothArraysWithPositionsAndCurrentSizes) {
    ParticleSystem& emitter = MakeBlobs(Line(256));
    // The size falls from full to nothing over 1000 seconds, so after three steps it is slightly
    // below the starting size. That small gap is what shows which of the two sizes was handed
    // over.
    emitter.SizeOverLifetime().enabled = true;
    emitter.SizeOverLifetime().size = ParticleCurve::Linear(1.0f, 0.0f);
    Step(3);
    const MaterialPropertyBlock block = Block(emitter);
    EXPECT_EQ(block.Sheet().GetInt(numId), 256);
    const auto positions = block.GetVectorArray(posId);
    const auto sizes = block.GetFloatArray(sizeId);
    ASSERT_EQ(positions.size(), 256u);
    ASSERT_EQ(sizes.size(), 256u);
    const auto live = emitter.Particles();
    ASSERT_EQ(live.size(), 256u);
    // The first, a middle and the last slot stand for the whole array.
    for (std::size_t i : {std::size_t{0}, std::size_t{127}, std::size_t{255}}) {
        EXPECT_EQ(positions[i], Vector4(live[i].position, 0.0f)) << i;
        EXPECT_EQ(sizes[i], live[i].size) << i;
        EXPECT_LT(sizes[i], live[i].startSize) << "the size at its age, not at birth";
        EXPECT_GT(sizes[i], 0.0f);
    }
    // 256 is the capacity itself, not beyond it, so the warning must stay away.
    EXPECT_FALSE(log.Contains(LogLevel::Warning, "live particles"));
}

TEST_F(MetaballHandOverTest, MoreThanTheCapacityAreCappedAndReportedOnce) {
    ParticleSystem& emitter = MakeBlobs(Line(300));
    // Several frames pass with too many particles, so a warning given per frame would be counted
    // more than once below.
    Step(3);
    const MaterialPropertyBlock block = Block(emitter);
    EXPECT_EQ(emitter.ParticleCount(), 300);
    EXPECT_EQ(block.Sheet().GetInt(numId), 256);
    EXPECT_EQ(block.GetVectorArray(posId).size(), 256u);
    // The last slot holds the 256th live particle: the first 256 are kept in order and the other
    // 44 are left out, though they stay alive in the emitter.
    EXPECT_EQ(block.GetVectorArray(posId)[255], Vector4(emitter.Particles()[255].position, 0.0f));
    EXPECT_EQ(
        log.Count(LogLevel::Warning,
                  "MetaballParticleManager on 'Blobs': 300 live particles, only the first 256 are drawn as "
                  "blobs (limit the emitter to 256)"),
        1);
}

// Sprays paint late in the frame, as a weapon's LateUpdate may.
class LateSpray : public Behaviour {
public:
    ParticleSystem* emitter = nullptr;
    std::vector<Particle> particles;
    void LateUpdate() override { emitter->SetParticles(particles); }
};

TEST_F(MetaballHandOverTest, ParticlesMadeLateInTheFrameAreHandedOverInTheSameFrame) {
    ParticleSystem& emitter = MakeBlobs({});
    auto& spray = Create("Spray").AddComponent<LateSpray>();
    spray.emitter = &emitter;
    // Only the number of particles matters here, so they keep their default values.
    spray.particles.resize(7);
    Step();
    // One step has to be enough: a hand-over done before the LateUpdate of the spray would still
    // send zero.
    EXPECT_EQ(Block(emitter).Sheet().GetInt(numId), 7);
    EXPECT_EQ(emitter.GetGameObject().GetComponent<ParticleSystemRenderer>()->ParticleCount(), 7);
}

TEST_F(MetaballHandOverTest, DisablingDropsTheBlockAndEnablingStartsAtZero) {
    ParticleSystem& emitter = MakeBlobs(Line(5));
    auto& manager = *emitter.GetGameObject().GetComponent<MetaballParticleManager>();
    auto& renderer = *emitter.GetGameObject().GetComponent<ParticleSystemRenderer>();
    Step();
    EXPECT_EQ(Block(emitter).Sheet().GetInt(numId), 5);
    manager.SetEnabled(false);
    // The block must be gone at once, without a frame in between, and the step that follows must
    // not bring it back.
    EXPECT_FALSE(renderer.HasPropertyBlock());
    Step();
    EXPECT_FALSE(renderer.HasPropertyBlock());
    manager.SetEnabled(true);
    // Enabling sends a count of zero straight away, before any frame; the five particles, which
    // lived on meanwhile, are counted again after the next step.
    EXPECT_EQ(Block(emitter).Sheet().GetInt(numId, -1), 0);
    Step();
    EXPECT_EQ(Block(emitter).Sheet().GetInt(numId), 5);
}

TEST_F(MetaballHandOverTest, ThePipelineConfigurationPutsTheSelectedFeatureOnAndKeepsItsLayerToItself) {
    RenderPipeline& pipeline = RenderSystem::Get().Pipeline();
    auto reduced = MakeRenderMetaballs(true);
    auto screenSpace = MakeScreenSpace(true);
    // Moved from layer 8 to 9 so the two features differ, and the masks show whose layer was taken
    // out.
    screenSpace->FilterSettings.LayerMask = 1 << 9;
    GameObject& holder = Create("Pipeline");
    // The object stays inactive while the fields are filled in, so the configuration does not act
    // on half-set values.
    holder.SetActive(false);
    auto& config = holder.AddComponent<MetaballPipeline>();
    config._renderMetaballs = reduced;
    config._renderMetaballsScreenSpace = screenSpace;
    config._feature = MetaballFeature::RenderMetaballsScreenSpace;
    holder.SetActive(true);
    ASSERT_EQ(pipeline.Features().size(), 1u);
    EXPECT_EQ(pipeline.Features()[0], screenSpace);
    EXPECT_EQ(pipeline.OpaqueLayerMask(), ~(1u << 9));
    EXPECT_EQ(pipeline.TransparentLayerMask(), ~(1u << 9));

    // Disabling takes the feature off and gives both masks all their layers back. The selection is
    // then changed while the component is off, and takes effect when it is enabled again.
    config.SetEnabled(false);
    EXPECT_TRUE(pipeline.Features().empty());
    EXPECT_EQ(pipeline.OpaqueLayerMask(), ~0u);
    config._feature = MetaballFeature::RenderMetaballs;
    config.SetEnabled(true);
    ASSERT_EQ(pipeline.Features().size(), 1u);
    EXPECT_EQ(pipeline.Features()[0], reduced);
    EXPECT_EQ(pipeline.TransparentLayerMask(), ~(1u << kBlobLayer));

    // A selection without its settings asset puts no feature on the pipeline and logs a single
    // error.
    config.SetEnabled(false);
    config._renderMetaballs = nullptr;
    config.SetEnabled(true);
    EXPECT_TRUE(pipeline.Features().empty());
    EXPECT_EQ(log.Count(LogLevel::Error, "the selected feature has no settings asset"), 1);
}

}  // namespace
}  // namespace daub::testing
