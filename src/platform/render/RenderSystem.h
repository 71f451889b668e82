#pragma once
// The renderer of one engine: the enabled cameras, renderers and lights, the pipeline, and the
// frame's rendering in frame::kRender slot (particle systems hand over
// their particles before it). Culling runs with any device, so IsVisible works in logic tests;
// drawing needs the GL device.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/math/Color.h"
#include "platform/render/ExecutionState.h"
#include "platform/render/RenderPipeline.h"

namespace daub {

class Camera;
class Light;
class Renderer;

struct RenderFrameStats {
    int cameras = 0;
    int screenCameras = 0;  // drew into the screen: the frame has a picture
    int visibleRenderers = 0;
    std::uint64_t drawCalls = 0;
};

class RenderSystem final : public EngineService {
public:
    explicit RenderSystem(Engine& engine);
    ~RenderSystem() override;

    // The current engine's renderer: null when it has none yet / made on first use.
    static RenderSystem* Find();
    static RenderSystem& Get();

    RenderPipeline& Pipeline() { return _pipeline; }
    // Renders every enabled camera now; the frame loop calls this each frame.
    void Render();
    // Frames rendered so far; renderers seen in the last one are visible.
    std::uint64_t LastRenderedFrame() const { return _lastRendered; }
    const RenderFrameStats& LastFrameStats() const { return _stats; }

    // The screen: what cameras without a target texture draw into (sized as Screen).
    std::shared_ptr<RenderTexture> ScreenTarget();
    // Samples per pixel the screen asks for (1, the default, draws one); the screen is made again when
    // it changes. The screen's Samples() tell what the GPU gave.
    void SetScreenAntiAliasing(int samples) { _screenAntiAliasing = samples < 1 ? 1 : samples; }
    int ScreenAntiAliasing() const { return _screenAntiAliasing; }

    const Color& AmbientLight() const { return _ambient; }
    void SetAmbientLight(const Color& c) { _ambient = c; }
    Light* MainLight() const;

    // Drawn after every camera into the screen with a pixel projection (origin bottom left); the
    // UI records its draws into the buffer.
    using OverlayId = std::uint64_t;
    OverlayId AddOverlay(int order, std::function<void(CommandBuffer&)> draw);
    void RemoveOverlay(OverlayId id);

    // Enabled cameras by rising depth, renderers and lights, as they register.
    const std::vector<Camera*>& Cameras();
    const std::vector<Renderer*>& Renderers() const { return _renderers; }
    void Register(Renderer& renderer);
    void Unregister(Renderer& renderer);
    void Register(Camera& camera);
    void Unregister(Camera& camera);
    void Register(Light& light);
    void Unregister(Light& light);

private:
    template <class T>
    static void Add(std::vector<T*>& list, T& item, std::size_t& slot);
    template <class T>
    static void Remove(std::vector<T*>& list, T& item, std::size_t& slot);
    void Cull(Camera& camera, std::vector<VisibleItem>& out);
    void ApplyLightGlobals();
    void DrawOverlays();

    Engine& _engine;
    Engine::HookId _hook = 0;
    Event<Scene&>::Id _sceneLoaded = 0;
    RenderPipeline _pipeline;
    int _screenAntiAliasing = 1;
    std::vector<Renderer*> _renderers;
    std::vector<Camera*> _cameras;
    bool _camerasSorted = true;
    std::vector<Light*> _lights;
    std::uint64_t _frame = 0, _lastRendered = 0;
    RenderFrameStats _stats;
    Color _ambient{0.45f, 0.45f, 0.5f, 1.0f};
    std::shared_ptr<RenderTexture> _screen;
    std::vector<VisibleItem> _visible;
    std::vector<Camera*> _renderCameras;
    struct Overlay {
        OverlayId id;
        int order;
        std::function<void(CommandBuffer&)> draw;
    };
    std::vector<Overlay> _overlays;
    OverlayId _nextOverlay = 1;
};

}  // namespace daub
