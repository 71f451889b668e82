/*
 * Keeps the registries of cameras, renderers and lights and turns them into a picture once per
 * frame. Render, called from the engine's render hook, sets the light globals, then for each
 * camera culls the renderers into a list of visible items and passes it to the pipeline; overlays
 * and presenting follow the last camera. Without a drawing device the culling still happens and
 * the drawing is skipped. Registered objects store their own index in the list, which makes adding
 * and removing constant-time, but code that reorders a list must rewrite those indices.
 */
#include "platform/render/RenderSystem.h"
#include "platform/core/FrameOrder.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Culling.h"
#include "platform/render/GraphicsDevice.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"

namespace daub {

// A slot counts only when the list holds this very item there, so a second Register does nothing
// and a stale index is treated as not registered.
template <class T>
void RenderSystem::Add(std::vector<T*>& list, T& item, std::size_t& slot) {
    if (slot < list.size() && list[slot] == &item)
        return;
    slot = list.size();
    list.push_back(&item);
}

// Swap-removal keeps the other items' slots valid.
template <class T>
void RenderSystem::Remove(std::vector<T*>& list, T& item, std::size_t& slot) {
    if (slot >= list.size() || list[slot] != &item)
        return;
    list[slot] = list.back();
    list[slot]->_registrySlot = slot;
    list.pop_back();
    // Written last because slot refers to the item's own field: when the item is also the last in
    // the list, the line before the pop has just stored its old index there.
    slot = static_cast<std::size_t>(-1);
}

RenderSystem::RenderSystem(Engine& engine) : _engine(engine) {
    _hook = AddHook(_engine, frame::kRender, [this] { Render(); });
    // Programs are compiled when a scene loads, never on the first frame that draws with them.
    _sceneLoaded = _engine.Scenes().OnSceneLoaded.Subscribe([](Scene&) {
        const GraphicsDevice* device = GraphicsDevice::Current();
        if (device && !device->IsNull())
            Shader::PrewarmAll();
    });
}

RenderSystem::~RenderSystem() {
    // The hook captures this, so it has to be gone before the object is.
    _engine.RemoveHook(_hook);
    _engine.Scenes().OnSceneLoaded.Unsubscribe(_sceneLoaded);
}

RenderSystem* RenderSystem::Find() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->FindService<RenderSystem>() : nullptr;
}

RenderSystem& RenderSystem::Get() {
    return Engine::Current().Service<RenderSystem>();
}

void RenderSystem::Register(Renderer& r) {
    Add(_renderers, r, r._registrySlot);
}
void RenderSystem::Unregister(Renderer& r) {
    Remove(_renderers, r, r._registrySlot);
}
void RenderSystem::Register(Light& l) {
    Add(_lights, l, l._registrySlot);
}
void RenderSystem::Unregister(Light& l) {
    Remove(_lights, l, l._registrySlot);
}
void RenderSystem::Register(Camera& c) {
    Add(_cameras, c, c._registrySlot);
    // Adding goes at the end and removal moves the last camera into the gap, so either way the
    // depth order may be lost until Cameras sorts again.
    _camerasSorted = false;
}
void RenderSystem::Unregister(Camera& c) {
    Remove(_cameras, c, c._registrySlot);
    _camerasSorted = false;
}

const std::vector<Camera*>& RenderSystem::Cameras() {
    if (!_camerasSorted) {
        // Stable by registration among equal depths; slots follow the new order.
        std::stable_sort(_cameras.begin(), _cameras.end(),
                         [](const Camera* a, const Camera* b) { return a->Depth() < b->Depth(); });
        for (std::size_t i = 0; i < _cameras.size(); ++i)
            _cameras[i]->_registrySlot = i;
        _camerasSorted = true;
    }
    return _cameras;
}

// The first in the list, which need not be the oldest: with lights A, B, C, removing A moves C to
// the front and makes it the main light.
Light* RenderSystem::MainLight() const {
    return _lights.empty() ? nullptr : _lights.front();
}

std::shared_ptr<RenderTexture> RenderSystem::ScreenTarget() {
    const int w = Screen::Width(), h = Screen::Height();
    // Compares the sample count asked for, not the one granted; otherwise a GPU that gives 4 for a
    // wanted 8 would have the screen rebuilt on every call.
    if (!_screen || _screen->Width() != w || _screen->Height() != h ||
        _screen->Descriptor().antiAliasing != _screenAntiAliasing) {
        RenderTextureDescriptor screen{w, h, RenderTextureFormat::ARGB32, 24};
        screen.antiAliasing = _screenAntiAliasing;
        _screen = std::make_shared<RenderTexture>(screen);
        _screen->SetName("Screen");
        _screen->Create();
    }
    return _screen;
}

RenderSystem::OverlayId RenderSystem::AddOverlay(int order, std::function<void(CommandBuffer&)> draw) {
    const OverlayId id = _nextOverlay++;
    Overlay overlay{id, order, std::move(draw)};
    // upper_bound puts a new overlay behind those of equal order, so equals draw in the order they
    // were added.
    auto at = std::upper_bound(_overlays.begin(), _overlays.end(), overlay,
                               [](const Overlay& a, const Overlay& b) { return a.order < b.order; });
    _overlays.insert(at, std::move(overlay));
    return id;
}

void RenderSystem::RemoveOverlay(OverlayId id) {
    std::erase_if(_overlays, [id](const Overlay& o) { return o.id == id; });
}

