#include <gtest/gtest.h>
#include <stb_image.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/daub/FrameOutputs.h"
#include "app/daub/GameRunner.h"
#include "platform/input/ScriptedInput.h"
#include "platform/io/Settings.h"
#include "testing/TempDir.h"

namespace daub::app {
namespace {

// Level 1 as a player plays it, headless at a small size (the route does not care about pixels).
class GameRunnerTest : public ::testing::Test {
protected:
    RunnerOptions Options() {
        RunnerOptions o;
        o.mode = RunMode::Headless;
        o.width = 108;
        o.height = 192;
        o.dataDir = (dir.Path() / ("data" + std::to_string(++_runs))).string();
        return o;
    }
    std::string Write(const std::string& name, const std::string& text) {
        const auto path = dir.Path() / name;
        std::ofstream(path) << text;
        return path.string();
    }
    std::string TapAt(double seconds) {
        return Write("tap" + std::to_string(++_runs) + ".json",
                     R"({"actions": [{"time": )" + std::to_string(seconds) +
                         R"(, "type": "press", "x": 0.5, "y": 0.4}, {"time": )" +
                         std::to_string(seconds + 0.1) + R"(, "type": "release"}]})");
    }
    RunReport Run(const RunnerOptions& options) {
        out.str({});
        err.str({});
        return RunGame(options, out, err);
    }
    std::string LastLine() const {
        std::string text = out.str(), line;
        std::istringstream lines(text);
        for (std::string l; std::getline(lines, l);)
            line = l;
        return line;
    }

