#pragma once
// The command line of the game executable.
#include <optional>
#include <string>
#include <vector>

namespace daub::app {

enum class RunMode { Auto, Window, Headless };
enum class StopCondition { None, Victory, Defeat, End };

struct RunnerOptions {
    RunMode mode = RunMode::Auto;
    std::optional<long> frames;       // stop after this many frames
    std::optional<long> wallSeconds;  // stop after this many seconds of real time (as when frames run out)
    StopCondition until = StopCondition::None;
    std::string inputScript;  // scripted pointer actions to play
    std::string recordPath;   // where to write the pointer actions and frame times of this run
    std::string screenshotsDir;
    int screenshotEvery = 60;
    std::string videoPath;
    std::string dataDir;  // settings and progress
    std::string assetsDir;
    float frameTime = 1.0f / 60.0f;  // headless runs use a fixed frame time
    bool frameTimeGiven = false;     // --frame-time was given: a window steps by it too
    int width = 540;
    int height = 960;
    int antiAliasing = 0;  // samples per pixel of the screen where the GPU multisamples; 0: ScreenSamples
    bool debugOverlay = false;
    bool stats = false;      // a line of frame time and memory figures after each outcome
    bool stateHash = false;  // the hash of the world's state at the end
    bool screenEvents =
        false;             // lines when a level waits for its tap, starts, and its end menu's button is up
    bool bot = false;      // the bot plays
    bool botFires = true;  // --bot-hands: the bot may hold to fire
    bool botDrags = true;  //   and drag to aim
    std::optional<int> levels;      // stop after this many level outcomes
    std::optional<int> loopLevels;  // after this level is won, level 1 comes next
    bool showHelp = false;
};

// Parses the arguments after the program name. False with a message for the user on a bad line.
bool ParseRunnerOptions(const std::vector<std::string>& args, RunnerOptions& options, std::string& error);
std::string RunnerUsage();

// The screen's samples per pixel: --antialias when given; else 4 where frames are looked at and the
// samples come cheap (a window on a GPU, or any run keeping screenshots or a video), 1 elsewhere: on a
// software rasterizer four samples cost two to three times the frame, and nobody sees a headless
// run's frames.
int ScreenSamples(const RunnerOptions& options, bool window, bool softwareRasterizer);

}  // namespace daub::app
