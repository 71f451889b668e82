/*
 * Plays out level progress across scene loads, with the stored level kept in a settings folder of
 * the test's own. Build makes scene 0 hold the LevelManager and scenes 1 to n hold one
 * ButtonsActions each, so level k is scene k while k is at most n. Launch loads scene 0 and lets
 * the manager move on; SaveProgress then stands for a victory, and the buttons ask for the next
 * load. The tests compare three things that can differ: the active scene, the manager's current
 * level and the stored number.
 */
#include <gtest/gtest.h>

#include <climits>

#include "game_flow/ButtonsActions.h"
#include "game_flow/LevelManager.h"
#include "platform/io/Settings.h"
#include "platform/math/Random.h"
#include "testing/EngineTest.h"
#include "testing/TempDir.h"

namespace daub::testing {
namespace {

constexpr const char* kKey = "CurrentLevel";

class LevelManagerTest : public EngineTest {
protected:
    void SetUp() override { Settings::SetFolder(data.Path()); }

    // A build of the manager scene and `levels` level scenes; each level holds ButtonsActions.
    void Build(int levels, int launchMode = 0) { BuildOn(engine, levels, launchMode); }
    // Static and given its engine, so that tests looping over cases can build a fresh local engine
    // for each.
    static void BuildOn(Engine& target, int levels, int launchMode = 0) {
        std::vector<SceneEntry> list;
        list.push_back(
            {"Manager", [launchMode](Scene& scene, std::string&) {
                 // 0 plays the stored level, a positive number plays that level as a test launch,
                 // and -1 resets to level 1.
                 scene.CreateGameObject("LevelManager").AddComponent<LevelManager>()._loadSpecificLevel =
                     launchMode;
                 return true;
             }});
        for (int i = 1; i <= levels; ++i)
            list.push_back({"Level" + std::to_string(i), [](Scene& scene, std::string&) {
                                scene.CreateGameObject("Buttons").AddComponent<ButtonsActions>();
                                return true;
                            }});
        target.Scenes().SetBuildList(std::move(list));
    }
    void Launch() {
        engine.Scenes().LoadNow(0);
        Step(2);  // the manager's Start asks for the level; it loads at the frame's end
    }
    int ActiveIndex() { return SceneManager::GetActiveScene().BuildIndex(); }
    ButtonsActions& Buttons() { return *FindObjectOfType<ButtonsActions>(); }
    // The button only requests the load; the step carries it out. Buttons() searches anew each
    // time because a load replaces the scene's objects.
    void NextLevel() {
        Buttons().NextLevel();
        Step();
    }