    testing::TempDir dir;
    std::ostringstream out, err;

private:
    int _runs = 0;
};

// Level 1 starts with a fight: a player who only taps to start never fires, and the first enemy's blow
// loses the level. Nothing leaves the defeat menu of a headless run, so --until victory ends there.
TEST_F(GameRunnerTest, ATapWithoutFiringLosesLevelOneToABlowInTheSameFramesEveryTime) {
    RunnerOptions options = Options();
    options.until = StopCondition::Victory;
    options.inputScript = TapAt(1.0);
    const RunReport first = Run(options);
    ASSERT_EQ(first.exitCode, kExitLost) << err.str();
    ASSERT_EQ(first.outcomes.size(), 1u);
    EXPECT_EQ(first.outcomes[0].kind, LevelOutcome::Defeat);
    EXPECT_EQ(first.outcomes[0].level, 1);
    EXPECT_EQ(first.outcomes[0].runFrame, first.frames);
    // The level loads after the run's first frame (the manager scene's).
    EXPECT_EQ(first.outcomes[0].frame, first.frames - 1);
    EXPECT_EQ(LastLine(), first.summary);
    EXPECT_TRUE(std::regex_match(first.summary, std::regex(R"(level 1: defeat after \d+\.\d s, \d+ frames)")))
        << first.summary;
    EXPECT_LT(first.frames, 60 * 25) << "the first enemy strikes soon after the run-in";
    EXPECT_FALSE(Settings::Has("CurrentLevel"));  // a defeat stores no progress

    options.dataDir = Options().dataDir;
    const RunReport again = Run(options);
    EXPECT_EQ(again.frames, first.frames);
    EXPECT_EQ(again.summary, first.summary);

    // The enemies wait for the tap too: half a second later, thirty frames later.
    options.dataDir = Options().dataDir;
    options.inputScript = TapAt(1.5);
    EXPECT_EQ(Run(options).frames, first.frames + 30);
}

TEST_F(GameRunnerTest, WithoutUntilTheRunGoesOnAfterTheOutcome) {
    RunnerOptions options = Options();
    options.inputScript = TapAt(0.5);
    options.frames = 1500;  // the first fight's blow comes after level 1's run-in
    const RunReport report = Run(options);
    ASSERT_EQ(report.exitCode, kExitLost) << err.str();  // the defeat is the last word
    ASSERT_EQ(report.outcomes.size(), 1u);
    EXPECT_EQ(report.outcomes[0].kind, LevelOutcome::Defeat);
    // The defeat is told when it happens; the menu's restart button is pressed once it has landed, and the
    // level starts again, waiting for a tap.
    EXPECT_NE(out.str().find(DescribeOutcome(report.outcomes[0]) + "\n"), std::string::npos) << out.str();
    EXPECT_EQ(report.summary, "level 1: stopped after 25.0 s, 1500 frames");
}

// What a script clicking a window reads: the lines come in the order the screen offers them, and the
// restart button's centre is where the layout puts it (330 of 1920 reference units above the bottom,
// centred), counted from the window's top left.
TEST_F(GameRunnerTest, ScreenEventsTellWhenAndWhereTheScreenTakesAClick) {
    RunnerOptions options = Options();
    options.inputScript = TapAt(0.5);
    options.frames = 1500;
    options.screenEvents = true;
    const RunReport report = Run(options);
    ASSERT_EQ(report.outcomes.size(), 1u) << err.str();
    const std::string text = out.str();
    const std::vector<std::string> order = {
        "daub: level 1 waits for a tap\n",
        "daub: level 1 started\n",
        DescribeOutcome(report.outcomes[0]) + "\n",
        "daub: level 1: the RestartLevel button is up at 54, 159\n",
        "daub: level 1 waits for a tap\n",
    };
    std::size_t at = 0;
    for (const std::string& line : order) {
        const std::size_t found = text.find(line, at);
        ASSERT_NE(found, std::string::npos) << "no '" << line << "' after offset " << at << " in:\n" << text;
        at = found + line.size();
    }
    // The restarted level waits: nobody tapped it, so it is told once and never started.
    EXPECT_EQ(text.find("daub: level 1 started\n", at), std::string::npos) << text;
}

TEST_F(GameRunnerTest, TheBotPlaysTheLevelsAskedForWithALineEachAndLoopsBackToLevelOne) {
    RunnerOptions options = Options();
    options.bot = true;
    options.levels = 2;
    options.loopLevels = 1;
    options.stats = true;
    const RunReport report = Run(options);
    ASSERT_EQ(report.exitCode, kExitOk) << err.str() << out.str();
    ASSERT_EQ(report.outcomes.size(), 2u);
    const OutcomeRecord& o = report.outcomes[0];
    EXPECT_EQ(o.kind, LevelOutcome::Victory);
    EXPECT_EQ(o.level, 1);
    EXPECT_NE(out.str().find(DescribeLevel(o) + "\n"), std::string::npos) << out.str();
    // Counted from the level's own load, after the manager scene's frame, in game time at the fixed step.
    EXPECT_EQ(o.frame, o.runFrame - 1);
    EXPECT_NEAR(o.gameSeconds, o.frame / 60.0, 1e-3);
    // Won, level 1 is the last of the loop: level 1 again, and stored as the progress.
    const OutcomeRecord& again = report.outcomes[1];
    EXPECT_EQ(again.kind, LevelOutcome::Victory);
    EXPECT_EQ(again.level, 1);
    EXPECT_EQ(again.runFrame, report.frames);
    EXPECT_EQ(Settings::GetInt("CurrentLevel"), 1);
    EXPECT_EQ(LastLine(), report.summary);
    // Each level's line carries its memory as it loaded, taken afresh for the replay.
    std::vector<double> atLoad;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("stats: level 1, ", 0) == 0) {
            const std::size_t at = line.find(", at load resident ");
            ASSERT_NE(at, std::string::npos) << line;
            atLoad.push_back(std::stod(line.substr(at + 19)));
            EXPECT_NE(line.find(" MiB, heap in use ", at), std::string::npos) << line;
        }
    ASSERT_EQ(atLoad.size(), 1u) << out.str();  // the run's last outcome ends it before a stats line
    EXPECT_GT(atLoad[0], 1.0);
}

TEST_F(GameRunnerTest, WithoutATapTheLevelWaits) {
    RunnerOptions options = Options();
    options.inputScript = Write("nothing.json", R"({"actions": []})");
    options.frames = 240;
    RunReport report = Run(options);
    EXPECT_EQ(report.exitCode, kExitOk);
    EXPECT_TRUE(report.outcomes.empty());
    EXPECT_EQ(report.summary, "level 1: stopped after 4.0 s, 240 frames");

    options.until = StopCondition::Victory;  // ... and what was waited for never came
    options.dataDir = Options().dataDir;
    report = Run(options);
    EXPECT_EQ(report.exitCode, kExitLost);
    EXPECT_EQ(report.frames, 240);
}

TEST_F(GameRunnerTest, AWallTimeLimitStopsARunWhoseFramesWouldLastForHours) {
    RunnerOptions options = Options();
    options.inputScript = Write("idle.json", R"({"actions": []})");
    options.frames = 100000000;
    options.wallSeconds = 1;
    const auto start = std::chrono::steady_clock::now();
    const RunReport report = Run(options);
    // Never before the second is up; the upper bound only tells a limit that was ignored from a slow machine.
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(took, 1.0);
    EXPECT_LT(took, 60.0);
    EXPECT_EQ(report.exitCode, kExitOk) << err.str();
    EXPECT_GE(report.frames, 1);
    EXPECT_LT(report.frames, 100000000);
    // A slow machine (two cores, the sanitizers) may spend the second on the start-up frame, before level 1
    // is shown.
    EXPECT_TRUE(std::regex_match(report.summary,
                                 std::regex(R"((level 1|no level): stopped after \d+\.\d s, \d+ frames?)")))
        << report.summary;
}

TEST_F(GameRunnerTest, AReplayOfARecordingGivesTheSameFrames) {
    RunnerOptions options = Options();
    options.until = StopCondition::End;
    options.inputScript = TapAt(0.75);
    options.recordPath = (dir.Path() / "recorded.json").string();
    const RunReport recorded = Run(options);
    ASSERT_EQ(recorded.exitCode, kExitLost) << err.str();
    ASSERT_EQ(recorded.outcomes.size(), 1u);

    std::vector<PointerAction> actions;
    std::string error;
    ASSERT_TRUE(ScriptedInput::Load(options.recordPath, actions, error)) << error;
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0].type, PointerActionType::Press);
    EXPECT_NEAR(actions[0].point.y, 0.4f, 1e-3f);
    EXPECT_EQ(actions[1].type, PointerActionType::Release);

    RunnerOptions replay = Options();
    replay.until = StopCondition::End;
    replay.inputScript = options.recordPath;
    const RunReport replayed = Run(replay);
    EXPECT_EQ(replayed.frames, recorded.frames);
    EXPECT_EQ(replayed.summary, recorded.summary);
}

