#pragma once
// Extension points of the forward pipeline. A RenderFeature is asked once to Create and, for every
// camera every frame, to enqueue its RenderPasses. A pass runs at its event:
//
//   clear, BeforeOpaque, opaque geometry, camera depth copy ("_CameraDepthTexture"), AfterOpaque,
//   AfterCameraDepth, BeforeTransparent, transparent geometry and particles, AfterTransparent,
//   BeforeUI, then (after every camera) the UI.
//
// Passes of one event run in the order they were enqueued. Per camera a pass gets Setup (with a
// command buffer run right after it, for temporaries), Execute, then Cleanup once all passes ran.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/CommandBuffer.h"
#include "platform/render/RenderView.h"

namespace daub {

class Camera;
class Material;
class Renderer;

enum class RenderPassEvent {
    BeforeOpaque = 100,
    AfterOpaque = 200,
    AfterCameraDepth = 300,
    BeforeTransparent = 400,
    AfterTransparent = 500,
    BeforeUI = 600
};

enum class SortingCriteria { None, CommonOpaque, CommonTransparent };

// The pipeline's standard pass tags, in order: the default unlit pass, the forward pass, the
// forward-only pass and the older name of the forward pass. A pass without a tag is "Unlit".
const std::vector<std::string>& StandardPassTags();

struct FilteringSettings {
    RenderQueueRange queueRange = RenderQueueRange::All();
    std::uint32_t layerMask = 0xFFFFFFFFu;
};

struct DrawingSettings {
    std::vector<std::string> passTags = StandardPassTags();
    SortingCriteria sorting = SortingCriteria::CommonOpaque;
    // Set: every renderer draws with this material's pass instead of its own materials.
    std::shared_ptr<Material> overrideMaterial;
    int overridePass = 0;
};

struct CameraData {
    Camera* camera = nullptr;
    RenderView view;
    // The camera's colour target: its size, format and depth bits; one sample, as the passes' own
    // targets made from it need no multisampling of the camera's.
    RenderTextureDescriptor targetDescriptor;
    // Names the camera's colour target in command buffers.
    RenderTargetIdentifier colorTarget{BuiltinRenderTextureType::CameraTarget};
    bool rendersToScreen = true;
};

struct ExecutionState;
struct VisibleItem;

// What a pass's Execute works with: runs command buffers at once and draws the renderers the
// camera sees, into the current target.
class RenderContext {
public:
    RenderContext(ExecutionState& state, const CameraData& camera, const std::vector<VisibleItem>& visible)
        : _state(state), _camera(camera), _visible(visible) {}

    void ExecuteCommandBuffer(const CommandBuffer& buffer);
    // Returns how many renderer draws were made.
    int DrawRenderers(const DrawingSettings& drawing, const FilteringSettings& filtering);
    const CameraData& Camera() const { return _camera; }
    // The camera's own view and projection again (after SetViewProjectionMatrices).
    void RestoreCameraMatrices();

private:
    ExecutionState& _state;
    const CameraData& _camera;
    const std::vector<VisibleItem>& _visible;
};

class RenderPass {
public:
    explicit RenderPass(RenderPassEvent event = RenderPassEvent::AfterOpaque) : _event(event) {}
    virtual ~RenderPass() = default;

    RenderPassEvent Event() const { return _event; }
    void SetEvent(RenderPassEvent event) { _event = event; }
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    virtual void Setup(CommandBuffer& cmd, const CameraData& camera) {
        (void)cmd;
        (void)camera;
    }
    virtual void Execute(RenderContext& context, const CameraData& camera) = 0;
    virtual void Cleanup(CommandBuffer& cmd) { (void)cmd; }

    // Called in Setup: the target bound before Execute (the camera target when not set) and
    // what is cleared on it then.
    void ConfigureTarget(const RenderTargetIdentifier& target) { _target = target; }
    void ConfigureClear(bool clearColor, bool clearDepth, const Color& color = Color::Clear()) {
        _clearColor = clearColor;
        _clearDepth = clearDepth;
        _clearValue = color;
    }
    // The pass reads "_CameraDepthTexture": the pipeline makes it for this camera.
    void ConfigureDepthInput(bool needed = true) { _needsDepth = needed; }

    // The pipeline's side.
    void ResetConfiguration() {
        _target = {};
        _clearColor = _clearDepth = false;
    }
    const RenderTargetIdentifier& ConfiguredTarget() const { return _target; }
    bool ClearsColor() const { return _clearColor; }
    bool ClearsDepth() const { return _clearDepth; }
    const Color& ClearValue() const { return _clearValue; }
    bool NeedsDepth() const { return _needsDepth; }

private:
    RenderPassEvent _event;
    std::string _name;
    RenderTargetIdentifier _target;
    bool _clearColor = false, _clearDepth = false;
    Color _clearValue = Color::Clear();
    bool _needsDepth = false;
};

class RenderPassQueue {
public:
    void EnqueuePass(RenderPass& pass) { _passes.push_back(&pass); }
    const std::vector<RenderPass*>& Passes() const { return _passes; }
    void Clear() { _passes.clear(); }

private:
    std::vector<RenderPass*> _passes;
};

class RenderFeature {
public:
    virtual ~RenderFeature() = default;
    // Once, before the feature's first AddRenderPasses.
    virtual void Create() {}
    virtual void AddRenderPasses(RenderPassQueue& queue, const CameraData& camera) = 0;

    bool IsActive() const { return _active; }
    void SetActive(bool active) { _active = active; }
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

private:
    friend class RenderPipeline;
    bool _active = true;
    bool _created = false;
    std::string _name;
};

}  // namespace daub
