/*
 * Reads the screen target back as 8-bit pixels and can write them out as a PNG. Capture goes
 * through ReadFrame and stops before touching the file if the readback fails.
 */
#include "platform/render/Screenshot.h"

#include <stb_image_write.h>

#include "platform/core/Log.h"
#include "platform/render/Graphics.h"
#include "platform/render/RenderSystem.h"

namespace daub {

bool Screenshot::ReadFrame(std::vector<ColorRGBA8>& pixels, int& width, int& height) {
    RenderSystem* system = RenderSystem::Find();
    if (!system) {
        Log::Error("Screenshot: no frame has been rendered");
        return false;
    }
    auto screen = system->ScreenTarget();
    // The size is written before the readback, so on a false return from there width and height
    // have changed but pixels has not.
    width = screen->Width();
    height = screen->Height();
    std::vector<Color> colors;
    if (!Graphics::ReadPixels(*screen, {0, 0, width, height}, colors)) {
        Log::Error("Screenshot: the frame cannot be read back (no GL device)");
        return false;
    }
    pixels.resize(colors.size());
    const auto w = static_cast<std::size_t>(width);
    // Flips the rows, since the readback starts at the bottom: with height 3, output row 0 comes
    // from source row 2.
    for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y)
        for (std::size_t x = 0; x < w; ++x)
            pixels[y * w + x] = colors[(static_cast<std::size_t>(height) - 1 - y) * w + x].ToRGBA8();
    return true;
}

bool Screenshot::Capture(const std::filesystem::path& file) {
    std::vector<ColorRGBA8> pixels;
    int width = 0, height = 0;
    if (!ReadFrame(pixels, width, height))
        return false;
    // Four channels in tightly packed rows, hence a stride of width * 4 bytes; the call returns 0
    // on failure.
    if (!stbi_write_png(file.string().c_str(), width, height, 4, pixels.data(), width * 4)) {
        Log::Error("Screenshot: cannot write " + file.string());
        return false;
    }
    return true;
}

}  // namespace daub
