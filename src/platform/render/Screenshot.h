#pragma once
// The last rendered frame of the screen, as a PNG file or as pixels.
#include <filesystem>
#include <vector>

#include "platform/math/Color.h"

namespace daub {

class Screenshot {
public:
    // False (with an error logged) without a GL device or when the file cannot be written.
    static bool Capture(const std::filesystem::path& file);
    // RGBA bytes, top row first (as image files and video encoders expect).
    static bool ReadFrame(std::vector<ColorRGBA8>& pixels, int& width, int& height);
};

}  // namespace daub
