#pragma once
// Pipeline configuration from content: while enabled, puts the selected metaball feature (a data asset)
// on the renderer's pipeline and keeps the ordinary opaque and transparent stages off its layers, so that
// the blob layer is drawn by the feature alone.
#include <cstdint>
#include <memory>

#include "platform/core/Component.h"

namespace daub {

class RenderFeature;
class RenderMetaballs;
class RenderMetaballsScreenSpace;

enum class MetaballFeature { None, RenderMetaballs, RenderMetaballsScreenSpace };

class MetaballPipeline final : public Behaviour {
public:
    MetaballFeature _feature = MetaballFeature::RenderMetaballs;
    std::shared_ptr<RenderMetaballs> _renderMetaballs;
    std::shared_ptr<RenderMetaballsScreenSpace> _renderMetaballsScreenSpace;

    void OnEnable() override;
    void OnDisable() override;

    // The feature on the pipeline now, or null.
    RenderFeature* Installed() const { return _installed.get(); }

private:
    std::shared_ptr<RenderFeature> _installed;
    std::uint32_t _excluded = 0;
};

}  // namespace daub
