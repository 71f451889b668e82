/*
 * Checks which widget hears a press, a release and a click. Tests queue pointer input with Press,
 * MoveTo and Release in screen pixels, and nothing is delivered until Step runs a frame. Recorders
 * on the widgets write "name:event" entries into one shared journal, so a single comparison covers
 * the receivers, the order and the absence of extra events. A recorder also logs its start, so
 * tests that add one usually step and clear the journal before they press.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace daub::testing {
namespace {

using Entries = std::vector<std::string>;

// On a 540 x 960 screen the canvas is 1080 x 1920 units at half a pixel each: the button's 200 x 100
// units at the centre cover pixels x 220..320, y 455..505.
class PointerDispatchTest : public UiTest {
protected:
    // The step lets the recorder start and the canvas lay itself out. Clearing afterwards removes
    // the start entry, so a test's journal begins with its own first press.
    void SetUp() override {
        UiTest::SetUp();
        canvas = &MakeCanvas();
        button = &Box("Button", canvas->GetTransform(), {0, 0}, {200, 100});
        recorder = &button->GetGameObject().AddComponent<PointerRecorder>(journal, "button");
        Step();
        journal.Clear();
    }
    Canvas* canvas = nullptr;
    Image* button = nullptr;
    PointerRecorder* recorder = nullptr;
};

// One gesture: where the pointer goes down, moves to and comes up, in screen pixels, and the
// journal it must leave.
struct GestureCase {
    const char* name;
    Vector2 press, move, release;
    Entries expected;
};
// GoogleTest finds this overload by argument lookup and prints the case name in failure messages
// instead of the bytes of the struct.
void PrintTo(const GestureCase& c, std::ostream* os) {
    *os << c.name;
}

class GestureTest : public PointerDispatchTest, public ::testing::WithParamInterface<GestureCase> {};

// Each phase gets a frame of its own, so the pressed widget has to be remembered between frames.
// It must be forgotten after the release whether or not a click came of it.
TEST_P(GestureTest, DeliversDownUpAndClickByWhereThePointerWent) {
    const GestureCase& c = GetParam();
    Press(c.press);
    Step();
    MoveTo(c.move);
    Step();
    Release(c.release);
    Step();
    EXPECT_EQ(journal.Entries(), c.expected);
    EXPECT_EQ(engine.Service<UiSystem>().Pointer().PressedObject(), nullptr);
}

// A click depends on where the press and the release land, not on the path between them:
// DraggedOutAndBack leaves the button and still clicks because (310, 500) lies within 220..320 and
// 455..505. Releasing on the button after pressing elsewhere gives nothing. JustOutsideTheEdge
// uses x = 219, one pixel left of the edge at 220.
INSTANTIATE_TEST_SUITE_P(
    Gestures, GestureTest,
    ::testing::Values(
        GestureCase{"PressAndReleaseOnTheButton",
                    {270, 480},
                    {275, 482},
                    {300, 500},
                    {"button:down", "button:up", "button:click"}},
        GestureCase{"ReleasedOutside", {270, 480}, {100, 100}, {100, 100}, {"button:down", "button:up"}},
        GestureCase{"DraggedOutAndBack",
                    {230, 460},
                    {10, 10},
                    {310, 500},
                    {"button:down", "button:up", "button:click"}},
        GestureCase{"PressOnAnEmptySpot", {100, 100}, {270, 480}, {270, 480}, {}},
        GestureCase{"JustOutsideTheEdge", {219, 480}, {219, 480}, {219, 480}, {}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PointerDispatchTest, UpGoesToThePressedWidgetAndNotToTheOneUnderTheRelease) {
    Image& other = Box("Other", canvas->GetTransform(), {0, 400}, {200, 100});
    other.GetGameObject().AddComponent<PointerRecorder>(journal, "other");
    // Gets the new recorder's start entry out of the way before the gesture.
    Step();
    journal.Clear();
    Press({270, 480});
    Step();
    // The other widget's 400 units above the centre put it at pixels y 655..705.
    Release({270, 680});
    Step();
    // The other widget has a recorder too, so a misdirected up or click would appear here as an
    // "other" entry.
    EXPECT_EQ(journal.Entries(), (Entries{"button:down", "button:up"}));
}

TEST_F(PointerDispatchTest, ASecondPressWhileDownSendsNoSecondDown) {
    Press({270, 480});
    Step();
    // No release came in between, so this second press must neither add a down nor restart the
    // gesture; the one release still completes it.
    Press({280, 490});
    Step();
    Release({280, 490});
    Step();
    EXPECT_EQ(journal.Entries(), (Entries{"button:down", "button:up", "button:click"}));
}

// Both events are queued before the only Step, so a dispatcher that looked just at the pointer's
// state at the end of the frame would miss the tap.
TEST_F(PointerDispatchTest, TapWithinOneFrameGivesAllThreeInThatFrame) {
    Press({270, 480});
    Release({270, 480});
    Step();
    EXPECT_EQ(journal.Entries(), (Entries{"button:down", "button:up", "button:click"}));
    EXPECT_EQ(recorder->lastPosition, Vector2(270, 480));
}

TEST_F(PointerDispatchTest, TopmostWidgetTakesThePressAndBlocksWhatIsBelow) {
    // A later sibling draws over the button; it has no handler of its own but still takes the press.
    Image& cover = Box("Cover", canvas->GetTransform(), {0, 0}, {400, 400});
    Step();
    Press({270, 480});
    Release({270, 480});
    Step();
    // A press climbs from the hit widget to its ancestors, never sideways to a sibling underneath.
    // Neither the cover nor the canvas above it has a recorder, so nothing is logged.
    EXPECT_EQ(journal.Entries(), Entries{});

    cover.SetRaycastTarget(false);  // now presses pass through it
    Press({270, 480});
    Release({270, 480});
    Step();
    EXPECT_EQ(journal.Entries(), (Entries{"button:down", "button:up", "button:click"}));
}

TEST_F(PointerDispatchTest, HigherSortingOrderCanvasIsOnTopWhateverItsAge) {
    Canvas& front = MakeCanvas("Front");
    Image& overlay = Box("Overlay", front.GetTransform(), {0, 0}, {400, 400});
    overlay.GetGameObject().AddComponent<PointerRecorder>(journal, "overlay");
    Step();
    journal.Clear();
    // At -1 the newer canvas lies behind the button's, so the first tap goes to the button; at 1
    // it lies in front and the second tap goes to the overlay.
    front.SetSortingOrder(-1);
    Press({270, 480});
    Release({270, 480});
    Step();
    front.SetSortingOrder(1);
    Press({270, 480});
    Release({270, 480});
    Step();
    EXPECT_EQ(journal.Entries(), (Entries{"button:down", "button:up", "button:click", "overlay:down",
                                          "overlay:up", "overlay:click"}));
}

// The label is what the pointer hits, but it has no recorder, so the event climbs to its parent.
TEST_F(PointerDispatchTest, PressOnAChildWithoutHandlersReachesTheButton) {
    RectTransform& label = RectTransform::Create("Label", &button->GetTransform());
    label.SetSizeDelta({100, 50});
    label.GetGameObject().AddComponent<Text>().SetText("OK");
    Step();
    journal.Clear();
    Press({270, 480});
    Release({270, 480});
    Step();
    EXPECT_EQ(journal.Entries(), (Entries{"button:down", "button:up", "button:click"}));
}

TEST_F(PointerDispatchTest, DisabledHandlerIsPassedOverForTheNextOneUp) {
    // A panel behind the button, and the button's parent: a disabled button lets the press climb to it.
    RectTransform& panel = Widget("Panel", canvas->GetTransform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    panel.GetGameObject().AddComponent<PointerRecorder>(journal, "panel");
    // Reparenting keeps the button's place on the screen, so (270, 480) still hits it. The panel
    // covers the whole canvas.
    button->GetTransform().SetParent(&panel.GetTransform());
    Step();
    journal.Clear();

    // Only the recorder is disabled; the image still takes the hit. That makes the search start at
    // the button and go on up to the panel.
    recorder->SetEnabled(false);
    Press({270, 480});
    Release({270, 480});
    Step();
    // With the button's recorder back on, the nearest handler takes the events and the panel hears
    // none of them.
    recorder->SetEnabled(true);
    Press({270, 480});
    Release({270, 480});
    Step();
    EXPECT_EQ(journal.Entries(),
              (Entries{"panel:down", "panel:up", "panel:click", "button:down", "button:up", "button:click"}));
}

TEST_F(PointerDispatchTest, InactiveOrDisabledWidgetsTakeNoPresses) {
    button->GetGameObject().SetActive(false);
    Press({270, 480});
    Release({270, 480});
    Step();
    button->GetGameObject().SetActive(true);
    // Here the recorder stays enabled and only the image is off: without an enabled graphic there
    // is nothing to hit, so the handler is not reached.
    button->SetEnabled(false);
    Press({270, 480});
    Release({270, 480});
    Step();
    EXPECT_EQ(journal.Entries(), Entries{});
}

TEST_F(PointerDispatchTest, WidgetDestroyedWhilePressedHearsNothingMore) {
    Press({270, 480});
    Step();
    // The fixture's button and recorder pointers must not be used after this. The step before the
    // release lets the destruction complete while the pointer is still down.
    Destroy(button->GetGameObject());
    Step();
    Release({270, 480});
    Step();
    EXPECT_EQ(journal.Entries(), Entries{"button:down"});
}

// No step separates making the widget from pressing it. The start entry is kept in the journal on
// purpose, as its place before the down is what is being tested. At 400 units below the centre the
// widget covers pixels y 255..305.
TEST_F(PointerDispatchTest, HandlerMadeInThePressFrameHasStartedBeforeItHearsThePress) {
    Image& late = Box("Late", canvas->GetTransform(), {0, -400}, {200, 100});
    late.GetGameObject().AddComponent<PointerRecorder>(journal, "late");
    Press({270, 280});
    Release({270, 280});
    Step();
    EXPECT_EQ(journal.Entries(), (Entries{"late:start", "late:down", "late:up", "late:click"}));
}

TEST_F(PointerDispatchTest, RotatedWidgetIsHitWhereItIsDrawn) {
    // Turned a quarter round, the 100 x 50 pixel button stands 50 wide and 100 tall.
    button->GetTransform().SetLocalEulerAngles({0, 0, 90});
    Step();
    // The turned button covers pixels x 245..295, y 430..530. This point is inside it but above
    // the upright button's top edge at 505; the next one, x = 310, would hit the upright button
    // and misses the turned one. One click in total proves both.
    Press({270, 525});
    Release({270, 525});
    Step();
    Press({310, 480});
    Release({310, 480});
    Step();
    EXPECT_EQ(journal.Entries(), (Entries{"button:down", "button:up", "button:click"}));
}

}  // namespace
}  // namespace daub::testing
