#pragma once
// Collects pointer events from a source (the window, a script, a test) and turns them into the
// per-frame pointer state at the start of each frame. One source feeds windowed and headless runs.
//
// A press that the press filter claims (one that begins on a clickable widget) belongs to the interface
// alone: the game's pointer state shows neither that press nor its hold nor its release. The interface
// still sees every event through FrameEvents.
#include <functional>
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
    // Asked once per press, with its position: true keeps the press from the game.
    using PressFilter = std::function<bool(const Vector2&)>;
    void SetPressFilter(PressFilter filter) { _pressFilter = std::move(filter); }
    // Whether the press under way was claimed by the filter.
    bool PressClaimed() const { return _claimed; }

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
    PressFilter _pressFilter;
    PointerState _state;
    bool _pressed = false;
    bool _claimed = false;
};

}  // namespace daub