    TempDir data;
};

TEST_F(LevelManagerTest, FreshInstallationPlaysLevelOneAndVictoryAdvancesTheStoredLevel) {
    Build(3);
    Launch();
    EXPECT_EQ(ActiveIndex(), 1);
    ASSERT_NE(LevelManager::Instance(), nullptr);
    EXPECT_EQ(LevelManager::Instance()->CurrentLevel(), 1);
    LevelManager::Instance()->SaveProgress();
    EXPECT_EQ(Settings::GetInt(kKey), 2);  // stored at victory, before any button
    NextLevel();
    EXPECT_EQ(ActiveIndex(), 2);
    EXPECT_NE(LevelManager::Instance(), nullptr);  // survived both loads
}

TEST_F(LevelManagerTest, StoredLevelIsLoadedAndNumbersPastTheLastSceneMapBySeed) {
    // A build of 11 scenes: levels 1..10 are scenes 1..10, level 11 is drawn with seed 1.
    struct Case {
        int stored;
        int expected;  // -1: drawn with seed stored - 11 + 1
    };
    // The seeds for 11, 12 and 500 are 1, 2 and 490.
    for (Case c : {Case{1, 1}, Case{10, 10}, Case{11, -1}, Case{12, -1}, Case{500, -1}}) {
        SCOPED_TRACE("stored level " + std::to_string(c.stored));
        Engine local;
        BuildOn(local, 10);
        Settings::SetInt(kKey, c.stored);
        Random::InitState(999);
        Random::Range(0, 100);  // draws made before must not matter
        local.Scenes().LoadNow(0);
        local.RunFrames(2, kFrame);
        int expected = c.expected;
        if (expected < 0) {
            // Repeats the draw with the seed the manager must use; the upper bound 11 is the scene
            // count and is itself excluded, leaving scenes 1 to 10.
            Random::InitState(c.stored - 11 + 1);
            expected = Random::Range(1, 11);
        }
        EXPECT_EQ(SceneManager::GetActiveScene().BuildIndex(), expected);
        EXPECT_GE(SceneManager::GetActiveScene().BuildIndex(), 1);
    }
}

TEST_F(LevelManagerTest, TheSameNumberPastTheEndAlwaysGivesTheSameScene) {
    Build(4);
    // With 5 scenes, level 9 is past the last one and is drawn with seed 9 - 5 + 1 = 5.
    Settings::SetInt(kKey, 9);
    Launch();
    const int first = ActiveIndex();
    for (int i = 0; i < 3; ++i) {
        // Moves the generator on, so a load that drew from its current state would tend to pick
        // another scene.
        Random::Range(0, 1000);
        Buttons().NextLevel();  // CurrentLevel unchanged: reloads level 9
        Step();
        EXPECT_EQ(ActiveIndex(), first);
    }
}

TEST_F(LevelManagerTest, TestLaunchPlaysItsLevelAndNeverTouchesTheStoredSetting) {
    Build(10, 5);
    Settings::SetInt(kKey, 2);
    Launch();
    EXPECT_EQ(ActiveIndex(), 5);
    // In a test launch a victory moves only the number in memory, here from 5 to 6; the setting
    // stays at 2.
    LevelManager::Instance()->SaveProgress();
    NextLevel();
    EXPECT_EQ(ActiveIndex(), 6);
    EXPECT_EQ(LevelManager::Instance()->CurrentLevel(), 6);
    EXPECT_EQ(Settings::GetInt(kKey), 2);
    LevelManager::Instance()->SetProgress(3);
    EXPECT_EQ(LevelManager::Instance()->CurrentLevel(), 3);
    EXPECT_EQ(Settings::GetInt(kKey), 2);
}

TEST_F(LevelManagerTest, ResetModeAlwaysPlaysLevelOne) {
    Build(3, -1);
    Settings::SetInt(kKey, 3);
    Launch();
    EXPECT_EQ(ActiveIndex(), 1);
    // Even a victory does not lead on to level 2 in this mode, and the old 3 in the settings ends
    // up as 1.
    LevelManager::Instance()->SaveProgress();
    NextLevel();
    EXPECT_EQ(ActiveIndex(), 1);
    EXPECT_EQ(Settings::GetInt(kKey), 1);
}

TEST_F(LevelManagerTest, RestartAfterVictoryReloadsTheWonSceneWhileTheLevelNamesTheNext) {
    Build(3);
    Launch();
    LevelManager::Instance()->SaveProgress();
    // Restart goes by the active scene, not by the level number, which the victory has already
    // moved to 2.
    Buttons().RestartLevel();
    Step();
    EXPECT_EQ(ActiveIndex(), 1);
    EXPECT_EQ(LevelManager::Instance()->CurrentLevel(), 2);
}

TEST_F(LevelManagerTest, LevelSceneStartedOnItsOwnRefusesTheNextLevelButRestarts) {
    Build(3);
    engine.Scenes().LoadNow(2);
    Step();
    EXPECT_EQ(LevelManager::Instance(), nullptr);
    Buttons().NextLevel();
    Step();
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "Игра запущена не со сцены-менеджера, переход по уровням невозможен."));
    EXPECT_EQ(ActiveIndex(), 2);
    Buttons().RestartLevel();
    Step();
    EXPECT_EQ(ActiveIndex(), 2);
    EXPECT_FALSE(Settings::Has(kKey));
}

TEST_F(LevelManagerTest, StoredLevelBelowOneIsTreatedAsOneWithAWarning) {
    for (int stored : {0, -7}) {
        SCOPED_TRACE(stored);
        Engine local;
        BuildOn(local, 3);
        Settings::SetInt(kKey, stored);
        local.Scenes().LoadNow(0);
        local.RunFrames(3, kFrame);
        EXPECT_EQ(SceneManager::GetActiveScene().BuildIndex(), 1);
        EXPECT_EQ(LevelManager::Instance()->CurrentLevel(), 1);
        // Progress counts on from the corrected 1, so 0 and -7 both lead to 2.
        LevelManager::Instance()->SaveProgress();
        EXPECT_EQ(Settings::GetInt(kKey), 2);
    }
    // One warning per case, although each case runs three frames; both local engines report to the
    // fixture's log.
    EXPECT_EQ(log.Count(LogLevel::Warning, "меньше 1"), 2);
}

TEST_F(LevelManagerTest, BuildWithoutLevelScenesLoadsNothingAndSaysSo) {
    Build(0);
    Launch();
    EXPECT_EQ(ActiveIndex(), 0);
    EXPECT_EQ(log.Count(LogLevel::Error, "нет ни одной сцены уровня"), 1);
}

TEST_F(LevelManagerTest, ProgressSaturatesAtTheLargestLevelNumber) {
    Build(3);
    // One more than this would overflow int, so a victory must leave the number as it is.
    Settings::SetInt(kKey, INT_MAX);
    Launch();
    LevelManager::Instance()->SaveProgress();
    EXPECT_EQ(Settings::GetInt(kKey), INT_MAX);
}

TEST_F(LevelManagerTest, SetProgressChoosesTheNextLevel) {
    Build(4);
    Launch();
    LevelManager::Instance()->SaveProgress();  // won level 1: level 2 is stored ...
    LevelManager::Instance()->SetProgress(4);  // ... and replaced
    EXPECT_EQ(Settings::GetInt(kKey), 4);
    NextLevel();
    EXPECT_EQ(ActiveIndex(), 4);
    LevelManager::Instance()->SetProgress(0);  // below 1 names no level scene
    EXPECT_EQ(Settings::GetInt(kKey), 1);
}

}  // namespace
}  // namespace daub::testing
