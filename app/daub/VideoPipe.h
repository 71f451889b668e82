#pragma once
// Frames of a run written to a video file by an ffmpeg process reading raw RGBA from a pipe.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Color.h"

namespace daub::app {

class VideoPipe {
public:
    VideoPipe() = default;
    ~VideoPipe();
    VideoPipe(const VideoPipe&) = delete;
    VideoPipe& operator=(const VideoPipe&) = delete;

    // The program's path on PATH, or empty.
    static std::filesystem::path FindProgram(std::string_view name);

    // Starts `ffmpeg` encoding frames of this size at `framesPerSecond` into `file`.
    bool Open(const std::filesystem::path& ffmpeg, const std::filesystem::path& file, int width, int height,
              float framesPerSecond, std::string& error);
    bool IsOpen() const { return _fd >= 0; }
    // Rows top first. A frame of another size is refused (the encoder's size is fixed).
    bool Write(const std::vector<ColorRGBA8>& pixels, int width, int height, std::string& error);
    // Ends the stream and waits for the encoder; false when it failed.
    bool Close(std::string& error);
    long Frames() const { return _frames; }

private:
    int _fd = -1;
    int _pid = -1;
    int _width = 0, _height = 0;
    long _frames = 0;
};

}  // namespace daub::app
