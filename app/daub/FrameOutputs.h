#pragma once
// What a run keeps of its frames: a PNG screenshot every N frames and, when ffmpeg is on PATH, a video
// of every frame. Without ffmpeg the video is skipped with a message; the run goes on either way.
// Frames without a picture (before any camera drew into the screen, as on the first frame, while the
// first scene loads) are not kept. The video plays in real time at a fixed rate: a frame that took longer
// than one video frame is written again, one that took less may be left out.
#include <filesystem>
#include <ostream>
#include <string>

#include "app/daub/RunnerOptions.h"
#include "app/daub/VideoPipe.h"

namespace daub::app {

// How many times each frame goes into a video of a fixed rate so that the video keeps the frames' times.
class VideoClock {
public:
    explicit VideoClock(double framesPerSecond) : _rate(framesPerSecond) {}
    // The copies of a frame that was shown for `seconds`.
    long Copies(double seconds);

private:
    double _rate;
    double _time = 0.0;
    long _written = 0;
};

class FrameOutputs {
public:
    // Makes the screenshot folder and finds the encoder; false with an error for a folder that cannot be
    // made. `framesPerSecond` is the video's rate.
    bool Open(const RunnerOptions& options, float framesPerSecond, std::ostream& out, std::string& error);
    // After each frame: the frame counts from 1; `seconds` is the real time the frame stood for.
    void AfterFrame(long frame, double seconds, std::ostream& err);
    void Close(std::ostream& out, std::ostream& err);

    int Screenshots() const { return _screenshots; }
    static std::filesystem::path ScreenshotName(long frame);

private:
    std::filesystem::path _shots;
    int _every = 60;
    int _screenshots = 0;
    std::filesystem::path _videoFile, _ffmpeg;
    float _framesPerSecond = 60.0f;
    VideoClock _clock{60.0};
    VideoPipe _video;
    bool _videoFailed = false;
};

}  // namespace daub::app
