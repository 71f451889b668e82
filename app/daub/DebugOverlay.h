#pragma once
// The debug overlay (F1 or --debug-overlay): the frame rate from the frame-rate tool, the level and the
// frame, pause and time scale, and the route's sampled paths and thresholds drawn over the world. It draws
// into the screen after the interface, so screenshots and videos show it too.
#include <memory>

#include "platform/core/Engine.h"
#include "platform/render/RenderSystem.h"

struct SDL_Window;
union SDL_Event;

namespace daub::app {

class ImGuiLayer;
class TimeControls;

class DebugOverlay {
public:
    static constexpr int kOverlayOrder = 5000;  // above the interface

    DebugOverlay(Engine& engine, SDL_Window* window, TimeControls& time);
    ~DebugOverlay();
    DebugOverlay(const DebugOverlay&) = delete;
    DebugOverlay& operator=(const DebugOverlay&) = delete;

    bool Visible() const { return _visible; }
    void SetVisible(bool visible) { _visible = visible; }
    void Toggle() { _visible = !_visible; }
    // True when the overlay's panel takes this pointer event from the game: a press that begins on the
    // panel, its moves and its release.
    bool HandleEvent(const SDL_Event& event);

private:
    void Draw();
    void Panel();
    void DrawRoute(float pixelScale);

    Engine& _engine;
    SDL_Window* _window;
    TimeControls& _time;
    std::unique_ptr<ImGuiLayer> _layer;
    RenderSystem::OverlayId _overlay = 0;
    bool _visible = false;
    bool _drawRoute = true;
    bool _failed = false;
    // The panel in window coordinates (SDL's mouse space) as last drawn, and whether the press under way
    // began on it (then the whole press is the overlay's).
    float _panelMin[2] = {0.0f, 0.0f};
    float _panelMax[2] = {-1.0f, -1.0f};
    bool _ownsPress = false;
};

}  // namespace daub::app