// A window steps by the frames' real times (40 a second here); the replay, headless at 1/60 by default,
// steps by the recorded times instead and so plays the same frames.
TEST_F(GameRunnerTest, AReplayStepsByTheRecordedFrameTimes) {
    RunnerOptions options = Options();
    options.until = StopCondition::Defeat;  // a tap that never fires loses to a blow
    options.inputScript = TapAt(0.75);
    options.frameTime = 0.025f;
    options.frameTimeGiven = true;
    options.recordPath = (dir.Path() / "slow.json").string();
    const RunReport recorded = Run(options);
    ASSERT_EQ(recorded.exitCode, kExitLost) << err.str();

    InputRecording recording;
    std::string error;
    ASSERT_TRUE(ScriptedInput::Load(options.recordPath, recording, error)) << error;
    ASSERT_EQ(recording.frameTimes.size(), static_cast<std::size_t>(recorded.frames));
    EXPECT_EQ(recording.frameTimes.front(), 0.025f);
    EXPECT_EQ(recording.frameTimes.back(), 0.025f);

    RunnerOptions replay = Options();
    replay.until = StopCondition::Defeat;
    replay.inputScript = options.recordPath;
    const RunReport replayed = Run(replay);
    EXPECT_EQ(replayed.frames, recorded.frames);
    EXPECT_EQ(replayed.summary, recorded.summary);
    EXPECT_NE(out.str().find("the first " + std::to_string(recorded.frames) + " frames step by the times"),
              std::string::npos)
        << out.str();
}

