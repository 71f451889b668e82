/*
 * Runs the game in an SDL window with an OpenGL ES 3 context, supplying its input, screen size and
 * frame times. OpenWindowPlatform builds the object and Open then brings up SDL, the window and
 * the graphics device, each needing the one before. PumpEvents turns keys into requests and offers
 * each event to the filter before the pointer source. NextFrameSeconds both holds the loop to its
 * pace and tells how long the frame took.
 */
#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "app/daub/Platform.h"
#include "platform/input/Screen.h"
#include "platform/input/SdlPointerSource.h"
#include "platform/render/GraphicsDevice.h"

namespace daub::app {

namespace {

// No frame is meant to be shorter than this, which caps the loop near 60 frames a second.
constexpr double kShortestFrame = 1.0 / 60.0;

// SDL falls back to drivers that show nothing when the display named in the environment does not answer;
// a "window" there would wait for a tap nobody can give. Asked for by name (SDL_VIDEODRIVER), they are used.
std::string UnshownDriver() {
    // SDL knows its driver only once video has started, so this is asked after SDL_Init.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (!driver || (asked && *asked))
        return {};
    for (const char* unshown : {"offscreen", "dummy", "evdev"})
        if (std::strcmp(driver, unshown) == 0)
            return driver;
    return {};
}

// Lists the variables that are set, for the error text: "DISPLAY=:0, WAYLAND_DISPLAY=wayland-0"
// when both are.
std::string DisplayNames() {
    std::string names;
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(variable); value && *value)
            names += std::string(names.empty() ? "" : ", ") + variable + "=" + value;
    return names;
}

class WindowPlatform final : public Platform {
public:
    // Takes things down in reverse order: the device works on the window's context, and the window
    // belongs to SDL. It also runs after an Open that failed halfway, when the window may still be
    // null.
    ~WindowPlatform() override {
        _device.reset();
        if (_window)
            SDL_DestroyWindow(_window);
        SDL_Quit();
    }

    bool Open(const RunnerOptions& options, std::string& error) {
        // SDL reads some hints only while it starts, so they are set before SDL_Init.
        SdlPointerSource::ConfigureHints();
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            error = std::string("SDL video cannot start: ") + SDL_GetError();
            return false;
        }
        if (const std::string driver = UnshownDriver(); !driver.empty()) {
            error = "no display server answers at " + DisplayNames() + " (SDL offers only its " + driver +
                    " driver)";
            return false;
        }
        // GL attributes count only for windows created after they are set.
        GraphicsDevice::ConfigureWindowAttributes();
        _window = SDL_CreateWindow("Daub", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                   options.height,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!_window) {
            error = std::string("no OpenGL ES 3 window: ") + SDL_GetError();
            return false;
        }
        _device = GraphicsDevice::CreateWindowed(_window);
        if (!_device) {
            error = "the window has no OpenGL ES 3 context";
            return false;
        }
        // Without vertical sync the frame limit below keeps the pace.
        SDL_GL_SetSwapInterval(1);
        if (options.frameTimeGiven)
            _fixedFrame = options.frameTime;
        // The first size is fetched directly, so that the pointer and the screen have it without
        // waiting for a resize event.
        Resized();
        // The clock starts after the setup, which keeps the time spent opening the window out of
        // the first frame.
        _last = SDL_GetPerformanceCounter();
        return true;
    }

    bool IsWindow() const override { return true; }
    SDL_Window* Window() const override { return _window; }
    PointerSource* Pointer() override { return &_pointer; }
    void SetEventFilter(std::function<bool(const SDL_Event&)> filter) override {
        _filter = std::move(filter);
    }

    PlatformRequests PumpEvents() override {
        PlatformRequests requests;
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT)
                requests.quit = true;
            // Key repeats are ignored, so holding P asks for one pause change. The requests are
            // set before the filter runs, so a filter that claims the key does not cancel them.
            if (event.type == SDL_KEYDOWN && !event.key.repeat) {
                switch (event.key.keysym.sym) {
                    case SDLK_ESCAPE:
                        requests.quit = true;
                        break;
                    case SDLK_F1:
                        requests.toggleOverlay = true;
                        break;
                    case SDLK_p:
                        requests.togglePause = true;
                        break;
                    case SDLK_b:
                        requests.toggleBot = true;
                        break;
                    default:
                        break;
                }
            }
            if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                Resized();
            // A filter returning true has claimed the event, and the pointer source does not get
            // it.
            if (_filter && _filter(event))
                continue;
            _pointer.HandleEvent(event);
        }
        return requests;
    }

    float NextFrameSeconds() override {
        const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
        double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - _last) / frequency;
        // After 10 ms of work about 6.67 ms remain, cut to a delay of 6 whole milliseconds. The
        // time is then measured again, since a delay can last longer than asked.
        if (elapsed < kShortestFrame) {
            SDL_Delay(static_cast<Uint32>((kShortestFrame - elapsed) * 1000.0));
            elapsed = static_cast<double>(SDL_GetPerformanceCounter() - _last) / frequency;
        }
        _last = SDL_GetPerformanceCounter();
        // A fixed frame time makes a windowed run as repeatable as a headless one (tests under a virtual
        // display); the window still keeps its pace.
        return _fixedFrame > 0.0f ? _fixedFrame : static_cast<float>(elapsed);
    }

private:
    // The pointer gets window units and the screen gets pixels; on a high-density display a
    // 400x800 window may have 800x1600 pixels. A drawable with a zero side leaves the previous
    // screen size in place.
    void Resized() {
        int w = 0, h = 0, pixelsWide = 0, pixelsHigh = 0;
        SDL_GetWindowSize(_window, &w, &h);
        SDL_GL_GetDrawableSize(_window, &pixelsWide, &pixelsHigh);
        _pointer.SetWindowSize(w, h);
        // The interface lays itself out for the new size at the start of the next frame.
        if (pixelsWide > 0 && pixelsHigh > 0)
            Screen::SetSize(pixelsWide, pixelsHigh);
    }

    SDL_Window* _window = nullptr;
    std::unique_ptr<GraphicsDevice> _device;
    SdlPointerSource _pointer;
    std::function<bool(const SDL_Event&)> _filter;
    Uint64 _last = 0;
    // Zero means that no fixed time was given and the measured time is used.
    float _fixedFrame = 0.0f;
};

}  // namespace

// Returns null with `error` filled on failure; the half-opened platform is then cleaned up by its
// destructor.
std::unique_ptr<Platform> OpenWindowPlatform(const RunnerOptions& options, std::string& error) {
    if (!DisplayAvailable()) {
        error = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return nullptr;
    }
    auto platform = std::make_unique<WindowPlatform>();
    if (!platform->Open(options, error))
        return nullptr;
    return platform;
}

}  // namespace daub::app
