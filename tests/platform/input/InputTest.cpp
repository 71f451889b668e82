/*
 * Drives pointer input one frame at a time: pushed events or a script feed the InputSystem, a step
 * makes them visible, and the static Input then tells whether the pointer went down, is held or
 * went up. The recording tests take the same path, save the run as JSON, load it again and
 * compare. The parse and load tests need no engine and compare complete error texts. Screen is
 * static too, so a size or safe area set in one test stays until it is set again.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/input/Screen.h"
#include "platform/input/ScriptedInput.h"
#include "testing/EngineTest.h"
#include "testing/TempDir.h"

namespace daub::testing {
namespace {

class InputTest : public EngineTest {
protected:
    // Scripts give positions as fractions of the screen, so with a width of 100 a fraction of 0.7
    // reads back as x = 70.
    void SetUp() override { Screen::SetSize(100, 200); }
    InputSystem& input = engine.Service<InputSystem>();
    // One letter for each flag, in the order down, held, up, with "-" for false: a press frame
    // gives "DH-", a release frame "--U". It asks the static Input and not the `input` member, so
    // the replay test can use it for its second engine as well.
    std::string StateText() {
        return std::string(Input::PointerDown() ? "D" : "-") + (Input::PointerHeld() ? "H" : "-") +
               (Input::PointerUp() ? "U" : "-");
    }
};

TEST_F(InputTest, PressHoldReleaseGiveOneDownAndOneUpFrame) {
    std::vector<std::string> frames;
    input.Push({PointerEventKind::Press, {10, 20}});
    for (int i = 0; i < 4; ++i) {
        // Pushed before the third step, so the release shows in frames[2], where held is already
        // false.
        if (i == 2)
            input.Push({PointerEventKind::Release, {12, 22}});
        Step();
        frames.push_back(StateText());
    }
    EXPECT_EQ(frames, (std::vector<std::string>{"DH-", "-H-", "--U", "---"}));
    // The position of the release stays after the frame in which the pointer went up.
    EXPECT_EQ(Input::PointerPosition(), Vector2(12, 22));
}

TEST_F(InputTest, ASecondPressWhileDownGivesNoSecondDownFrame) {
    input.Push({PointerEventKind::Press, {10, 20}});
    Step();
    ASSERT_EQ(StateText(), "DH-");
    // The pointer is already down, so this press starts nothing new, and the single release below
    // is enough to end it.
    input.Push({PointerEventKind::Press, {30, 40}});
    Step();
    EXPECT_EQ(StateText(), "-H-");
    input.Push({PointerEventKind::Release, {30, 40}});
    Step();
    EXPECT_EQ(StateText(), "--U");
}

TEST_F(InputTest, TapWithinOneFrameIsDownHeldAndUpInThatFrameOnly) {
    input.Push({PointerEventKind::Press, {1, 1}});
    input.Push({PointerEventKind::Release, {1, 1}});
    Step();
    // Held is true here although the release came before the step, unlike the "--U" of an ordinary
    // release frame. Code that looks only at held would otherwise miss a quick tap.
    EXPECT_EQ(StateText(), "DHU");
    Step();
    EXPECT_EQ(StateText(), "---");
}

TEST_F(InputTest, ScriptPressesDragsAndReleasesAtItsTimes) {
    ScriptedInput script({{0.1, PointerActionType::Press, {0.5f, 0.5f}, 0.0},
                          {0.2, PointerActionType::Drag, {1.0f, 0.5f}, 0.1},
                          {0.4, PointerActionType::Release, {}, 0.0}});
    // The source is handed over as a pointer, so the script has to stay alive while the steps
    // below read it.
    input.SetSource(&script);
    std::vector<float> xs;
    std::vector<std::string> states;
    // Index i is read after i + 1 steps of 0.02 s, so 25 steps reach 0.5 s, past the release at
    // 0.4 s.
    for (int i = 0; i < 25; ++i) {
        Step();
        xs.push_back(Input::PointerPosition().x);
        states.push_back(StateText());
    }
    EXPECT_EQ(states[3], "---");  // 0.08 s
    EXPECT_EQ(states[4], "DH-");  // 0.10 s
    EXPECT_FLOAT_EQ(xs[4], 50.0f);
    // The drag runs from 0.2 s to 0.3 s and from x = 50 to x = 100: (0.24 - 0.2) / 0.1 = 0.4, and
    // 50 + 0.4 * 50 = 70.
    EXPECT_FLOAT_EQ(xs[11], 70.0f);  // 0.24 s: 40% of the way
    // At 0.32 s the drag is over and the pointer rests on its target.
    EXPECT_FLOAT_EQ(xs[15], 100.0f);
    EXPECT_EQ(states[19], "--U");  // 0.40 s
    EXPECT_TRUE(script.Finished());
}

TEST_F(InputTest, RecordedRunReplaysToTheSameFrames) {
    TempDir dir;
    std::vector<std::string> original;
    {
        InputRecorder recorder(engine);
        for (int i = 0; i < 30; ++i) {
            if (i == 3)
                input.Push({PointerEventKind::Press, {20, 40}});
            if (i == 5)
                input.Push({PointerEventKind::Move, {30, 60}});
            if (i == 9)
                input.Push({PointerEventKind::Release, {30, 60}});
            Step();
            // The cast cuts off the fraction of x, so the comparison is by whole pixels together
            // with the three flags.
            original.push_back(StateText() + std::to_string(static_cast<int>(Input::PointerPosition().x)));
        }
        std::string error;
        ASSERT_TRUE(recorder.Save(dir.Path() / "run.json", error)) << error;
    }
    std::vector<PointerAction> actions;
    std::string error;
    ASSERT_TRUE(ScriptedInput::Load(dir.Path() / "run.json", actions, error)) << error;
    // One action for each pushed event; the 27 frames without an event add none.
    ASSERT_EQ(actions.size(), 3u);
    // A new engine, because the fixture's has already run 30 steps and the script's times count
    // from the start of a run.
    Engine replayEngine;
    ScriptedInput script(actions);
    replayEngine.Service<InputSystem>().SetSource(&script);
    std::vector<std::string> replay;
    for (int i = 0; i < 30; ++i) {
        replayEngine.Step(kFrame);
        replay.push_back(StateText() + std::to_string(static_cast<int>(Input::PointerPosition().x)));
    }
    EXPECT_EQ(replay, original);
}

TEST(ScriptedInputParseTest, BadScriptsNameTheEntryAndWhatWasExpected) {
    struct Case {
        const char* text;
        const char* error;
    };
    for (
        const Case& c : {
            // The error must match as a whole, including the index. In the case with two entries
            // the first is valid, a release without x and y, so the message has to name
            // actions[1].
            Case{"not json", "s.json: not valid JSON"},
            Case{"[]", "s.json: expected an object with an \"actions\" array"},
            Case{R"({"actions": [5]})", "s.json: actions[0]: expected an object"},
            Case{R"({"actions": [{"time": 1, "type": "jump"}]})",
                 "s.json: actions[0].type: expected \"press\", \"drag\" or \"release\""},
            Case{R"({"actions": [{"type": "press", "x": 0.5, "y": 0.5}]})",
                 "s.json: actions[0].time: expected a number"},
            Case{
                R"({"actions": [{"time": 0, "type": "release"}, {"time": 1, "type": "press", "x": 2, "y": 0}]})",
                "s.json: actions[1].x: expected a number from 0 to 1"},
            Case{R"({"actions": [{"time": -1, "type": "release"}]})",
                 "s.json: actions[0].time: expected a number from 0 to 1e+07"},
            Case{R"({"actions": [], "frameTimes": 0.02})",
                 "s.json: frameTimes: expected an array of seconds"},
            Case{R"({"actions": [], "frameTimes": [0.02, 3600.001]})",
                 "s.json: frameTimes[1]: expected a number from 0 to 3600"},
            Case{R"({"actions": [], "frameTimes": [-0.001]})",
                 "s.json: frameTimes[0]: expected a number from 0 to 3600"},
            Case{R"({"actions": [], "frameTimes": [0.02, "0.02"]})",
                 "s.json: frameTimes[1]: expected a number from 0 to 3600"},
        }) {
        std::vector<PointerAction> actions;
        std::string error;
        EXPECT_FALSE(ScriptedInput::Parse(c.text, "s.json", actions, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

// A recording keeps each frame's real time exactly; a script without them (written by hand, or recorded
// before they were kept) still reads.
TEST_F(InputTest, RecordingsKeepTheFrameTimesAndOldScriptsStillRead) {
    TempDir dir;
    // The comparison below is exact, so a value such as 1/60, which has no short decimal form,
    // comes back equal only if enough digits are written. The zero checks that a frame without any
    // time is kept too.
    const std::vector<float> times = {0.021f, 0.0271f, 0.0f, 1.0f / 60.0f, 0.3333f, 0.019f};
    {
        InputRecorder recorder(engine);
        for (std::size_t i = 0; i < times.size(); ++i) {
            if (i == 1)
                input.Push({PointerEventKind::Press, {20, 40}});
            // The engine is stepped directly because each frame needs its own length.
            engine.Step(times[i]);
        }
        EXPECT_EQ(recorder.FrameTimes(), times);
        std::string error;
        ASSERT_TRUE(recorder.Save(dir.Path() / "run.json", error)) << error;
    }
    InputRecording recording;
    std::string error;
    ASSERT_TRUE(ScriptedInput::Load(dir.Path() / "run.json", recording, error)) << error;
    EXPECT_EQ(recording.frameTimes, times);  // bit for bit: a replay sums the same real time
    ASSERT_EQ(recording.actions.size(), 1u);
    EXPECT_EQ(recording.actions[0].type, PointerActionType::Press);

    const std::string old = R"({"actions": [{"time": 1.5, "type": "press", "x": 0.25, "y": 0.5}]})";
    // `recording` still holds six frame times from the load above, so the empty list shows that
    // Parse replaces old contents.
    ASSERT_TRUE(ScriptedInput::Parse(old, "old.json", recording, error)) << error;
    EXPECT_TRUE(recording.frameTimes.empty());
    ASSERT_EQ(recording.actions.size(), 1u);
    EXPECT_DOUBLE_EQ(recording.actions[0].time, 1.5);
    ASSERT_TRUE(
        ScriptedInput::Parse(R"({"actions": [], "frameTimes": [3600]})", "edge.json", recording, error))
        << error;
    // The upper limit itself is accepted; 3600.001 is refused in the parse test.
    EXPECT_EQ(recording.frameTimes, std::vector<float>{3600.0f});
}

// Files that never end or never open are refused at once instead of filling memory or blocking.
TEST(ScriptedInputLoadTest, OnlyRegularScriptsOfBoundedSizeAreRead) {
    TempDir dir;
    const std::filesystem::path fifo = dir.Path() / "fifo";
    // Opening a FIFO for reading normally waits for a writer, and none comes here.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const std::filesystem::path big = dir.Path() / "big.json";
    {
        // One byte over the limit, the smallest file that is too large.
        std::ofstream out(big, std::ios::binary);
        out << std::string(ScriptedInput::kMaxScriptBytes + 1, ' ');
    }
    struct Case {
        std::filesystem::path file;
        std::string error;
    } cases[] = {
        {"/dev/zero", "/dev/zero: cannot be read (cannot read /dev/zero: it is not a regular file)"},
        {fifo,
         fifo.string() + ": cannot be read (cannot read " + fifo.string() + ": it is not a regular file)"},
        {big, big.string() + ": cannot be read (cannot read " + big.string() + ": larger than 16 MiB)"},
    };
    for (const Case& c : cases) {
        std::vector<PointerAction> actions;
        std::string error;
        EXPECT_FALSE(ScriptedInput::Load(c.file, actions, error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(ScreenTest, SafeAreaIsTheWholeScreenUnlessSetAndStaysInsideIt) {
    Screen::SetSize(1080, 1920);
    Screen::ClearSafeArea();
    EXPECT_EQ(Screen::SafeArea(), (ScreenRect{0, 0, 1080, 1920}));
    // The area would end at 100 + 1900 = 2000, below the screen's 1920, so its height is cut to
    // 1920 - 100 = 1820.
    Screen::SetSafeArea({0, 100, 1080, 1900});
    EXPECT_EQ(Screen::SafeArea(), (ScreenRect{0, 100, 1080, 1820}));
    Screen::ClearSafeArea();
}

}  // namespace
}  // namespace daub::testing
