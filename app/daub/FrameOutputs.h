#pragma once
// What a run keeps of its frames: a PNG screenshot every N frames and, when ffmpeg is on PATH, a video
// of every frame. Without ffmpeg the video is skipped with a message; the run goes on either way.
#include <filesystem>
#include <ostream>
#include <string>

#include "app/daub/RunnerOptions.h"
#include "app/daub/VideoPipe.h"

namespace daub::app {

class FrameOutputs {
public:
    // Makes the screenshot folder and finds the encoder; false with an error for a folder that cannot be
    // made. `framesPerSecond` is the video's rate.
    bool Open(const RunnerOptions& options, float framesPerSecond, std::ostream& out, std::string& error);
    // After each frame: the frame counts from 1.
    void AfterFrame(long frame, std::ostream& err);
    void Close(std::ostream& out, std::ostream& err);

    int Screenshots() const { return _screenshots; }
    static std::filesystem::path ScreenshotName(long frame);

private:
    std::filesystem::path _shots;
    int _every = 60;
    int _screenshots = 0;
    std::filesystem::path _videoFile, _ffmpeg;
    float _framesPerSecond = 60.0f;
    VideoPipe _video;
    bool _videoFailed = false;
};

}  // namespace daub::app
