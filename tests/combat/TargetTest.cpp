/*
 * Checks how targets share a group list, what death does to a plain target and to the player, and
 * how the player answers the hub's victory signal. Components are put on fresh objects through the
 * engine fixture, and Step runs frames between set-up and the action under test. The player cases
 * also point the settings at a temporary folder, because a victory writes the next level there.
 */
#include <gtest/gtest.h>

#include "combat/Enemy.h"
#include "combat/Player.h"
#include "combat/Target.h"
#include "game_flow/EventsManager.h"
#include "game_flow/LevelManager.h"
#include "platform/io/Settings.h"
#include "testing/EngineTest.h"
#include "testing/TempDir.h"

namespace daub::testing {
namespace {

using TargetTest = EngineTest;

TEST_F(TargetTest, TargetOutsideAnyWaypointHasItsOwnEmptyGroup) {
    auto& a = Create("a").AddComponent<Target>();
    auto& b = Create("b").AddComponent<Target>();
    ASSERT_NE(a.TargetsGroup(), nullptr);
    EXPECT_TRUE(a.TargetsGroup()->empty());
    // Both lists are empty, so only the pointers tell them apart; one default list shared by all
    // targets would pass the check above and fail here.
    EXPECT_NE(a.TargetsGroup(), b.TargetsGroup());
}

TEST_F(TargetTest, SetGroupListSharesTheListItself) {
    auto& a = Create("a").AddComponent<Target>();
    auto& b = Create("b").AddComponent<Target>();
    auto group = std::make_shared<TargetList>(TargetList{&a, &b});
    a.SetGroupList(group);
    b.SetGroupList(group);
    // Changed after it was handed over: b sees one entry instead of two only if it holds this very
    // list and not a copy.
    group->pop_back();
    EXPECT_EQ(a.TargetsGroup(), group);
    EXPECT_EQ(b.TargetsGroup()->size(), 1u);
}

TEST_F(TargetTest, DieOnAPlainTargetOnlyMarksItDead) {
    auto& target = Create("t").AddComponent<Target>();
    auto group = std::make_shared<TargetList>(TargetList{&target});
    target.SetGroupList(group);
    Step();
    target.Die();
    EXPECT_TRUE(target.IsDead());
    EXPECT_TRUE(target.GetGameObject().ActiveSelf());
    EXPECT_EQ(group->size(), 1u);  // only enemies leave their group
}

TEST_F(TargetTest, CopyOfAGroupedTargetDoesNotJoinTheGroup) {
    auto& original = Create("enemy").AddComponent<Enemy>();
    auto group = std::make_shared<TargetList>(TargetList{&original});
    original.SetGroupList(group);
    Enemy& copy = Instantiate(original);
    EXPECT_NE(copy.TargetsGroup(), group);
    // A private copy of the list would pass the pointer check but still name the original, so the
    // list has to be empty too.
    EXPECT_TRUE(copy.TargetsGroup()->empty());
}

class PlayerTest : public EngineTest {
protected:
    // gtest builds a new fixture object for each test, so each one gets its own TempDir before its
    // body runs.
    void SetUp() override { Settings::SetFolder(data.Path()); }
    TempDir data;
};

TEST_F(PlayerTest, DieRaisesDefeatEveryTimeAndLeavesThePlayerAlive) {
    auto& hub = Create("hub").AddComponent<EventsManager>();
    auto& player = Create("player").AddComponent<Player>();
    int defeats = 0;
    hub.OnDefeat.Subscribe([&] { ++defeats; });
    player.Die();
    // A second call shows that the first left no state that suppresses the event: the count
    // reaches 2, not 1.
    player.Die();
    EXPECT_EQ(defeats, 2);
    EXPECT_FALSE(player.IsDead());
}

TEST_F(PlayerTest, VictoryWithoutALevelManagerSavesNothing) {
    auto& hub = Create("hub").AddComponent<EventsManager>();
    Create("player").AddComponent<Player>();
    Step();
    hub.EnableVictory();
    // Has tells a missing key from a stored default value, which GetInt alone could not.
    EXPECT_FALSE(Settings::Has("CurrentLevel"));
}

TEST_F(PlayerTest, VictoryStoresTheNextLevelAndADestroyedPlayerNoLonger) {
    // Index 0 holds just the level manager, index 1 the hub and the player. The test loads 0 and
    // expects 1 to be active a few steps later, so the manager's scene has to move on by itself.
    engine.Scenes().SetBuildList({{"Manager",
                                   [](Scene& scene, std::string&) {
                                       scene.CreateGameObject("LevelManager").AddComponent<LevelManager>();
                                       return true;
                                   }},
                                  {"Level1", [](Scene& scene, std::string&) {
                                       scene.CreateGameObject("hub").AddComponent<EventsManager>();
                                       scene.CreateGameObject("player").AddComponent<Player>();
                                       return true;
                                   }}});
    engine.Scenes().LoadNow(0);
    Step(3);
    // The expected value is counted from this index: level 1 is won, so 2 is stored.
    ASSERT_EQ(SceneManager::GetActiveScene().BuildIndex(), 1);
    EventsManager::Instance()->EnableVictory();
    EXPECT_EQ(Settings::GetInt("CurrentLevel"), 2);

    Destroy(*Named("player"));
    Step();
    EventsManager::Instance()->EnableVictory();
    EXPECT_EQ(Settings::GetInt("CurrentLevel"), 2);
}

}  // namespace
}  // namespace daub::testing
