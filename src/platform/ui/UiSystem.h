#pragma once
// The engine service of the interface: the enabled canvases, their layout, the search for the widget
// under a screen point, the pointer notifications and the gathering of what the canvases draw.
//
// At the start of each frame (after the input system has applied the frame's pointer events) it lays
// out the canvases and delivers the pointer events to the widgets; behaviours that wait for their Start
// run it first, so a press in the frame a scene starts finds its handlers ready. Its UiRenderer draws the
// canvases over the screen after every camera (the renderer's overlay).
//
// A press that begins on a widget with click handling (a button, whether or not it reacts now) goes to
// that widget alone: the system claims it from the game's pointer state (InputSystem's press filter).
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerDispatcher.h"
#include "platform/ui/UiMesh.h"

namespace daub {

class Canvas;
class Graphic;
class UiRenderer;

class UiSystem : public EngineService {
public:
    explicit UiSystem(Engine& engine);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    void Add(Canvas& canvas);
    void Remove(Canvas& canvas);
    // Enabled root canvases by rising sorting order; equal orders in the order they were enabled. The
    // list is the system's own and is refilled by the next call.
    const std::vector<Canvas*>& RootCanvases() const;

    void UpdateLayout();
    // The topmost graphic under the point that takes presses, or null. Lays nothing out.
    Graphic* Raycast(const Vector2& screenPoint) const;
    // Whether a press at the point would begin on a widget with click handling.
    bool ClaimsPress(const Vector2& screenPoint) const;
    // Lays out and gathers every canvas's graphics, back to front.
    void BuildDrawList(UiDrawList& out);

    PointerDispatcher& Pointer() { return _pointer; }
    UiRenderer& Renderer() { return *_renderer; }
    // Applies the input system's events of this frame; the frame hook calls it.
    void BeginFrame();

private:
    Engine& _engine;
    Engine::HookId _hook;
    std::vector<Ref<Canvas>> _canvases;
    PointerDispatcher _pointer;
    std::vector<Graphic*> _graphics;
    mutable std::vector<Canvas*> _roots;
    mutable std::vector<Graphic*> _hits;
    std::unique_ptr<UiRenderer> _renderer;
};

}  // namespace daub
