/*
 * Builds scenes in which blobs are placed by hand and drawn by one of two metaball features. Blobs
 * and features meet through kBlobLayer: the emitter's object is put on it, both features filter by
 * it, and Install takes it away from the pipeline's ordinary stages. SetUp has to run first
 * because it prepares the renderer and the camera; a test then makes its blobs and a feature, in
 * either order, and installs the feature before it renders.
 */
#include "MetaballFixture.h"

#include "platform/core/GameObject.h"
#include "platform/render/MaterialFile.h"

namespace daub::testing {

void MetaballTest::SetUp() {
    RenderTest::SetUp();
    camera = &MakeCamera({0, 0, 0}, {0, 0, 1});
    camera->SetBackgroundColor(kSky);
}

ParticleSystem& MetaballTest::MakeBlobs(const std::vector<Blob>& blobs, const Color& color) {
    GameObject& object = Create("Blobs");
    object.SetLayer(kBlobLayer);
    ParticleSystem& emitter = object.AddComponent<ParticleSystem>();
    MainModule& main = emitter.Main();
    // Nothing here may move, add or expire a blob: no play on awake, zero speed, emission off, and
    // a lifetime of 1000 seconds that outlasts a test.
    main.playOnAwake = false;
    main.simulationSpace = ParticleSimulationSpace::World;
    main.startSpeed = 0.0f;
    main.startLifetime = 1000.0f;
    main.startColor = color;
    main.maxParticles = 1000;
    emitter.Emission().enabled = false;
    std::string error;
    auto material = MaterialFile::Load("materials/PaintBlob.material.json", error);
    // An EXPECT, so a missing material is reported with the loader's message while the set-up
    // carries on.
    EXPECT_NE(material, nullptr) << error;
    object.AddComponent<ParticleSystemRenderer>().SetSharedMaterial(material);
    object.AddComponent<MetaballParticleManager>();
    SetBlobs(emitter, blobs);
    return emitter;
}

// The colour comes from the emitter's main module, so it must be set before this call, as
// MakeBlobs does.
void MetaballTest::SetBlobs(ParticleSystem& emitter, const std::vector<Blob>& blobs) {
    std::vector<Particle> particles;
    for (const Blob& b : blobs) {
        Particle p;
        p.position = b.position;
        // Current and starting values are equal, so each particle begins at age zero, at its full
        // size.
        p.startSize = p.size = b.size;
        p.startColor = p.color = emitter.Main().startColor.color;
        p.startLifetime = p.remainingLifetime = 1000.0f;
        particles.push_back(p);
    }
    emitter.SetParticles(particles);
}

std::shared_ptr<RenderMetaballs> MetaballTest::MakeRenderMetaballs(bool field, int downsampling) {
    auto feature = std::make_shared<RenderMetaballs>();
    std::string error;
    feature->blitMaterial = MaterialFile::Load("materials/MetaballComposite.material.json", error);
    feature->downsamplingAmount = downsampling;
    feature->fieldOnFloatTargets = field;
    feature->renderObjectsSettings.filterSettings.RenderQueueType = RenderQueueType::Transparent;
    // The mask has one bit per layer: layer 8 gives 256.
    feature->renderObjectsSettings.filterSettings.LayerMask = 1 << kBlobLayer;
    return feature;
}

std::shared_ptr<RenderMetaballsScreenSpace> MetaballTest::MakeScreenSpace(bool field, int blurPasses) {
    auto feature = std::make_shared<RenderMetaballsScreenSpace>();
    std::string error;
    feature->BlitMaterial = MaterialFile::Load("materials/MetaballComposite.material.json", error);
    feature->WriteDepthMaterial = MaterialFile::Load("materials/MetaballDepth.material.json", error);
    feature->BlurPasses = blurPasses;
    feature->fieldOnFloatTargets = field;
    feature->FilterSettings.RenderQueueType = RenderQueueType::Transparent;
    feature->FilterSettings.LayerMask = 1 << kBlobLayer;
    return feature;
}

void MetaballTest::Install(std::shared_ptr<RenderFeature> feature) {
    // Without these masks the ordinary stages would draw the blob particles as well. Clearing bit
    // 8 of a full mask leaves 0xFFFFFEFF, so the other layers still draw as before.
    RenderPipeline& pipeline = RenderSystem::Get().Pipeline();
    pipeline.SetOpaqueLayerMask(~(1u << kBlobLayer));
    pipeline.SetTransparentLayerMask(~(1u << kBlobLayer));
    pipeline.AddFeature(std::move(feature));
}

}  // namespace daub::testing
