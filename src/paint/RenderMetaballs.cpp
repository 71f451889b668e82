/*
 * Draws blobs into a small target and carries the image through two full-size targets back to the
 * camera. The feature builds the pass in Create and queues it per camera; the pass then takes its
 * temporary targets in Setup, fills them in Execute and gives them back in Cleanup. Whether
 * FieldThresholdMaterial is set decides the small target's format, the shader pass used for the
 * blobs and the material of the upscale copy, so it has to be settled before Setup and stay the
 * same until Execute is done.
 */
#include "paint/RenderMetaballs.h"

#include "platform/render/Material.h"
#include "platform/render/Shader.h"

namespace daub {

namespace {

// Gives a new material per call, or null when the shader is not found, so that no material is
// built around a missing shader.
std::shared_ptr<Material> MaterialOf(const char* shaderName) {
    auto shader = Shader::Find(shaderName);
    return shader ? std::make_shared<Material>(shader) : nullptr;
}

// Each step runs on its own, as the pipeline's render context would submit it.
void Submit(RenderContext& context, CommandBuffer& cmd) {
    context.ExecuteCommandBuffer(cmd);
    cmd.Clear();
}

}  // namespace

RenderMetaballsPass::RenderMetaballsPass(std::string profilerTag, RenderPassEvent event,
                                         const std::vector<std::string>& passNames, RenderQueueType queueType,
                                         int layerMask, CustomCameraSettings cameraSettings,
                                         int downsamplingAmount)
    : RenderPass(event),
      _metaballRTSmallId(Shader::PropertyToID(MetaballRTSmallTextureId)),
      _metaballRTLargeId(Shader::PropertyToID(MetaballRTLargeTextureId)),
      _metaballRTLarge2Id(Shader::PropertyToID(MetaballRTLarge2TextureId)),
      _downsamplingAmount(downsamplingAmount < 1 ? 1 : downsamplingAmount),
      _drawing(queueType, layerMask, passNames),
      m_CameraSettings(cameraSettings),
      m_ProfilingSampler(std::move(profilerTag)) {
    // The tag was moved into m_ProfilingSampler by the initializer list, so the name is read from
    // the member and not from the emptied parameter.
    SetName(m_ProfilingSampler);
    BlurMaterial = MaterialOf("Hidden/KawaseBlur");
    BlitCopyDepthMaterial = MaterialOf("Hidden/BlitToDepth");
}

// Sizes come from the camera's target: with a divisor of 4, a 1920x1080 camera gets a 480x270
// small target and two 1920x1080 large ones. Only the small one can be half float, since the
// threshold copy has already turned the field into colour when the large ones are written.
void RenderMetaballsPass::Setup(CommandBuffer& cmd, const CameraData& camera) {
    const bool field = DrawsField();
    _small = MetaballTargetDescriptor(camera.targetDescriptor, _downsamplingAmount, field);
    RenderTextureDescriptor large = MetaballTargetDescriptor(camera.targetDescriptor, 1, false);
    cmd.GetTemporaryRT(_metaballRTSmallId, _small, FilterMode::Bilinear);
    cmd.GetTemporaryRT(_metaballRTLargeId, large, FilterMode::Bilinear);
    cmd.GetTemporaryRT(_metaballRTLarge2Id, large, FilterMode::Bilinear);
    _metaballRTSmall = RenderTargetIdentifier(_metaballRTSmallId);
    _metaballRTLarge = RenderTargetIdentifier(_metaballRTLargeId);
    _metaballRTLarge2 = RenderTargetIdentifier(_metaballRTLarge2Id);
    ConfigureTarget(_metaballRTSmall);
    ConfigureDepthInput();
    _cameraTargetId = camera.colorTarget;
    _cameraDepthTargetId = RenderTargetIdentifier("_CameraDepthTexture");
}

// The steps hand images on in a fixed order: scene depth, blobs, upscale, blur, composite. With a
// downsampling of 4, the region is padded by 2 * 4 + 6 = 14 camera pixels.
void RenderMetaballsPass::Execute(RenderContext& context, const CameraData& camera) {
    static const int offsetsId = Shader::PropertyToID("_Offsets");
    // The threshold reads a small texel around each pixel, the blur 3.5 pixels and bilinear taps.
    const Vector4 region = limitToBlobs
                               ? BlobScreenRegion(camera, _drawing.filtering,
                                                  2.0f * static_cast<float>(_downsamplingAmount) + 6.0f)
                               : Vector4(0.0f, 0.0f, 1.0f, 1.0f);
    // Leaving before a command buffer is taken from the pool means there is nothing to release on
    // this path.
    if (IsEmptyRegion(region))
        return;
    CommandBuffer& cmd = CommandBufferPool::Get(m_ProfilingSampler);

    cmd.SetRenderTarget(_metaballRTSmall);
    cmd.ClearRenderTarget(true, true, Color::Clear());
    Submit(context, cmd);

    // The scene's depth has to be in the small target before the blobs are drawn against it. It is
    // submitted at once because DrawRenderers goes through the context, not through cmd, and would
    // otherwise run ahead of commands still waiting in cmd.
    cmd.BlitRegion(_cameraDepthTargetId, _metaballRTSmall, region, BlitCopyDepthMaterial);
    Submit(context, cmd);

    DrawingSettings drawing = _drawing.Drawing(overrideMaterial, overrideMaterialPassIndex);
    // An override material brings its own pass index, so the tag is switched to the accumulating
    // pass only when the blobs draw with their own materials.
    if (DrawsField() && !overrideMaterial)
        drawing.passTags = {kMetaballAccumulateTag};
    context.DrawRenderers(drawing, _drawing.filtering);
    if (m_CameraSettings.overrideCamera && m_CameraSettings.restoreCamera)
        context.RestoreCameraMatrices();

    // The whole target is cleared, not just the region, so blur taps that land outside the copied
    // part read clear pixels.
    cmd.SetRenderTarget(_metaballRTLarge);
    cmd.ClearRenderTarget(true, true, Color::Clear());
    Submit(context, cmd);

    cmd.BlitRegion(_metaballRTSmall, _metaballRTLarge, region,
                   DrawsField() ? FieldThresholdMaterial : BlitMaterial);
    Submit(context, cmd);

    cmd.SetGlobalVector(offsetsId, Vector4(1.5f, 2.0f, 2.5f, 3.0f));
    cmd.BlitRegion(_metaballRTLarge, _metaballRTLarge2, region, BlurMaterial, 0);
    Submit(context, cmd);

    cmd.BlitRegion(_metaballRTLarge2, _cameraTargetId, region, BlitMaterial);
    Submit(context, cmd);

    CommandBufferPool::Release(cmd);
}

void RenderMetaballsPass::Cleanup(CommandBuffer& cmd) {
    cmd.ReleaseTemporaryRT(_metaballRTSmallId);
    cmd.ReleaseTemporaryRT(_metaballRTLargeId);
    cmd.ReleaseTemporaryRT(_metaballRTLarge2Id);
}

// Settings are copied into the pass, so later changes to them take effect only when Create runs
// again. That replaces the pass and leaves pointers obtained from Pass() dangling.
void RenderMetaballs::Create() {
    const RenderObjectsSettings& s = renderObjectsSettings;
    _scriptableMetaballsPass = std::make_unique<RenderMetaballsPass>(
        s.passTag, EventAfterCameraDepth(s.Event, "RenderMetaballs"), s.filterSettings.PassNames,
        s.filterSettings.RenderQueueType, s.filterSettings.LayerMask, s.cameraSettings, downsamplingAmount);
    _scriptableMetaballsPass->BlitMaterial = blitMaterial;
    // A null result is fine here: the pass then takes the 8-bit path.
    if (fieldOnFloatTargets)
        _scriptableMetaballsPass->FieldThresholdMaterial = MakeFieldThresholdMaterial();
}

void RenderMetaballs::AddRenderPasses(RenderPassQueue& queue, const CameraData&) {
    if (_scriptableMetaballsPass)
        queue.EnqueuePass(*_scriptableMetaballsPass);
}

}  // namespace daub
