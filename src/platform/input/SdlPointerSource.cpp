/*
 * Reduces SDL's mouse, touch and focus events to the presses, moves and releases of a single
 * pointer. The device that presses first owns the pointer until it lets go, and presses from
 * others are dropped meanwhile. Events are converted to screen pixels as they arrive and wait in a
 * list until Poll hands them to the input system, so SDL's events should be handled before the
 * frame polls.
 */
#include "platform/input/SdlPointerSource.h"

#include <SDL2/SDL.h>

#include "platform/input/Screen.h"

namespace daub {

void SdlPointerSource::ConfigureHints() {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
}

void SdlPointerSource::SetWindowSize(int width, int height) {
    _windowWidth = width;
    _windowHeight = height;
}

// With an 800 by 600 window on a 1600 by 1200 screen both scales are 2, so the mouse at (100, 150)
// becomes (200, 900).
Vector2 SdlPointerSource::FromWindow(int x, int y) const {
    const auto pixelsW = static_cast<float>(Screen::Width()), pixelsH = static_cast<float>(Screen::Height());
    const float sx = _windowWidth > 0 ? pixelsW / static_cast<float>(_windowWidth) : 1.0f;
    const float sy = _windowHeight > 0 ? pixelsH / static_cast<float>(_windowHeight) : 1.0f;
    // SDL counts rows from the top.
    return {static_cast<float>(x) * sx, pixelsH - static_cast<float>(y) * sy};
}

// SDL gives touches as fractions of the window with y growing downwards, so only y is flipped and
// no window size is needed.
Vector2 SdlPointerSource::FromTouch(float x, float y) {
    return {x * static_cast<float>(Screen::Width()), (1.0f - y) * static_cast<float>(Screen::Height())};
}

void SdlPointerSource::Emit(PointerEventKind kind, const Vector2& position) {
    // Kept for the release on lost focus, an event that carries no position.
    _last = position;
    _pending.push_back({kind, position});
}

bool SdlPointerSource::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const SDL_MouseButtonEvent& b = event.button;
            // Ignored buttons still count as taken, so the caller does not see them.
            if (b.which == SDL_TOUCH_MOUSEID || b.button != SDL_BUTTON_LEFT)
                return true;
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            // A click made while a finger owns the pointer loses its press here and its release
            // below, so no release goes out without its press.
            if (down && _owner == Owner::None) {
                _owner = Owner::Mouse;
                Emit(PointerEventKind::Press, FromWindow(b.x, b.y));
            } else if (!down && _owner == Owner::Mouse) {
                _owner = Owner::None;
                Emit(PointerEventKind::Release, FromWindow(b.x, b.y));
            }
            return true;
        }
        case SDL_MOUSEMOTION:
            // Moves pass with no button down too, so hovering is reported; only an owning finger
            // holds them back.
            if (event.motion.which != SDL_TOUCH_MOUSEID && _owner != Owner::Finger)
                Emit(PointerEventKind::Move, FromWindow(event.motion.x, event.motion.y));
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const SDL_TouchFingerEvent& f = event.tfinger;
            if (f.touchId == SDL_MOUSE_TOUCHID)
                return true;
            const Vector2 position = FromTouch(f.x, f.y);
            if (event.type == SDL_FINGERDOWN) {
                if (_owner == Owner::None) {
                    _owner = Owner::Finger;
                    // Both ids are kept because a finger is told apart by its device and its
                    // number together.
                    _touch = f.touchId;
                    _finger = f.fingerId;
                    Emit(PointerEventKind::Press, position);
                }
            } else if (_owner == Owner::Finger && f.touchId == _touch && f.fingerId == _finger) {
                if (event.type == SDL_FINGERUP) {
                    _owner = Owner::None;
                    Emit(PointerEventKind::Release, position);
                } else {
                    Emit(PointerEventKind::Move, position);
                }
            }
            return true;
        }
        case SDL_WINDOWEVENT:
            // A press must not outlive the window's focus, or the pointer would stay down.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && _owner != Owner::None) {
                _owner = Owner::None;
                Emit(PointerEventKind::Release, _last);
            }
            // Window events go back to the caller even when they caused a release, as they may
            // matter elsewhere.
            return false;
        default:
            return false;
    }
}

void SdlPointerSource::Poll(InputSystem& input) {
    for (const PointerEvent& event : _pending)
        input.Push(event);
    // Emptied after the hand-over, so that each event is pushed once.
    _pending.clear();
}

}  // namespace daub
