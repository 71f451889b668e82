/*
 * Turns finished frames into PNG files and a video. Open settles what is wanted, AfterFrame is
 * called once per frame and reads the picture back, and Close ends the video and reports on it.
 * VideoClock decides how often a frame is written, and the encoder is opened late, by the first
 * frame that has a picture, because its size is not known before.
 */
#include "app/daub/FrameOutputs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/render/RenderSystem.h"
#include "platform/render/Screenshot.h"

namespace daub::app {

long VideoClock::Copies(double seconds) {
    if (seconds > 0.0)
        _time += seconds;
    // At a rate of 60 a first frame of 0.05 s makes 3 copies due; a next one of 0.005 s brings the
    // sum to 3.3, still 3, and gets none.
    const long due = std::lround(_time * _rate);
    // The video starts with its first frame whatever that frame's time.
    const long copies = std::max(due - _written, _written == 0 ? 1L : 0L);
    _written += copies;
    return copies;
}

std::filesystem::path FrameOutputs::ScreenshotName(long frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06ld.png", frame);
    return name;
}

bool FrameOutputs::Open(const RunnerOptions& options, float framesPerSecond, std::ostream& out,
                        std::string& error) {
    _every = options.screenshotEvery;
    _framesPerSecond = framesPerSecond;
    _clock = VideoClock(framesPerSecond);
    if (!options.screenshotsDir.empty()) {
        _shots = options.screenshotsDir;
        std::error_code ec;
        std::filesystem::create_directories(_shots, ec);
        // The folder itself is the test, so one that was there before is as good as a new one.
        if (!std::filesystem::is_directory(_shots, ec)) {
            error = "cannot make the screenshot folder " + _shots.string();
            return false;
        }
    }
    if (!options.videoPath.empty()) {
        _ffmpeg = VideoPipe::FindProgram("ffmpeg");
        if (_ffmpeg.empty())
            out << "daub: ffmpeg is not on PATH; no video is written to " << options.videoPath << "\n";
        else
            _videoFile = options.videoPath;
    }
    return true;
}

void FrameOutputs::AfterFrame(long frame, double seconds, std::ostream& err) {
    // The interval must not be zero, since it divides here; with 60, frames 60, 120 and 180 are
    // shot.
    const bool shot = !_shots.empty() && frame % _every == 0;
    const bool film = !_videoFile.empty() && !_videoFailed;
    if (!shot && !film)
        return;
    const RenderSystem* render = RenderSystem::Find();
    if (!render || render->LastFrameStats().screenCameras == 0)
        return;
    if (shot && Screenshot::Capture(_shots / ScreenshotName(frame)))
        ++_screenshots;
    if (!film)
        return;
    std::vector<ColorRGBA8> pixels;
    int width = 0, height = 0;
    std::string error;
    // The video starts with the first frame, at that frame's size.
    bool ok = Screenshot::ReadFrame(pixels, width, height);
    if (ok && !_video.IsOpen())
        ok = _video.Open(_ffmpeg, _videoFile, width, height, _framesPerSecond, error);
    for (long copies = ok ? _clock.Copies(seconds) : 0; ok && copies > 0; --copies)
        ok = _video.Write(pixels, width, height, error);
    if (!ok) {
        err << "daub: the video stops at frame " << frame << (error.empty() ? "" : ": " + error) << "\n";
        // One failure ends the video for the rest of the run; screenshots go on.
        _videoFailed = true;
        _video.Close(error);
    }
}

void FrameOutputs::Close(std::ostream& out, std::ostream& err) {
    if (!_video.IsOpen())
        return;
    const long frames = _video.Frames();
    std::string error;
    if (_video.Close(error))
        out << "daub: " << frames << " frames of video in " << _videoFile.string() << "\n";
    else
        err << "daub: the video " << _videoFile.string() << " is not complete: " << error << "\n";
}

}  // namespace daub::app
