#include "paint/RenderMetaballsDrawing.h"

#include <algorithm>

#include "platform/render/Graphics.h"
#include "platform/render/GraphicsDevice.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"

namespace daub {

MetaballDrawSetup::MetaballDrawSetup(RenderQueueType queue, int layerMask,
                                     const std::vector<std::string>& passNames)
    : queueType(queue),
      filtering{queue == RenderQueueType::Transparent ? RenderQueueRange::Transparent()
                                                      : RenderQueueRange::Opaque(),
                static_cast<std::uint32_t>(layerMask)},
      shaderTags(passNames.empty() ? StandardPassTags() : passNames) {}

DrawingSettings MetaballDrawSetup::Drawing(std::shared_ptr<Material> overrideMaterial,
                                           int overridePass) const {
    DrawingSettings drawing;
    drawing.passTags = shaderTags;
    drawing.sorting = queueType == RenderQueueType::Transparent ? SortingCriteria::CommonTransparent
                                                                : SortingCriteria::CommonOpaque;
    drawing.overrideMaterial = std::move(overrideMaterial);
    drawing.overridePass = overridePass;
    return drawing;
}

std::shared_ptr<Material> MakeFieldThresholdMaterial() {
    const GraphicsDevice* device = GraphicsDevice::Current();
    if (!device || device->IsNull())
        return nullptr;
    const DeviceCaps& caps = device->Caps();
    if (!caps.halfColorTargets && !caps.floatColorTargets)
        return nullptr;
    auto shader = Shader::Find("Hidden/MetaballThreshold");
    return shader ? std::make_shared<Material>(shader) : nullptr;
}

RenderTextureDescriptor MetaballTargetDescriptor(const RenderTextureDescriptor& camera, int divisor,
                                                 bool field) {
    RenderTextureDescriptor d = camera;
    const int by = divisor < 1 ? 1 : divisor;
    d.width = std::max(1, camera.width / by);
    d.height = std::max(1, camera.height / by);
    d.colorFormat = field ? RenderTextureFormat::ARGBHalf : RenderTextureFormat::ARGB32;
    return d;
}

}  // namespace daub
