#pragma once
// The full-resolution metaball feature: a depth pass draws the blobs' depth image, then the screen-space
// pass draws the blobs over the scene's depth, blurs them BlurPasses times (at least once) with a blur
// that reads that depth image, and composites the result over the camera image.
//
// Mend: where the GPU draws into half-float targets the blobs add up their field and one threshold copy
// turns it into the glossy blob image before the blur; elsewhere the blob material merges them per pixel.
#include <memory>
#include <string>
#include <vector>

#include "paint/RenderMetaballsDrawing.h"
#include "platform/render/RenderPass.h"

namespace daub {

class Material;

class RenderMetaballsDepthPass final : public RenderPass {
public:
    static constexpr const char* MetaballDepthRTId = "_MetaballDepthRT";

    RenderMetaballsDepthPass(std::string profilerTag, RenderPassEvent event,
                             const std::vector<std::string>& passNames, RenderQueueType queueType,
                             int layerMask);

    std::shared_ptr<Material> WriteDepthMaterial;

    void Setup(CommandBuffer& cmd, const CameraData& camera) override;
    void Execute(RenderContext& context, const CameraData& camera) override;

private:
    int _metaballDepthRTId;
    RenderTargetIdentifier _metaballDepthRT;
    MetaballDrawSetup _drawing;
    std::string _profilingSampler;
};

class RenderMetaballsScreenSpacePass final : public RenderPass {
public:
    static constexpr const char* MetaballRTId = "_MetaballRT";
    static constexpr const char* MetaballRT2Id = "_MetaballRT2";
    static constexpr const char* MetaballDepthRTId = "_MetaballDepthRT";

    RenderMetaballsScreenSpacePass(std::string profilerTag, RenderPassEvent event,
                                   const std::vector<std::string>& passNames, RenderQueueType queueType,
                                   int layerMask);

    std::shared_ptr<Material> BlitMaterial;
    int BlurPasses = 1;
    float BlurDistance = 0.5f;
    std::shared_ptr<Material> _blurMaterial;
    std::shared_ptr<Material> _blitCopyDepthMaterial;
    // Null: the literal 8-bit path.
    std::shared_ptr<Material> FieldThresholdMaterial;
    // The copies cover only the blobs' part of the screen, and nothing runs without blobs.
    bool limitToBlobs = true;

    void Setup(CommandBuffer& cmd, const CameraData& camera) override;
    void Execute(RenderContext& context, const CameraData& camera) override;
    void Cleanup(CommandBuffer& cmd) override;

    bool DrawsField() const { return FieldThresholdMaterial != nullptr; }

private:
    int _metaballRTId, _metaballRT2Id, _metaballDepthRTId;
    RenderTargetIdentifier _metaballRT, _metaballRT2, _metaballDepthRT;
    RenderTargetIdentifier _cameraTargetId, _cameraDepthTargetId;
    MetaballDrawSetup _drawing;
    std::string _profilingSampler;
};

class RenderMetaballsScreenSpace final : public RenderFeature {
public:
    std::string PassTag = "RenderMetaballsScreenSpace";
    RenderPassEvent Event = RenderPassEvent::AfterOpaque;
    daub::FilterSettings FilterSettings;
    std::shared_ptr<Material> BlitMaterial;
    std::shared_ptr<Material> WriteDepthMaterial;
    int BlurPasses = 1;
    float BlurDistance = 0.5f;
    // Off keeps the literal 8-bit path even where float targets exist.
    bool fieldOnFloatTargets = true;

    void Create() override;
    void AddRenderPasses(RenderPassQueue& queue, const CameraData& camera) override;
    RenderMetaballsDepthPass* DepthPass() const { return _renderMetaballsDepthPass.get(); }
    RenderMetaballsScreenSpacePass* ScreenSpacePass() const {
        return _scriptableMetaballsScreenSpacePass.get();
    }

private:
    std::unique_ptr<RenderMetaballsDepthPass> _renderMetaballsDepthPass;
    std::unique_ptr<RenderMetaballsScreenSpacePass> _scriptableMetaballsScreenSpacePass;
};

}  // namespace daub
