/*
 * Supplies a run that has no window: a graphics device made off screen, no events, and the same
 * time step for each frame. OpenHeadlessPlatform makes the device first and hands it to the
 * platform object, which owns it for as long as it lives.
 */
#include "app/daub/Platform.h"

#include <cstdlib>

#include "platform/input/Screen.h"
#include "platform/render/GraphicsDevice.h"

namespace daub::app {

namespace {

class HeadlessPlatform final : public Platform {
public:
    HeadlessPlatform(std::unique_ptr<GraphicsDevice> device, float frameSeconds)
        : _device(std::move(device)), _frameSeconds(frameSeconds) {}

    bool IsWindow() const override { return false; }
    PlatformRequests PumpEvents() override { return {}; }
    float NextFrameSeconds() override { return _frameSeconds; }

private:
    std::unique_ptr<GraphicsDevice> _device;
    float _frameSeconds;
};

}  // namespace

bool DisplayAvailable() {
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        // A variable that is set but empty counts as no display.
        return value && *value;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

std::unique_ptr<Platform> OpenHeadlessPlatform(const RunnerOptions& options, std::string& error) {
    HeadlessOptions headless;
    headless.width = options.width;
    headless.height = options.height;
    auto device = GraphicsDevice::CreateHeadless(headless);
    if (!device) {
        error = "no headless OpenGL ES 3 context (EGL) could be made";
        return nullptr;
    }
    // Reached only with a device in hand, so a failed open leaves the screen size and safe area as
    // they were.
    Screen::SetSize(options.width, options.height);
    Screen::ClearSafeArea();
    return std::make_unique<HeadlessPlatform>(std::move(device), options.frameTime);
}

}  // namespace daub::app
