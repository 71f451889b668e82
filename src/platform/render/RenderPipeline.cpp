/*
 * Takes one camera through a fixed run of stages and lets features splice passes in between.
 * RenderCamera fills the shared queue from the active features, runs each pass's Setup, then
 * alternates RunPasses with the pipeline's own opaque draw, depth copy and transparent draw, and
 * closes with the Cleanups. A single ExecutionState travels through all of it and carries the
 * current target and matrices. Depth textures outlive the camera's turn in a map keyed by camera,
 * which EndFrame prunes.
 */
#include "platform/render/RenderPipeline.h"

#include <algorithm>

#include "platform/render/Camera.h"

namespace daub {

namespace {
int DepthTextureId() {
    static const int id = Shader::PropertyToID("_CameraDepthTexture");
    return id;
}
}  // namespace

void RenderPipeline::AddFeature(std::shared_ptr<RenderFeature> feature) {
    if (feature)
        _features.push_back(std::move(feature));
}

bool RenderPipeline::RemoveFeature(const RenderFeature& feature) {
    auto it =
        std::find_if(_features.begin(), _features.end(), [&](const auto& f) { return f.get() == &feature; });
    if (it == _features.end())
        return false;
    _features.erase(it);
    return true;
}

void RenderPipeline::RunPasses(RenderPassEvent event, ExecutionState& state, const CameraData& camera,
                               const std::vector<VisibleItem>& visible) {
    for (RenderPass* pass : _queue.Passes()) {
        if (pass->Event() != event)
            continue;
        // Each pass starts from the camera target; a configured target that does not resolve to a
        // RenderTexture leaves it there.
        state.target = state.cameraTarget;
        if (pass->ConfiguredTarget().GetKind() != RenderTargetIdentifier::Kind::None)
            if (auto t =
                    std::dynamic_pointer_cast<RenderTexture>(ResolveTexture(pass->ConfiguredTarget(), state)))
                state.target = std::move(t);
        // Clearing needs a bound target, and the flags are narrowed to the attachments it has: a
        // pass asking for colour and depth on a depth-only texture clears depth alone.
        if ((pass->ClearsColor() || pass->ClearsDepth()) && BindTarget(state))
            GraphicsDevice::Current()->Clear(pass->ClearsColor() && state.target->HasColor(),
                                             pass->ClearValue(),
                                             pass->ClearsDepth() && state.target->HasDepth(), 1.0f);
        RenderContext context(state, camera, visible);
        pass->Execute(context, camera);
        // The next stage draws into the camera target with the camera's matrices again.
        state.target = state.cameraTarget;
        state.view = state.cameraView;
        ApplyViewGlobals(state.view);
    }
}

void RenderPipeline::MakeDepthTexture(const CameraData& camera,
                                      const std::shared_ptr<RenderTexture>& target) {
    DepthSlot& slot = _depth[camera.camera];
    slot.used = true;
    // The 24 bits are spelled out because RenderTexture normalises a Depth descriptor with 0 bits
    // to 24; a wanted 0 would never compare equal and the texture would be rebuilt every frame.
    const RenderTextureDescriptor wanted{target->Width(), target->Height(), RenderTextureFormat::Depth, 24};
    if (!slot.texture || slot.texture->Descriptor() != wanted) {
        slot.texture = std::make_shared<RenderTexture>(wanted);
        slot.texture->SetName("_CameraDepthTexture");
        slot.texture->SetFilter(FilterMode::Point);
    }
    GraphicsDevice* device = GraphicsDevice::Current();
    const GpuId to = slot.texture->GpuFramebuffer();
    if (target->HasDepth()) {
        device->CopyDepth(target->GpuFramebuffer(), to, target->Width(), target->Height());
    } else {
        // With no depth to copy, the texture is filled with 1.0, the far plane, so shaders reading
        // it find nothing in front.
        device->BindFramebuffer(to, target->Width(), target->Height());
        device->Clear(false, Color::Clear(), true, 1.0f);
    }
    Shader::SetGlobalTexture(DepthTextureId(), slot.texture);
}

void RenderPipeline::RenderCamera(const CameraData& camera, const std::shared_ptr<RenderTexture>& target,
                                  const std::vector<VisibleItem>& visible) {
    GraphicsDevice* device = GraphicsDevice::Current();
    if (!device || !target)
        return;
    _queue.Clear();
    for (const auto& feature : _features) {
        if (!feature->IsActive())
            continue;
        if (!feature->_created) {
            // Raised before the call, so Create is not entered a second time even if it throws. An
            // inactive feature is not created until a camera renders with it active.
            feature->_created = true;
            feature->Create();
        }
        feature->AddRenderPasses(_queue, camera);
    }

    ExecutionState state;
    state.cameraTarget = target;
    state.target = target;
    state.cameraView = state.view = camera.view;
    ExecutionState* previous = ActiveExecutionState();
    SetActiveExecutionState(&state);
    ApplyViewGlobals(state.view);

    bool needsDepth = camera.camera && camera.camera->GetDepthTextureMode() == DepthTextureMode::Depth;
    for (RenderPass* pass : _queue.Passes()) {
        // Target and clear flags are dropped for every camera, so Setup has to configure them each
        // time; the depth request survives the reset and may be made just once.
        pass->ResetConfiguration();
        CommandBuffer& cmd = CommandBufferPool::Get(pass->Name());
        pass->Setup(cmd, camera);
        ExecuteCommands(cmd, state);
        CommandBufferPool::Release(cmd);
        needsDepth = needsDepth || pass->NeedsDepth();
    }
    state.target = target;

    if (BindTarget(state) && camera.camera) {
        // SolidColor clears colour and depth, Nothing clears neither, and other flags clear depth
        // alone, keeping the colour already in the target.
        const CameraClearFlags flags = camera.camera->ClearFlags();
        if (flags != CameraClearFlags::Nothing)
            device->Clear(flags == CameraClearFlags::SolidColor, camera.camera->BackgroundColor(), true,
                          1.0f);
    }
    RunPasses(RenderPassEvent::BeforeOpaque, state, camera, visible);
    {
        RenderContext context(state, camera, visible);
        // Made once: the settings hold a list of pass names, which a frame need not build again.
        static const DrawingSettings opaque = [] {
            DrawingSettings drawing;
            drawing.sorting = SortingCriteria::CommonOpaque;
            return drawing;
        }();
        context.DrawRenderers(opaque, {RenderQueueRange::Opaque(), _opaqueMask});
    }
    // Copied after the opaque draw, so transparent geometry is absent from it and passes at
    // BeforeOpaque run before this camera's copy is made.
    if (needsDepth)
        MakeDepthTexture(camera, target);
    RunPasses(RenderPassEvent::AfterOpaque, state, camera, visible);
    RunPasses(RenderPassEvent::AfterCameraDepth, state, camera, visible);
    RunPasses(RenderPassEvent::BeforeTransparent, state, camera, visible);
    {
        RenderContext context(state, camera, visible);
        static const DrawingSettings transparent = [] {
            DrawingSettings drawing;
            drawing.sorting = SortingCriteria::CommonTransparent;
            return drawing;
        }();
        context.DrawRenderers(transparent, {RenderQueueRange::Transparent(), _transparentMask});
    }
    RunPasses(RenderPassEvent::AfterTransparent, state, camera, visible);
    RunPasses(RenderPassEvent::BeforeUI, state, camera, visible);

    // Cleanup waits until the last event is through, since a pass may read a temporary that
    // another pass's Setup made.
    for (RenderPass* pass : _queue.Passes()) {
        CommandBuffer& cmd = CommandBufferPool::Get(pass->Name());
        pass->Cleanup(cmd);
        ExecuteCommands(cmd, state);
        CommandBufferPool::Release(cmd);
    }
    SetActiveExecutionState(previous);
}

// A slot must be used between two calls to survive: a depth texture used in frame 5 but not in
// frame 6 is freed at the end of frame 6.
void RenderPipeline::EndFrame() {
    for (auto it = _depth.begin(); it != _depth.end();) {
        if (!it->second.used) {
            it = _depth.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
}

}  // namespace daub
