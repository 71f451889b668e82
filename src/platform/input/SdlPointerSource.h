#pragma once
// Feeds the input system from SDL's events: the left mouse button or the first finger on the screen is
// the primary pointer; other fingers and buttons are ignored while it is down. SDL would also report a
// touch as a mouse press and a click as a touch: ConfigureHints (before SDL_Init) switches both off,
// and events SDL made up that way are dropped anyway, so that one tap is one press.
#include <cstdint>
#include <vector>

#include "platform/input/InputSystem.h"

union SDL_Event;

namespace daub {

class SdlPointerSource : public PointerSource {
public:
    static void ConfigureHints();

    // Takes the event if it concerns the pointer (true), else leaves it to the caller (false).
    bool HandleEvent(const SDL_Event& event);
    // The window's size in SDL's mouse coordinates; mouse positions are scaled from it to the screen's
    // pixels (they differ on high-density displays). Unset: the same as the screen.
    void SetWindowSize(int width, int height);

    void Poll(InputSystem& input) override;
    bool IsPressed() const { return _owner != Owner::None; }

private:
    enum class Owner { None, Mouse, Finger };
    Vector2 FromWindow(int x, int y) const;
    static Vector2 FromTouch(float x, float y);
    void Emit(PointerEventKind kind, const Vector2& position);

    std::vector<PointerEvent> _pending;
    Owner _owner = Owner::None;
    std::int64_t _touch = 0, _finger = 0;
    int _windowWidth = 0, _windowHeight = 0;
    Vector2 _last{0.0f};
};

}  // namespace daub
