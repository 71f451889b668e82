#pragma once
// Collects pointer events from a source (the window, a script, a test) and turns them into the
// per-frame pointer state at the start of each frame. One source feeds windowed and headless runs.
#include <vector>

#include "platform/core/Engine.h"
#include "platform/math/Types.h"

namespace daub {

enum class PointerEventKind { Press, Move, Release };

struct PointerEvent {
    PointerEventKind kind;
    Vector2 position;  // pixels, origin bottom left
};

struct PointerState {
    bool down = false;
    bool held = false;
    bool up = false;
    Vector2 position{0.0f};
};

// Something that feeds events once per frame, before they are applied (a script, a window).
class PointerSource {
public:
    virtual ~PointerSource() = default;
    virtual void Poll(class InputSystem& input) = 0;
};

class InputSystem : public EngineService {
public:
    explicit InputSystem(Engine& engine);
    ~InputSystem() override;

    // Queued events take effect at the start of the next frame, in order.
    void Push(const PointerEvent& event);
    void SetSource(PointerSource* source) { _source = source; }

    const PointerState& State() const { return _state; }
    Engine& GetEngine() const { return _engine; }
    // Every event applied at the start of this frame, in order (for widgets and recorders).
    const std::vector<PointerEvent>& FrameEvents() const { return _frameEvents; }

    // Applies the queued events; the engine calls this at the start of each frame.
    void BeginFrame();

private:
    Engine& _engine;
    Engine::HookId _hook;
    PointerSource* _source = nullptr;
    std::vector<PointerEvent> _queue;
    std::vector<PointerEvent> _frameEvents;
    PointerState _state;
    bool _pressed = false;
};

}  // namespace daub
