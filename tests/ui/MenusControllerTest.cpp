/*
 * Plays a level's course through the overlay: first tap, victory, defeat, and both in a row. It
 * reads which objects are active and which animator triggers were set. The delays are tested from
 * both sides, with one check shortly before the moment and one shortly after. Two of these tests
 * freeze the time scale, so the delays must run on real time.
 */
#include <gtest/gtest.h>

#include "platform/core/Clock.h"
#include "ui/OverlayFixture.h"

namespace daub::testing {
namespace {

class MenusControllerTest : public OverlayFixture {
protected:
    void TearDown() override {
        // The time scale is a static setting that some tests set to 0, so it is put back to 1
        // before the next test runs.
        Time::SetTimeScale(1.0f);
        OverlayFixture::TearDown();
    }
    void StartGame() { Click(*Named("TapArea")); }
    // Asks for activity in the whole hierarchy, so a panel counts as shown only when its menu's
    // holder is active too.
    bool Active(const char* name) { return Named(name)->ActiveInHierarchy(); }
    std::string StateText() { return Named("StateTitle")->GetComponent<Text>()->GetText(); }
};

TEST_F(MenusControllerTest, TheFirstTapShowsThePauseButtonAndSendsTheHintAway) {
    LaunchFromManager(1);
    EXPECT_FALSE(Active("PauseButton"));
    EXPECT_EQ(SetTriggers(*hint), "");
    StartGame();
    EXPECT_TRUE(Active("PauseButton"));
    EXPECT_EQ(SetTriggers(*homeButton), "PauseButtonAppear");
    EXPECT_EQ(SetTriggers(*hint), "Disappear");
}

TEST_F(MenusControllerTest, VictoryWaitsATenthOfARealSecondThenShowsTitleAndMenuWithoutBlackout) {
    LaunchFromManager(1);
    StartGame();
    // Removes PauseButtonAppear from the first tap, so the later checks see only what the end of
    // the level sets.
    ClearTriggers(*homeButton);
    Time::SetTimeScale(0.0f);  // a frozen game still shows its menu
    hub->EnableVictory();
    // 0.08 s is still short of the 0.1 s wait; the next 0.04 s bring the total to 0.12 s and past
    // it.
    RunFor(0.08);
    EXPECT_EQ(SetTriggers(*homeButton), "");
    EXPECT_FALSE(Active("VictoryMenu"));
    RunFor(0.04);
    EXPECT_EQ(SetTriggers(*homeButton), "PauseButtonDisappear");
    EXPECT_FALSE(Active("Blackout"));
    EXPECT_EQ(StateText(), "COMPLETED");
    EXPECT_TRUE(Active("StateTitle"));
    EXPECT_EQ(SetTriggers(*titleAnimator), "SlideDown");
    EXPECT_TRUE(Active("VictoryMenuPanel"));
    EXPECT_EQ(SetTriggers(*victoryPanel), "SlideUp");
    EXPECT_FALSE(Active("DefeatMenu"));
    EXPECT_FALSE(menus->SequenceRunning());
}

TEST_F(MenusControllerTest, DefeatBlacksOutAtOnceAndShowsTitleAndMenuAfterSevenTenths) {
    LaunchFromManager(1);
    StartGame();
    ClearTriggers(*homeButton);
    Time::SetTimeScale(0.0f);
    hub->EnableDefeat();
    // No start wait: the pause button leaves and the blackout comes within the defeat itself.
    EXPECT_EQ(SetTriggers(*homeButton), "PauseButtonDisappear");
    EXPECT_TRUE(Active("Blackout"));
    EXPECT_EQ(SetTriggers(*blackout), "ScreenBlackout");
    // 0.66 s is just under the 0.7 s wait, and 0.06 s more makes 0.72 s.
    RunFor(0.66);
    EXPECT_FALSE(Active("StateTitle"));
    EXPECT_FALSE(Active("DefeatMenu"));
    RunFor(0.06);
    EXPECT_EQ(StateText(), "FAILED");
    EXPECT_EQ(SetTriggers(*titleAnimator), "SlideDown");
    EXPECT_TRUE(Active("DefeatMenuPanel"));
    EXPECT_EQ(SetTriggers(*defeatPanel), "SlideUp");
    EXPECT_FALSE(Active("VictoryMenu"));
}

TEST_F(MenusControllerTest, ADefeatDuringTheVictoryWaitGivesOnlyTheDefeatSequence) {
    LaunchFromManager(1);
    StartGame();
    hub->EnableVictory();
    RunFor(0.04);
    // Comes 0.04 s into the victory's 0.1 s wait. The 1.5 s that follow would be long enough for
    // both sequences, so the missing victory menu shows that the first was dropped.
    hub->EnableDefeat();
    RunFor(1.5);
    EXPECT_FALSE(Active("VictoryMenu"));
    EXPECT_EQ(SetTriggers(*victoryPanel), "");
    EXPECT_EQ(StateText(), "FAILED");
    EXPECT_TRUE(Active("DefeatMenuPanel"));
}

TEST_F(MenusControllerTest, ALaterEndEventShowsTheSecondMenuAsWell) {
    LaunchFromManager(1);
    StartGame();
    hub->EnableVictory();
    // Half a second lets the victory sequence finish, so the defeat has nothing left to cancel.
    // Both menus end up active, while the shared title shows the later result.
    RunFor(0.5);
    hub->EnableDefeat();
    RunFor(1.0);
    EXPECT_TRUE(Active("VictoryMenu"));
    EXPECT_TRUE(Active("DefeatMenu"));
    EXPECT_EQ(StateText(), "FAILED");
}

TEST_F(MenusControllerTest, TheLevelLineNamesTheCurrentLevel) {
    LaunchFromManager(12);
    EXPECT_EQ(Named("LevelLine")->GetComponent<Text>()->GetText(), "LEVEL 12");
}

TEST_F(MenusControllerTest, WithoutALevelManagerTheLevelLineNamesTheSceneIndex) {
    LaunchLevelAlone(2);
    // Confirms that no manager is left over, since its level would otherwise take the place of the
    // scene index.
    ASSERT_EQ(LevelManager::Instance(), nullptr);
    EXPECT_EQ(Named("LevelLine")->GetComponent<Text>()->GetText(), "LEVEL 2");
}

TEST_F(MenusControllerTest, TheLevelTitleTextsComeFromItsFields) {
    LaunchFromManager(3);
    // Replaces the texts after the scene has loaded, so they must be read when a title is shown,
    // not stored earlier. The non-Latin letters also have to pass through unchanged.
    title->_levelName = "УРОВЕНЬ";
    title->_victoryName = "ПОБЕДА";
    title->SetLevelNumber(7);
    title->EnableVictoryTitle();
    EXPECT_EQ(Named("LevelLine")->GetComponent<Text>()->GetText(), "УРОВЕНЬ 7");
    EXPECT_EQ(StateText(), "ПОБЕДА");
    ClearTriggers(*titleAnimator);
    title->DisableTitle();
    EXPECT_EQ(SetTriggers(*titleAnimator), "SlideBack");
}

}  // namespace
}  // namespace daub::testing
