#pragma once
// A headless GL scene with blob emitters on their own layer, placed particle by particle, and the two
// metaball features as content would configure them.
#include <memory>
#include <vector>

#include "RenderFixture.h"
#include "paint/MetaballParticleManager.h"
#include "paint/RenderMetaballs.h"
#include "paint/RenderMetaballsScreenSpace.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/ParticleSystemRenderer.h"

namespace daub::testing {

inline constexpr int kBlobLayer = 8;

struct Blob {
    Vector3 position;
    float size;
};

class MetaballTest : public RenderTest {
protected:
    void SetUp() override;

    // An emitter that emits nothing by itself, holding exactly these blobs, with the blob material.
    ParticleSystem& MakeBlobs(const std::vector<Blob>& blobs, const Color& color = Color(1.0f, 0.15f, 0.1f));
    void SetBlobs(ParticleSystem& emitter, const std::vector<Blob>& blobs);
    std::shared_ptr<RenderMetaballs> MakeRenderMetaballs(bool field, int downsampling = 2);
    std::shared_ptr<RenderMetaballsScreenSpace> MakeScreenSpace(bool field, int blurPasses = 1);
    // Puts the feature on the pipeline and keeps the ordinary stages off the blob layer.
    void Install(std::shared_ptr<RenderFeature> feature);
    // Paint, not the background: clearly red.
    static bool Painted(const Color& c) { return c.r > 0.45f && c.r > c.g + 0.25f; }

    Camera* camera = nullptr;
    static constexpr Color kSky{0.2f, 0.3f, 0.4f, 1.0f};
};

}  // namespace daub::testing
