#pragma once
// Where the frames are shown and the events come from: an SDL window with a GLES 3 context, or a headless
// EGL context driven with a fixed frame time. Opening one makes the process's graphics device.
#include <functional>
#include <memory>
#include <string>

#include "app/daub/RunnerOptions.h"

struct SDL_Window;
union SDL_Event;

namespace daub {

class PointerSource;

namespace app {

// What the user asked for during the last pump of events.
struct PlatformRequests {
    bool quit = false;
    bool toggleOverlay = false;
    bool togglePause = false;
    bool toggleBot = false;  // hand the pointer to the bot, or take it back
};

class Platform {
public:
    virtual ~Platform() = default;

    virtual bool IsWindow() const = 0;
    // The window, or null headless.
    virtual SDL_Window* Window() const { return nullptr; }
    // The mouse and touch of the window, or null headless.
    virtual PointerSource* Pointer() { return nullptr; }
    // Sees each event before the game does and keeps it (true) from the pointer; the overlay uses it.
    virtual void SetEventFilter(std::function<bool(const SDL_Event&)> filter) { (void)filter; }

    virtual PlatformRequests PumpEvents() = 0;
    // The real time to step the coming frame by: the fixed frame time headless, the time the last frame
    // took in a window (which waits so that frames come at most 60 times a second).
    virtual float NextFrameSeconds() = 0;
};

// Null with the reason when there is no display or no GLES 3 context for a window there.
std::unique_ptr<Platform> OpenWindowPlatform(const RunnerOptions& options, std::string& error);
// Null with the reason when no headless GLES 3 context can be made.
std::unique_ptr<Platform> OpenHeadlessPlatform(const RunnerOptions& options, std::string& error);
// DISPLAY or WAYLAND_DISPLAY is set.
bool DisplayAvailable();

}  // namespace app
}  // namespace daub
