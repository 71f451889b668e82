/*
 * Checks whether a press reaches the game or stays with the overlay button under it. A probe
 * component samples the pointer each frame and writes the weapon calls it would make to the
 * journal, while the tests script presses, step frames and compare the entries. The same presses
 * also drive the tap handler and the pause menu, so level start and time scale are checked
 * alongside.
 */
#include <gtest/gtest.h>

#include "platform/core/Clock.h"
#include "platform/input/Input.h"
#include "ui/OverlayFixture.h"

namespace daub::testing {
namespace {

// Reads the game's pointer the way the combat controller's firing rule does and writes down the weapon
// calls that rule would make.
class FiringProbe : public Behaviour {
public:
    // The branches exclude each other, so a frame adds at most one entry. AbleToShoot gates only
    // the start; after that, hold and release depend on `firing` alone, and a refused press leaves
    // no later entries.
    void Update() override {
        if (combat->AbleToShoot() && Input::PointerDown()) {
            firing = true;
            journal->Add("Shooting(true)");
        } else if (firing && Input::PointerHeld()) {
            journal->Add("Aiming");
        } else if (firing && Input::PointerUp()) {
            firing = false;
            journal->Add("Shooting(false)");
        }
    }
    // Both pointers are borrowed and used unchecked, so they must be set before the probe's first
    // Update.
    PlayerCombatController* combat = nullptr;
    Journal* journal = nullptr;
    bool firing = false;
};

class PressRoutingTest : public OverlayFixture {
protected:
    void SetUp() override {
        OverlayFixture::SetUp();
        LaunchFromManager(2);
        auto& probe = Create("Probe").AddComponent<FiringProbe>();
        probe.combat = combat;
        probe.journal = &journal;
    }
    // The time scale is global and a test may end paused at 0 or at 0.5, which would carry over
    // into the next test.
    void TearDown() override {
        Time::SetTimeScale(1.0f);
        OverlayFixture::TearDown();
    }
    // Takes frames + 2 steps: press, moves, release. With `by` (60, 90) and 3 frames the moves add
    // (20, 30), (40, 60) and (60, 90).
    void Drag(Vector2 from, Vector2 by, int frames) {
        Press(from);
        Step();
        for (int i = 1; i <= frames; ++i) {
            MoveTo(from + by * (static_cast<float>(i) / frames));
            Step();
        }
        Release(from + by);
        Step();
    }
    TapHandler& Tap() { return *Named("TapArea")->GetComponent<TapHandler>(); }
};

TEST_F(PressRoutingTest, AClickOnAButtonIsNotAGameTap) {
    // A button over the tap area before the level has started: the level stays waiting.
    GameObject& restart = *Named("DefeatMenuButton");
    Named("DefeatMenu")->SetActive(true);
    Named("DefeatMenuPanel")->SetActive(true);
    Step();
    Click(restart);
    EXPECT_FALSE(Tap().GameStarted());
    EXPECT_TRUE(journal.Entries().empty());
    Click(*Named("TapArea"));
    EXPECT_TRUE(Tap().GameStarted());
}

TEST_F(PressRoutingTest, HoldingOnTheTapAreaFiresAndThePauseButtonDoesNot) {
    Click(*Named("TapArea"));  // starts the level; that press reaches the game too
    journal.Clear();
    combat->SetTargets(std::make_shared<TargetList>());
    Drag(Vector2(200.0f, 300.0f), Vector2(60.0f, 90.0f), 3);
    // One entry per step of the drag: press, three moves, release.
    EXPECT_EQ(journal.Entries(),
              (std::vector<std::string>{"Shooting(true)", "Aiming", "Aiming", "Aiming", "Shooting(false)"}));

    journal.Clear();
    GameObject& pauseButton = *Named("PauseButton");
    ASSERT_TRUE(pauseButton.ActiveInHierarchy());
    // Held, dragged over the tap area and back: the whole press stays with the button.
    const Vector2 at = CentreOf(pauseButton);
    Press(at);
    Step();
    // The last point is back on the button, so the release there still counts as its click and
    // pauses.
    for (const Vector2 p : {at - Vector2(100.0f, 150.0f), at - Vector2(200.0f, 300.0f), at}) {
        MoveTo(p);
        Step();
    }
    Release(at);
    Step();
    EXPECT_TRUE(journal.Entries().empty());
    EXPECT_TRUE(pause->Paused());
    EXPECT_EQ(Time::TimeScale(), 0.0f);
}

TEST_F(PressRoutingTest, APressAndReleaseOnAButtonWithinOneFrameStaysWithTheButton) {
    Click(*Named("TapArea"));
    journal.Clear();
    const Vector2 at = CentreOf(*Named("PauseButton"));
    Press(at);
    Release(at);
    Step(2);
    EXPECT_TRUE(journal.Entries().empty());
    EXPECT_TRUE(pause->Paused());
}

TEST_F(PressRoutingTest, ThePausePanelResumesAndARestartFromItRunsTheClockAgain) {
    Click(*Named("TapArea"));
    // A scale other than 1 shows that Resume restores the earlier value instead of setting normal
    // speed.
    Time::SetTimeScale(0.5f);
    Click(*Named("PauseButton"));
    ASSERT_TRUE(pause->Paused());
    EXPECT_TRUE(pausePanel->GetGameObject().ActiveInHierarchy());
    EXPECT_EQ(SetTriggers(*pausePanel), "Appear");
    ClearTriggers(*pausePanel);
    pause->Resume();
    EXPECT_EQ(Time::TimeScale(), 0.5f);
    EXPECT_EQ(SetTriggers(*pausePanel), "Disappear");

    pause->Pause();
    FindObjectOfType<ButtonsActions>()->RestartLevel();
    Step(2);
    // The restart rebuilds the level, so the fixture's pointers are looked up again before `pause`
    // is read.
    Find();
    EXPECT_FALSE(pause->Paused());
    EXPECT_EQ(Time::TimeScale(), 0.5f);
}

}  // namespace
}  // namespace daub::testing
