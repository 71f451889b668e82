/*
 * Renders blobs at full resolution in two passes: the first draws their depth image, the second
 * draws the blobs themselves, blurs them with that image as a guide and copies the result to the
 * camera. The passes are linked by a texture name, under which the first allocates the depth
 * target and the second reads and releases it, so they have to be queued together and in that
 * order. Within the second pass two colour targets swap roles after every copy between them, and
 * _metaballRT names the newest image.
 */
#include "paint/RenderMetaballsScreenSpace.h"

#include <algorithm>
#include <utility>

#include "platform/render/Material.h"
#include "platform/render/Shader.h"

namespace daub {

namespace {

std::shared_ptr<Material> MaterialOf(const char* shaderName) {
    auto shader = Shader::Find(shaderName);
    return shader ? std::make_shared<Material>(shader) : nullptr;
}

// Clearing after execution keeps the recorded commands from running again when the same buffer is
// next submitted.
void Submit(RenderContext& context, CommandBuffer& cmd) {
    context.ExecuteCommandBuffer(cmd);
    cmd.Clear();
}

// The blur shader's pass that weighs its taps by the blobs' depth.
constexpr int kDepthAwareBlurPass = 1;

}  // namespace

RenderMetaballsDepthPass::RenderMetaballsDepthPass(std::string profilerTag, RenderPassEvent event,
                                                   const std::vector<std::string>& passNames,
                                                   RenderQueueType queueType, int layerMask)
    : RenderPass(event),
      _metaballDepthRTId(Shader::PropertyToID(MetaballDepthRTId)),
      _drawing(queueType, layerMask, passNames),
      _profilingSampler(std::move(profilerTag)) {
    SetName(_profilingSampler);
}

// The target taken here is not released by this class: the screen-space pass still needs it, and
// its Cleanup gives it back.
void RenderMetaballsDepthPass::Setup(CommandBuffer& cmd, const CameraData& camera) {
    cmd.GetTemporaryRT(_metaballDepthRTId, camera.targetDescriptor, FilterMode::Point);
    _metaballDepthRT = RenderTargetIdentifier(_metaballDepthRTId);
    ConfigureTarget(_metaballDepthRT);
    ConfigureClear(true, true, Color::Clear());
}

// The override makes the selected objects draw with pass 0 of WriteDepthMaterial in place of their
// own materials.
void RenderMetaballsDepthPass::Execute(RenderContext& context, const CameraData&) {
    context.DrawRenderers(_drawing.Drawing(WriteDepthMaterial, 0), _drawing.filtering);
}

RenderMetaballsScreenSpacePass::RenderMetaballsScreenSpacePass(std::string profilerTag, RenderPassEvent event,
                                                               const std::vector<std::string>& passNames,
                                                               RenderQueueType queueType, int layerMask)
    : RenderPass(event),
      _blurMaterial(MaterialOf("Hidden/KawaseBlur")),
      _blitCopyDepthMaterial(MaterialOf("Hidden/BlitToDepth")),
      _metaballRTId(Shader::PropertyToID(MetaballRTId)),
      _metaballRT2Id(Shader::PropertyToID(MetaballRT2Id)),
      _metaballDepthRTId(Shader::PropertyToID(MetaballDepthRTId)),
      _drawing(queueType, layerMask, passNames),
      _profilingSampler(std::move(profilerTag)) {
    SetName(_profilingSampler);
}

// Both targets share one descriptor because they trade places during Execute. Assigning the
// identifiers again here also undoes the swaps left over from the previous frame.
void RenderMetaballsScreenSpacePass::Setup(CommandBuffer& cmd, const CameraData& camera) {
    const RenderTextureDescriptor d = MetaballTargetDescriptor(camera.targetDescriptor, 1, DrawsField());
    cmd.GetTemporaryRT(_metaballRTId, d, FilterMode::Bilinear);
    cmd.GetTemporaryRT(_metaballRT2Id, d, FilterMode::Bilinear);
    _metaballRT = RenderTargetIdentifier(_metaballRTId);
    _metaballRT2 = RenderTargetIdentifier(_metaballRT2Id);
    // Only an identifier is made: the texture behind it is the one the depth pass allocates under
    // the same name.
    _metaballDepthRT = RenderTargetIdentifier(_metaballDepthRTId);
    ConfigureTarget(_metaballRT);
    ConfigureDepthInput();
    _cameraTargetId = camera.colorTarget;
    _cameraDepthTargetId = RenderTargetIdentifier("_CameraDepthTexture");
}

void RenderMetaballsScreenSpacePass::Execute(RenderContext& context, const CameraData& camera) {
    static const int blurDepthTexId = Shader::PropertyToID("_BlurDepthTex");
    static const int blurDistanceId = Shader::PropertyToID("_BlurDistance");
    static const int offsetId = Shader::PropertyToID("_Offset");
    const Vector4 blobs =
        limitToBlobs ? BlobScreenRegion(camera, _drawing.filtering, 2.0f) : Vector4(0.0f, 0.0f, 1.0f, 1.0f);
    if (IsEmptyRegion(blobs))
        return;
    // Each blur spreads paint by its offset and a bilinear texel. Every copy writes as far as the later
    // ones read, so no tap ever meets what an earlier frame left outside this frame's copies.
    const int passes = std::max(BlurPasses, 1);
    // Adds up how far the blurs from number `pass` to the last one reach, in pixels. With three
    // passes they reach 2.5, 3.5 and 4.5, so reachAfter(1) is 10.5, reachAfter(2) is 8 and
    // reachAfter(4) is 0.
    auto reachAfter = [&](int pass) {
        float reach = 0.0f;
        for (int k = pass; k <= passes; ++k)
            reach += 1.5f + static_cast<float>(k - 1) + 1.0f;
        return reach;
    };
    const float w = static_cast<float>(std::max(1, camera.targetDescriptor.width));
    const float h = static_cast<float>(std::max(1, camera.targetDescriptor.height));
    // Widens the blob rectangle by a number of pixels on all sides, subtracting from the minimum
    // corner and adding to the maximum one, and keeps it on the screen.
    auto grown = [&](float pixels) {
        const Vector2 pad(pixels / w, pixels / h);
        return glm::clamp(blobs + Vector4(-pad, pad), Vector4(0.0f), Vector4(1.0f));
    };
    // The composite covers as far as paint can spread, and the field covers that plus what the
    // blurs read beyond it. With three passes the margins are 21 for the field, then 18.5, 15 and
    // 10.5 for the blurs: the first blur writes to 18.5 and reads 2.5 further, which is exactly
    // 21.
    const Vector4 composite = grown(reachAfter(1));
    const Vector4 field = grown(2.0f * reachAfter(1));
    CommandBuffer& cmd = CommandBufferPool::Get(_profilingSampler);

    cmd.SetRenderTarget(_metaballRT);
    cmd.ClearRenderTarget(true, true, Color::Clear());
    Submit(context, cmd);

    // Submitted before the blobs are drawn, since DrawRenderers bypasses cmd and needs the scene's
    // depth to be in place.
    cmd.BlitRegion(_cameraDepthTargetId, _metaballRT, field, _blitCopyDepthMaterial);
    Submit(context, cmd);

    DrawingSettings drawing = _drawing.Drawing();
    if (DrawsField()) {
        drawing.passTags = {kMetaballAccumulateTag};
        context.DrawRenderers(drawing, _drawing.filtering);
        // A target cannot be read and written in the same copy, so the threshold goes to the
        // second target and the swap makes it the current image.
        cmd.BlitRegion(_metaballRT, _metaballRT2, field, FieldThresholdMaterial);
        Submit(context, cmd);
        std::swap(_metaballRT, _metaballRT2);
    } else {
        context.DrawRenderers(drawing, _drawing.filtering);
    }

    // The first blur always runs, so BlurPasses 0 blurs once too.
    cmd.SetGlobalTexture(blurDepthTexId, _metaballDepthRT);
    cmd.SetGlobalFloat(blurDistanceId, BlurDistance);
    cmd.SetGlobalFloat(offsetId, 1.5f);
    cmd.BlitRegion(_metaballRT, _metaballRT2, grown(reachAfter(1) + reachAfter(2)), _blurMaterial,
                   kDepthAwareBlurPass);
    Submit(context, cmd);
    std::swap(_metaballRT, _metaballRT2);

    // Starts at 2 because the first blur is already done, so counts of 0 and 1 skip the loop.
    for (int k = 2; k <= BlurPasses; ++k) {
        // The offset grows by one pixel per pass: 2.5 for k = 2, 3.5 for k = 3. The same formula
        // sits in reachAfter, and the two must change together or the copied margins no longer
        // match what the blur reads.
        cmd.SetGlobalFloat(offsetId, 1.5f + static_cast<float>(k - 1) * 1.0f);
        cmd.BlitRegion(_metaballRT, _metaballRT2, grown(reachAfter(1) + reachAfter(k + 1)), _blurMaterial,
                       kDepthAwareBlurPass);
        Submit(context, cmd);
        std::swap(_metaballRT, _metaballRT2);
    }

    // After the swaps the last blur's output is in _metaballRT, whichever of the two textures that
    // is.
    cmd.BlitRegion(_metaballRT, _cameraTargetId, composite, BlitMaterial);
    Submit(context, cmd);
    CommandBufferPool::Release(cmd);
}

void RenderMetaballsScreenSpacePass::Cleanup(CommandBuffer& cmd) {
    cmd.ReleaseTemporaryRT(_metaballRTId);
    cmd.ReleaseTemporaryRT(_metaballRT2Id);
    cmd.ReleaseTemporaryRT(_metaballDepthRTId);
}

// Both passes get the same event and filter, so the depth image shows the same objects that are
// blurred later. Values are copied into the passes, so changed settings need another Create.
void RenderMetaballsScreenSpace::Create() {
    const RenderPassEvent event = EventAfterCameraDepth(Event, "RenderMetaballsScreenSpace");
    _renderMetaballsDepthPass = std::make_unique<RenderMetaballsDepthPass>(
        PassTag, event, FilterSettings.PassNames, FilterSettings.RenderQueueType, FilterSettings.LayerMask);
    _renderMetaballsDepthPass->WriteDepthMaterial = WriteDepthMaterial;
    _scriptableMetaballsScreenSpacePass = std::make_unique<RenderMetaballsScreenSpacePass>(
        PassTag, event, FilterSettings.PassNames, FilterSettings.RenderQueueType, FilterSettings.LayerMask);
    _scriptableMetaballsScreenSpacePass->BlitMaterial = BlitMaterial;
    _scriptableMetaballsScreenSpacePass->BlurPasses = BlurPasses;
    _scriptableMetaballsScreenSpacePass->BlurDistance = BlurDistance;
    if (fieldOnFloatTargets)
        _scriptableMetaballsScreenSpacePass->FieldThresholdMaterial = MakeFieldThresholdMaterial();
}

void RenderMetaballsScreenSpace::AddRenderPasses(RenderPassQueue& queue, const CameraData&) {
    if (!_renderMetaballsDepthPass)
        return;
    // The depth pass goes first because the second pass binds its image for the blur. Create makes
    // both passes, so the check on one covers the other.
    queue.EnqueuePass(*_renderMetaballsDepthPass);
    queue.EnqueuePass(*_scriptableMetaballsScreenSpacePass);
}

}  // namespace daub
