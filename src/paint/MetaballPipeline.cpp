/*
 * Installs the selected metaball feature on the render pipeline and takes its layers out of the
 * opaque and transparent masks. OnEnable records the installed feature and the layers to give
 * back, and OnDisable works from that record rather than from the content fields. A change to the
 * selection therefore takes effect at the next enable.
 */
#include "paint/MetaballPipeline.h"

#include "paint/RenderMetaballs.h"
#include "paint/RenderMetaballsScreenSpace.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/RenderSystem.h"

namespace daub {

void MetaballPipeline::OnEnable() {
    std::uint32_t layers = 0;
    if (_feature == MetaballFeature::RenderMetaballs && _renderMetaballs) {
        _installed = _renderMetaballs;
        layers = static_cast<std::uint32_t>(_renderMetaballs->renderObjectsSettings.filterSettings.LayerMask);
    } else if (_feature == MetaballFeature::RenderMetaballsScreenSpace && _renderMetaballsScreenSpace) {
        _installed = _renderMetaballsScreenSpace;
        layers = static_cast<std::uint32_t>(_renderMetaballsScreenSpace->FilterSettings.LayerMask);
    } else {
        // None is a valid choice that installs nothing; only a selected feature without its asset
        // is an error.
        if (_feature != MetaballFeature::None)
            Log::Error("MetaballPipeline on '" + GetGameObject().Name() +
                       "': the selected feature has no settings asset; no blobs are drawn");
        return;
    }
    RenderPipeline& pipeline = RenderSystem::Get().Pipeline();
    // One feature instance serves one pipeline at a time.
    pipeline.RemoveFeature(*_installed);
    pipeline.AddFeature(_installed);
    // Must be computed before the masks change, as the layer bits are gone afterwards. With layers
    // 0100 and both masks 1111, it holds 0100, the masks become 1011, and OnDisable restores 1111.
    _excluded = layers & pipeline.OpaqueLayerMask() & pipeline.TransparentLayerMask();
    pipeline.SetOpaqueLayerMask(pipeline.OpaqueLayerMask() & ~layers);
    pipeline.SetTransparentLayerMask(pipeline.TransparentLayerMask() & ~layers);
}

void MetaballPipeline::OnDisable() {
    // Nothing was installed, so the masks were not touched either.
    if (!_installed)
        return;
    // The render system may already be gone at shutdown; the record below is cleared in either
    // case.
    if (RenderSystem* renderer = RenderSystem::Find()) {
        RenderPipeline& pipeline = renderer->Pipeline();
        pipeline.RemoveFeature(*_installed);
        pipeline.SetOpaqueLayerMask(pipeline.OpaqueLayerMask() | _excluded);
        pipeline.SetTransparentLayerMask(pipeline.TransparentLayerMask() | _excluded);
    }
    _installed.reset();
    _excluded = 0;
}

}  // namespace daub