void RenderSystem::Cull(Camera& camera, std::vector<VisibleItem>& out) {
    out.clear();
    const RenderView view = camera.View();
    const Frustum frustum = Frustum::FromMatrix(view.projection * view.view);
    const std::uint32_t mask = camera.CullingMask();
    for (Renderer* r : _renderers) {
        // The shift binds before the &: layer 5 is tested against bit 5 of the mask.
        if (!(mask >> r->Layer() & 1u))
            continue;
        const Bounds bounds = r->WorldBounds();
        if (!frustum.Intersects(bounds))
            continue;
        r->MarkSeen(_frame);
        const int subMeshes = r->SubMeshCount();
        // Squared distance, enough for ordering and free of a square root: a centre offset by (3,
        // 4, 0) gives 25.
        const float distance = glm::dot(bounds.center - view.position, bounds.center - view.position);
        // Material i draws sub-mesh i; extra materials draw the last sub-mesh again.
        for (int i = 0; i < r->MaterialCount() && subMeshes > 0; ++i) {
            const Material* material = r->SharedMaterials()[static_cast<std::size_t>(i)].get();
            VisibleItem item;
            item.renderer = r;
            item.material = material;
            item.subMesh = std::min(i, subMeshes - 1);
            item.queue = material ? material->RenderQueue() : RenderQueue::Geometry;
            item.sortingOrder = r->SortingOrder();
            item.distance = distance;
            out.push_back(item);
        }
        // Counted per camera, so a renderer seen by two cameras adds 2, and one without materials
        // still adds 1 though it yields no items.
        ++_stats.visibleRenderers;
    }
}

void RenderSystem::ApplyLightGlobals() {
    static const int direction = Shader::PropertyToID("_LightDirection");
    static const int color = Shader::PropertyToID("_LightColor");
    static const int ambient = Shader::PropertyToID("_AmbientColor");
    static const int time = Shader::PropertyToID("_Time");
    PropertySheet& g = Shader::Globals();
    if (const Light* light = MainLight()) {
        // Negated to point from the surface towards the light; w is 0 as for a direction.
        g.SetVector(direction, Vector4(-light->GetTransform().Forward(), 0.0f));
        g.SetVector(color, (light->GetColor() * light->Intensity()).ToVector4());
    } else {
        g.SetVector(direction, Vector4(0.0f, 1.0f, 0.0f, 0.0f));
        g.SetVector(color, Vector4(0.0f));
    }
    g.SetVector(ambient, _ambient.ToVector4());
    const float t = static_cast<float>(_engine.GetClock().time);
    // At t = 10 the shader sees (0.5, 10, 20, 30).
    g.SetVector(time, {t / 20.0f, t, t * 2.0f, t * 3.0f});
}

void RenderSystem::DrawOverlays() {
    if (_overlays.empty())
        return;
    ExecutionState state;
    state.cameraTarget = state.target = ScreenTarget();
    const int w = state.target->Width(), h = state.target->Height();
    state.view = RenderView::FromMatrices(
        Matrix4x4(1.0f), glm::ortho(0.0f, static_cast<float>(w), 0.0f, static_cast<float>(h), -1.0f, 1.0f), w,
        h);
    state.cameraView = state.view;
    ApplyViewGlobals(state.view);
    CommandBuffer& cmd = CommandBufferPool::Get("Overlay");
    for (std::size_t i = 0; i < _overlays.size(); ++i) {
        // One buffer serves all overlays; without the clear, each would replay the commands of the
        // one before it.
        cmd.Clear();
        auto draw = _overlays[i].draw;  // an overlay may remove itself
        draw(cmd);
        ExecuteCommands(cmd, state);
    }
    CommandBufferPool::Release(cmd);
}

void RenderSystem::Render() {
    ++_frame;
    _stats = RenderFrameStats{};
    GraphicsDevice* device = GraphicsDevice::Current();
    const bool draws = device && !device->IsNull();
    // The device counter is not reset here, so the frame's draw calls are the difference from this
    // reading.
    const std::uint64_t drawCallsBefore = device ? device->Stats().drawCalls : 0;
    if (draws) {
        Shader::EnsurePrewarmed();
        ApplyLightGlobals();
    }
    // A copy, as a pass may enable or disable cameras; kept from frame to frame so it allocates nothing.
    _renderCameras.assign(Cameras().begin(), Cameras().end());
    for (Camera* camera : _renderCameras) {
        Cull(*camera, _visible);
        ++_stats.cameras;
        if (!draws)
            continue;
        CameraData data;
        data.camera = camera;
        data.view = camera->View();
        std::shared_ptr<RenderTexture> target = camera->TargetTexture();
        data.rendersToScreen = !target;
        if (!target) {
            target = ScreenTarget();
            ++_stats.screenCameras;
        }
        data.targetDescriptor = target->Descriptor();
        data.targetDescriptor.antiAliasing = 1;
        _pipeline.RenderCamera(data, target, _visible);
    }
    if (draws) {
        DrawOverlays();
        const auto screen = ScreenTarget();
        // Takes the resolved framebuffer, so that draws into a multisampled screen, overlays
        // included, reach the picture.
        device->Present(screen->GpuResolvedFramebuffer(), screen->Width(), screen->Height());
    }
    _pipeline.EndFrame();
    _stats.drawCalls = (device ? device->Stats().drawCalls : 0) - drawCallsBefore;
    // Set only now: while passes run, LastRenderedFrame still gives the previous frame.
    _lastRendered = _frame;
    // One call per Render is what ages the idle temporaries in the pool.
    RenderTexture::TrimTemporaries();
}

}  // namespace daub