TEST_F(GameRunnerTest, ScreenshotsComeEveryNFramesAsPngsOfTheScreen) {
    RunnerOptions options = Options();
    options.frames = 25;
    options.screenshotEvery = 10;
    options.screenshotsDir = (dir.Path() / "shots").string();  // made by the run
    const RunReport report = Run(options);
    ASSERT_EQ(report.exitCode, kExitOk) << err.str();
    EXPECT_EQ(report.screenshots, 2);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(options.screenshotsDir))
        files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"frame_000010.png", "frame_000020.png"}));

    int w = 0, h = 0, channels = 0;
    const std::string shot = (std::filesystem::path(options.screenshotsDir) / "frame_000020.png").string();
    unsigned char* pixels = stbi_load(shot.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 108);
    EXPECT_EQ(h, 192);
    // Sky above, grass below: the level is there and the camera looks along the route.
    const auto at = [&](int x, int y) { return pixels + 4 * (y * w + x); };
    const unsigned char* sky = at(54, 2);
    EXPECT_GT(sky[2], sky[0] + 40) << "blue sky";
    const unsigned char* grass = at(5, 185);
    EXPECT_GT(grass[1], grass[0] + 40) << "green ground";
    EXPECT_GT(grass[1], grass[2] + 40);
    stbi_image_free(pixels);
}

TEST_F(GameRunnerTest, TheDebugOverlayDrawsIntoTheFrames) {
    const auto frame = [&](bool overlay) {
        RunnerOptions options = Options();
        options.width = 270;
        options.height = 480;
        options.frames = 5;
        options.screenshotEvery = 5;
        options.debugOverlay = overlay;
        options.screenshotsDir = (dir.Path() / (overlay ? "with" : "without")).string();
        EXPECT_EQ(Run(options).exitCode, kExitOk) << err.str();
        int w = 0, h = 0, channels = 0;
        const std::string file =
            (std::filesystem::path(options.screenshotsDir) / "frame_000005.png").string();
        unsigned char* pixels = stbi_load(file.c_str(), &w, &h, &channels, 4);
        std::vector<unsigned char> copy(pixels, pixels + 4 * w * h);
        stbi_image_free(pixels);
        return copy;
    };
    const auto plain = frame(false), overlaid = frame(true);
    ASSERT_EQ(plain.size(), overlaid.size());
    // The panel sits in the top left corner; the bottom of the frame is the game's own.
    const auto differs = [&](int x0, int y0, int x1, int y1) {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                count += plain[4 * (y * 270 + x)] != overlaid[4 * (y * 270 + x)];
        return count;
    };
    EXPECT_GT(differs(10, 10, 100, 40), 500);
    EXPECT_EQ(differs(0, 470, 270, 480), 0);
}

TEST_F(GameRunnerTest, BadContentAndBadScriptsStopTheRunBeforeItStarts) {
    const std::filesystem::path content = dir.Path() / "content";
    std::filesystem::create_directories(content / "scenes");
    std::ofstream(content / "build.json")
        << R"({"kind": "build", "scenes": ["scenes/M.json", "scenes/L.json"]})";
    std::ofstream(content / "scenes/M.json") << R"({"kind": "scene", "objects": []})";
    std::ofstream(content / "scenes/L.json")
        << R"({"kind": "scene", "objects": [{"name": "X", "components": [{"type": "Teleporter"}]}]})";
    RunnerOptions options = Options();
    options.assetsDir = content.string();
    EXPECT_EQ(Run(options).exitCode, kExitBadInput);
    EXPECT_NE(
        err.str().find("scenes/L.json: $.objects[0].components[0].type: unknown component type 'Teleporter'"),
        std::string::npos)
        << err.str();

    options = Options();
    options.inputScript = Write("bad.json", R"({"actions": [{"time": 1, "type": "jump"}]})");
    EXPECT_EQ(Run(options).exitCode, kExitBadInput);
    EXPECT_NE(err.str().find("bad.json"), std::string::npos) << err.str();
}

