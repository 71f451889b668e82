#pragma once
// The reduced-resolution metaball feature: its pass draws the blob layer into a small target over the
// scene's depth, upscales it, blurs it once and composites it over the camera image.
//
// Mend: where the GPU draws into half-float targets the small target holds each blob's field, added up
// quad by quad (cost grows with the blobs' screen area), and the upscale copy thresholds it into the
// glossy blob image; elsewhere the blob material's own pass merges the blobs per pixel into 8 bits.
#include <memory>
#include <string>

#include "paint/RenderMetaballsDrawing.h"
#include "platform/render/RenderPass.h"

namespace daub {

class Material;

class RenderMetaballsPass final : public RenderPass {
public:
    static constexpr const char* MetaballRTSmallTextureId = "_MetaballRTSmall";
    static constexpr const char* MetaballRTLargeTextureId = "_MetaballRTLarge";
    static constexpr const char* MetaballRTLarge2TextureId = "_MetaballRTLarge2";

    RenderMetaballsPass(std::string profilerTag, RenderPassEvent event,
                        const std::vector<std::string>& passNames, RenderQueueType queueType, int layerMask,
                        CustomCameraSettings cameraSettings, int downsamplingAmount);

    std::shared_ptr<Material> BlitMaterial;
    std::shared_ptr<Material> BlurMaterial;
    std::shared_ptr<Material> BlitCopyDepthMaterial;
    std::shared_ptr<Material> overrideMaterial;
    int overrideMaterialPassIndex = 0;
    // Null: the literal 8-bit path.
    std::shared_ptr<Material> FieldThresholdMaterial;
    // The copies cover only the blobs' part of the screen, and nothing runs without blobs.
    bool limitToBlobs = true;

    void Setup(CommandBuffer& cmd, const CameraData& camera) override;
    void Execute(RenderContext& context, const CameraData& camera) override;
    void Cleanup(CommandBuffer& cmd) override;

    // What the last set-up asked for.
    const RenderTextureDescriptor& SmallDescriptor() const { return _small; }
    bool DrawsField() const { return FieldThresholdMaterial != nullptr; }

private:
    int _metaballRTSmallId, _metaballRTLargeId, _metaballRTLarge2Id;
    RenderTargetIdentifier _metaballRTSmall, _metaballRTLarge, _metaballRTLarge2;
    RenderTargetIdentifier _cameraTargetId, _cameraDepthTargetId;
    int _downsamplingAmount;
    MetaballDrawSetup _drawing;
    CustomCameraSettings m_CameraSettings;
    std::string m_ProfilingSampler;
    RenderTextureDescriptor _small;
};

class RenderMetaballs final : public RenderFeature {
public:
    std::shared_ptr<Material> blitMaterial;
    RenderObjectsSettings renderObjectsSettings;
    int downsamplingAmount = 4;
    // Off keeps the literal 8-bit path even where float targets exist.
    bool fieldOnFloatTargets = true;

    void Create() override;
    void AddRenderPasses(RenderPassQueue& queue, const CameraData& camera) override;
    RenderMetaballsPass* Pass() const { return _scriptableMetaballsPass.get(); }

private:
    std::unique_ptr<RenderMetaballsPass> _scriptableMetaballsPass;
};

}  // namespace daub
