/*
 * Checks an enemy's own life cycle in a scene with just a hub and a player: finding the player,
 * and what death does to its object, its group and the hub. The members of a group share one list,
 * so a death shows up in it for all holders.
 */
#include <gtest/gtest.h>

#include "combat/Enemy.h"
#include "combat/Player.h"
#include "game_flow/EventsManager.h"
#include "testing/EngineTest.h"

namespace daub::testing {
namespace {

class EnemyTest : public EngineTest {
protected:
    void SetUp() override {
        hub = &Create("hub").AddComponent<EventsManager>();
        player = &Create("player").AddComponent<Player>();
    }
    // Enemies sharing one group list, as a waypoint makes them.
    std::vector<Enemy*> Group(int count) {
        std::vector<Enemy*> enemies;
        for (int i = 0; i < count; ++i) {
            enemies.push_back(&Create("enemy" + std::to_string(i)).AddComponent<Enemy>());
            group->emplace_back(enemies.back());
        }
        // The shared pointer is handed out, not a copy of the list, so the test sees removals
        // through `group`.
        for (Enemy* e : enemies)
            e->SetGroupList(group);
        return enemies;
    }

    EventsManager* hub = nullptr;
    Player* player = nullptr;
    TargetGroup group = std::make_shared<TargetList>();
};

TEST_F(EnemyTest, InitFindsTheScenesPlayer) {
    auto enemies = Group(1);
    EXPECT_EQ(enemies[0]->GetPlayer(), nullptr);
    Step();
    EXPECT_EQ(enemies[0]->GetPlayer(), player);
}

TEST_F(EnemyTest, DeathDeactivatesLeavesTheGroupAndThenRaisesEnemyDieOnce) {
    auto enemies = Group(3);
    auto& child = Create("hand", &enemies[1]->GetTransform());
    Step();
    std::vector<std::size_t> groupSizeAtRaise;
    // Three enemies less the dead one make 2, which shows that the removal comes before the event;
    // the single entry shows that it is raised once.
    hub->OnEnemyDie.Subscribe([&] { groupSizeAtRaise.push_back(group->size()); });

    enemies[1]->Die();

    EXPECT_TRUE(enemies[1]->IsDead());
    EXPECT_FALSE(enemies[1]->GetGameObject().ActiveSelf());
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_EQ(*group, (TargetList{enemies[0], enemies[2]}));
    EXPECT_EQ(groupSizeAtRaise, (std::vector<std::size_t>{2}));
}

TEST_F(EnemyTest, DeathWithoutAHubStillLeavesTheGroup) {
    auto enemies = Group(2);
    Destroy(hub->GetGameObject());
    // Lets the destruction take effect, so the hub is gone when the enemy dies.
    Step();
    enemies[0]->Die();
    EXPECT_EQ(*group, (TargetList{enemies[1]}));
}

}  // namespace
}  // namespace daub::testing