// An empty level used to load and wait the whole headless limit for an outcome that could never come.
TEST_F(GameRunnerTest, ALevelWithoutItsPiecesStopsTheRunBeforeItStarts) {
    const std::filesystem::path content = dir.Path() / "content";
    std::filesystem::create_directories(content / "scenes");
    std::ofstream(content / "build.json")
        << R"({"kind": "build", "scenes": ["scenes/M.json", "scenes/Empty.json"]})";
    std::ofstream(content / "scenes/M.json") << R"({"kind": "scene", "objects": []})";
    std::ofstream(content / "scenes/Empty.json") << R"({"kind": "scene", "objects": []})";
    RunnerOptions options = Options();
    options.assetsDir = content.string();
    const RunReport report = Run(options);
    EXPECT_EQ(report.exitCode, kExitBadInput);
    EXPECT_EQ(report.frames, 0);
    EXPECT_NE(err.str().find("build.json: $.scenes[1]: the level 'scenes/Empty.json' has no route runner"),
              std::string::npos)
        << err.str();
}

// Outputs that cannot land are refused before anything runs, with the option and the reason.
TEST_F(GameRunnerTest, UnwritableOutputsStopTheRunBeforeItStarts) {
    const std::string plain = Write("plain", "x");
    struct Case {
        std::string RunnerOptions::*field;
        std::string value;
        std::string error;
    } cases[] = {
        {&RunnerOptions::dataDir, plain, "daub: --data-dir " + plain + ": cannot make the folder"},
        {&RunnerOptions::screenshotsDir, "/proc/self/shots", "daub: --screenshots /proc/self/shots: "},
        {&RunnerOptions::recordPath, "/proc/self/run.json", "daub: --record /proc/self/run.json: "},
        {&RunnerOptions::videoPath, dir.Path().string(), "daub: --video " + dir.Path().string() + ": "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        RunnerOptions options = Options();
        options.*c.field = c.value;
        const RunReport report = Run(options);
        EXPECT_EQ(report.exitCode, kExitBadInput);
        EXPECT_EQ(report.frames, 0);
        EXPECT_EQ(err.str().rfind(c.error, 0), 0u) << err.str();
        EXPECT_EQ(out.str(), "");
    }
}

class VideoTest : public GameRunnerTest {
protected:
    void SetUp() override {
        const char* path = std::getenv("PATH");
        _path = path ? path : "";
        std::filesystem::create_directories(dir.Path() / "bin");
        setenv("PATH", (dir.Path() / "bin").c_str(), 1);
    }
    void TearDown() override { setenv("PATH", _path.c_str(), 1); }
    std::string _path;
};

TEST_F(VideoTest, WithoutFfmpegTheVideoIsSkippedWithAMessage) {
    RunnerOptions options = Options();
    options.frames = 3;
    options.videoPath = (dir.Path() / "run.mp4").string();
    EXPECT_EQ(Run(options).exitCode, kExitOk);
    EXPECT_NE(out.str().find("ffmpeg is not on PATH"), std::string::npos) << out.str();
    EXPECT_FALSE(std::filesystem::exists(options.videoPath));
}

// Reads the frames a stand-in encoder kept: raw RGBA of the given size, one after another.
std::vector<std::vector<unsigned char>> RawFrames(const std::string& file, int width, int height) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    std::vector<std::vector<unsigned char>> frames;
    for (std::size_t at = 0; at + size <= bytes.size(); at += size)
        frames.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                            bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
    EXPECT_EQ(bytes.size() % size, 0u);
    return frames;
}

TEST_F(VideoTest, EveryFrameWithAPictureIsPipedToFfmpegAsRawPixels) {
    // Stands in for the encoder: keeps what it reads in the output file, its last argument.
    const auto fake = dir.Path() / "bin" / "ffmpeg";
    std::ofstream(fake) << "#!/bin/sh\nfor a; do out=$a; done\nexec /bin/cat > \"$out\"\n";
    std::filesystem::permissions(fake, std::filesystem::perms::owner_all);
    RunnerOptions options = Options();
    options.frames = 4;
    options.videoPath = (dir.Path() / "run.mp4").string();
    ASSERT_EQ(Run(options).exitCode, kExitOk) << err.str();
    // The first frame only loads the first scene: nothing is drawn yet, and the video starts after it.
    const auto frames = RawFrames(options.videoPath, 108, 192);
    ASSERT_EQ(frames.size(), 3u);
    for (const auto& pixels : frames) {
        EXPECT_EQ(pixels[3], 255) << "an opaque picture, not the empty screen";
        EXPECT_GT(pixels[2], pixels[0] + 40) << "blue sky at the top";
    }
    EXPECT_NE(out.str().find("3 frames of video"), std::string::npos) << out.str();
}

