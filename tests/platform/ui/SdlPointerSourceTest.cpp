/*
 * Checks that mouse, finger and window events from SDL become one pointer with its origin at the
 * bottom left. Mouse and Finger push made-up events onto SDL's queue; Frame drains the queue into
 * the pointer source, steps the engine and notes the pointer's state as a short string. Comparing
 * the list of strings shows the exact frame in which the pointer went down, was held or came up.
 * SDL is started once for the suite, so its queue is shared by the tests and emptied before each
 * one.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "UiTestSupport.h"
#include "platform/input/Input.h"
#include "platform/input/SdlPointerSource.h"

namespace daub::testing {
namespace {

// Synthetic SDL events through SDL's own queue (dummy video driver, no window) into the input system.
class SdlPointerSourceTest : public UiTest {
protected:
    // The video driver and the hints have to be set before SDL_Init, which picks the driver. The
    // dummy driver lets the suite run without a display.
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        SdlPointerSource::ConfigureHints();
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_Quit(); }

    void SetUp() override {
        UiTest::SetUp();
        // Throws away events left by SDL's start or an earlier test, which would otherwise reach
        // the source in the first frame.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        input.SetSource(&source);
    }

    // Coordinates are window points with y growing downwards. `which` tells a real mouse from
    // SDL_TOUCH_MOUSEID, the id SDL gives to mouse events made from touches.
    static void Mouse(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union, so only the member that belongs to the type may be filled in.
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = button;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = x;
            e.button.y = y;
        }
        // A fatal assertion leaves only this helper, not the test that called it.
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // SDL gives finger positions as fractions of the window, 0 to 1, from the top-left corner.
    static void Finger(Uint32 type, float x, float y, SDL_FingerID finger = 1, SDL_TouchID touch = 7) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = touch;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // Drains SDL's queue into the source, then runs a frame.
    void Frame() {
        SDL_Event e;
        // The queue is emptied before the step, so events pushed since the last frame count in
        // this one.
        while (SDL_PollEvent(&e))
            source.HandleEvent(e);
        Step();
        // Three places for down, held and up, with a dash when unset: "DH-" is the frame of the
        // press and "--U" that of the release.
        frames.push_back(std::string(Input::PointerDown() ? "D" : "-") + (Input::PointerHeld() ? "H" : "-") +
                         (Input::PointerUp() ? "U" : "-"));
    }

    SdlPointerSource source;
    // One entry per call of Frame, in order.
    std::vector<std::string> frames;
};

TEST_F(SdlPointerSourceTest, HintsSwitchOffBothSyntheticDirections) {
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_TOUCH_MOUSE_EVENTS), "0");
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_MOUSE_TOUCH_EVENTS), "0");
}

TEST_F(SdlPointerSourceTest, LeftButtonIsThePointerWithTheOriginAtTheBottomLeft) {
    // On a screen 960 pixels high, a window y of 60 becomes 960 - 60 = 900.
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 60);
    Frame();
    EXPECT_EQ(Input::PointerPosition(), Vector2(100, 900));
    Mouse(SDL_MOUSEMOTION, 120, 80);
    // Its position is (0, 0), so a source that took notice of it would also move the pointer away
    // from (120, 880).
    Mouse(SDL_MOUSEBUTTONDOWN, 0, 0, 0, SDL_BUTTON_RIGHT);  // other buttons do nothing
    Frame();
    EXPECT_EQ(Input::PointerPosition(), Vector2(120, 880));
    Mouse(SDL_MOUSEBUTTONUP, 130, 90);
    Frame();
    // An extra frame without events shows that the up flag lasts for one frame, while the position
    // stays where the release left it.
    Frame();
    EXPECT_EQ(frames, (std::vector<std::string>{"DH-", "-H-", "--U", "---"}));
    EXPECT_EQ(Input::PointerPosition(), Vector2(130, 870));
}

TEST_F(SdlPointerSourceTest, WindowCoordinatesAreScaledToScreenPixels) {
    source.SetWindowSize(270, 480);  // a high-density display: two pixels a window point
    // Doubling gives (200, 120) in pixels from the top, and turning y over gives 960 - 120 = 840.
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 60);
    Frame();
    EXPECT_EQ(Input::PointerPosition(), Vector2(200, 840));
}

TEST_F(SdlPointerSourceTest, TouchWithItsMouseEchoIsOneTapOnTheButton) {
    Canvas& canvas = MakeCanvas();
    Image& button = Box("Button", canvas.GetTransform(), {0, 480}, {200, 100});  // pixels 220..320, 695..745
    button.GetGameObject().AddComponent<PointerRecorder>(journal, "button");
    Step();
    journal.Clear();
    // A finger at (270, 720) pixels, and what SDL would add if the hints were not honoured.
    Finger(SDL_FINGERDOWN, 0.5f, 0.25f);
    // The echo names the same spot as the finger: 0.25 of 960 is 240 from the top. If it were
    // counted, the button would hear a second press.
    Mouse(SDL_MOUSEBUTTONDOWN, 270, 240, SDL_TOUCH_MOUSEID);
    Frame();
    EXPECT_EQ(Input::PointerPosition(), Vector2(270, 720));
    Finger(SDL_FINGERUP, 0.5f, 0.25f);
    Mouse(SDL_MOUSEBUTTONUP, 270, 240, SDL_TOUCH_MOUSEID);
    Frame();
    // A press that begins on a button is the button's alone: the game's pointer never sees it.
    EXPECT_EQ(frames, (std::vector<std::string>{"---", "---"}));
    EXPECT_EQ(journal.Entries(), (std::vector<std::string>{"button:down", "button:up", "button:click"}));
    // The same finger off the button is one tap of the game's pointer.
    Finger(SDL_FINGERDOWN, 0.5f, 0.75f);
    // The finger is now at 960 - 720 = 240 pixels from the bottom, well below the button.
    Mouse(SDL_MOUSEBUTTONDOWN, 270, 720, SDL_TOUCH_MOUSEID);
    Frame();
    Finger(SDL_FINGERUP, 0.5f, 0.75f);
    Mouse(SDL_MOUSEBUTTONUP, 270, 720, SDL_TOUCH_MOUSEID);
    Frame();
    EXPECT_EQ(frames, (std::vector<std::string>{"---", "---", "DH-", "--U"}));
}

TEST_F(SdlPointerSourceTest, OnlyTheFirstFingerCountsUntilItLifts) {
    // The last argument is the finger's id. Finger 1 owns the pointer from here on, so the moves
    // and the lift of finger 2 must change nothing.
    Finger(SDL_FINGERDOWN, 0.1f, 0.1f, 1);
    Frame();
    Finger(SDL_FINGERDOWN, 0.9f, 0.9f, 2);
    Mouse(SDL_MOUSEBUTTONDOWN, 5, 5);  // a real mouse too: ignored while the finger is down
    Finger(SDL_FINGERMOTION, 0.8f, 0.8f, 2);
    Finger(SDL_FINGERMOTION, 0.2f, 0.5f, 1);
    Frame();
    // Finger 1's own move decides: 0.2 * 540 = 108 and 960 - 0.5 * 960 = 480.
    EXPECT_EQ(Input::PointerPosition(), Vector2(108, 480));
    Finger(SDL_FINGERUP, 0.9f, 0.9f, 2);
    Frame();
    Finger(SDL_FINGERUP, 0.2f, 0.5f, 1);
    Frame();
    EXPECT_EQ(frames, (std::vector<std::string>{"DH-", "-H-", "-H-", "--U"}));
}

TEST_F(SdlPointerSourceTest, LosingFocusReleasesAHeldPointer) {
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    Frame();
    // No button-up event follows, so the loss of focus alone has to end the press; otherwise the
    // pointer would stay held.
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    Frame();
    EXPECT_EQ(frames, (std::vector<std::string>{"DH-", "--U"}));
    EXPECT_FALSE(source.IsPressed());
}

}  // namespace
}  // namespace daub::testing