// Frames of a window that ran at 33 a second, replayed into a 60 a second video: the video lasts as long
// as the frames did.
TEST_F(VideoTest, TheVideoKeepsTheFramesRealTimes) {
    const auto fake = dir.Path() / "bin" / "ffmpeg";
    std::ofstream(fake) << "#!/bin/sh\nfor a; do out=$a; done\nexec /bin/cat > \"$out\"\n";
    std::filesystem::permissions(fake, std::filesystem::perms::owner_all);
    std::string times;
    for (int i = 0; i < 20; ++i)
        times += std::string(i ? ", " : "") + "0.03";
    RunnerOptions options = Options();
    options.frames = 20;
    options.inputScript = Write("slow.json", R"({"actions": [], "frameTimes": [)" + times + "]}");
    options.videoPath = (dir.Path() / "run.mp4").string();
    ASSERT_EQ(Run(options).exitCode, kExitOk) << err.str();
    // Frames 2 to 20 have pictures: 19 frames of 0.03 s are 0.57 s, 34 frames at 60 a second.
    EXPECT_EQ(RawFrames(options.videoPath, 108, 192).size(), 34u);
}

TEST_F(GameRunnerTest, ScreenshotsStartWithTheFirstFrameThatHasAPicture) {
    RunnerOptions options = Options();
    options.frames = 3;
    options.screenshotEvery = 1;
    options.screenshotsDir = (dir.Path() / "shots").string();
    const RunReport report = Run(options);
    ASSERT_EQ(report.exitCode, kExitOk) << err.str();
    EXPECT_EQ(report.screenshots, 2);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(options.screenshotsDir) / "frame_000001.png"));
    int w = 0, h = 0, channels = 0;
    const std::string first = (std::filesystem::path(options.screenshotsDir) / "frame_000002.png").string();
    unsigned char* pixels = stbi_load(first.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels[3], 255);
    EXPECT_GT(pixels[2], pixels[0] + 40) << "blue sky";
    stbi_image_free(pixels);
}

// A window runs slower than the video's rate: frames are written again so that the video keeps real time.
TEST(VideoClockTest, CopiesKeepTheVideoOnTheFramesTimes) {
    struct Case {
        const char* what;
        double rate;
        double frameSeconds;
        int frames;
        long total;  // copies over all the frames
        long most;   // of one frame
    } cases[] = {
        {"a window at 38 fps into 60 fps", 60.0, 1.0 / 38.0, 38, 60, 2},
        {"frames at the video's rate", 60.0, static_cast<double>(1.0f / 60.0f), 600, 600, 1},
        {"a stall of a quarter second", 60.0, 0.25, 4, 60, 15},
        {"frames twice the video's rate", 30.0, 1.0 / 60.0, 60, 30, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VideoClock clock(c.rate);
        long total = 0, most = 0;
        for (int i = 0; i < c.frames; ++i) {
            const long copies = clock.Copies(c.frameSeconds);
            EXPECT_TRUE(i > 0 || copies >= 1) << "the first frame is in the video";
            total += copies;
            most = std::max(most, copies);
        }
        EXPECT_EQ(total, c.total);
        EXPECT_EQ(most, c.most);
    }
    VideoClock still(60.0);
    EXPECT_EQ(still.Copies(0.0), 1);  // a frame of no time still starts the video
    EXPECT_EQ(still.Copies(0.0), 0);
    EXPECT_EQ(still.Copies(-1.0), 0);
}

}  // namespace
}  // namespace daub::app
