/*
 * Checks when the player's combat controller begins and ends a fight, when it allows shooting, and
 * how the borders follow a fight. SetTargets() begins one on a shared group; an enemy's death,
 * announced by the hub, then makes the controller look for enemies left in that group. Reactions,
 * starts and ends are written to one journal, so comparing its entries checks their order as well
 * as their number.
 */
#include <gtest/gtest.h>

#include <functional>

#include "combat/CombatBorders.h"
#include "combat/Enemy.h"
#include "combat/ICallReaction.h"
#include "combat/Player.h"
#include "combat/PlayerCombatController.h"
#include "game_flow/EventsManager.h"
#include "platform/physics/Rigidbody.h"
#include "testing/EngineTest.h"

namespace daub::testing {
namespace {

// A target that is not an enemy but is called to the player.
class ReactingTarget : public Target, public ICallReaction {
public:
    void CallReaction(Player* target) override {
        journal->Add(Name() + " reacts to " + (target ? target->Name() : "nobody"));
    }
    // Must be set before the first reaction, which writes through it without a check;
    // AddReacting() does so.
    Journal* journal = nullptr;
};

class PlayerCombatControllerTest : public EngineTest {
protected:
    void SetUp() override {
        hub = &Create("hub").AddComponent<EventsManager>();
        GameObject& body = Create("player");
        player = &body.AddComponent<Player>();
        controller = &body.AddComponent<PlayerCombatController>();
        controller->_player = player;
        controller->OnCombatStart.Subscribe([this] { journal.Add("start"); });
        controller->OnCombatEnd.Subscribe([this] { journal.Add("end"); });
        // Starts the controller, so that it already listens to the hub when a test begins.
        Step();
    }
    // The enemy is put in the list and also given the list, so that its death can take it out
    // again.
    Enemy& AddEnemy(const std::string& name) {
        auto& enemy = Create(name).AddComponent<Enemy>();
        group->emplace_back(&enemy);
        enemy.SetGroupList(group);
        return enemy;
    }
    // Unlike an enemy, this target is not given the group, and it stays in the list when the
    // enemies are gone.
    ReactingTarget& AddReacting(const std::string& name) {
        auto& target = Create(name).AddComponent<ReactingTarget>();
        target.journal = &journal;
        group->emplace_back(&target);
        return target;
    }

    EventsManager* hub = nullptr;
    Player* player = nullptr;
    PlayerCombatController* controller = nullptr;
    TargetGroup group = std::make_shared<TargetList>();
    Journal journal;
};

TEST_F(PlayerCombatControllerTest, AFightOfThreeEndsOnceAtTheLastDeath) {
    auto& a = AddEnemy("a");
    auto& b = AddEnemy("b");
    auto& c = AddEnemy("c");
    controller->SetTargets(group);
    EXPECT_TRUE(controller->InCombat());
    EXPECT_EQ(controller->Targets(), group);
    EXPECT_EQ(controller->TargetsCount(), 3);

    a.Die();
    b.Die();
    EXPECT_TRUE(controller->InCombat());
    EXPECT_TRUE(controller->HaveEnemies());
    // The dying enemy leaves the group before its death is announced, so the controller finds the
    // list empty here and ends the fight. After the first two deaths it still found one enemy or
    // more.
    c.Die();
    EXPECT_FALSE(controller->InCombat());
    EXPECT_FALSE(controller->HaveEnemies());
    EXPECT_EQ(journal.Entries(), (std::vector<std::string>{"start", "end"}));
}

TEST_F(PlayerCombatControllerTest, ATargetThatIsNotAnEnemyDoesNotHoldTheFight) {
    auto& enemy = AddEnemy("enemy");
    AddReacting("hostage");
    controller->SetTargets(group);
    enemy.Die();
    // The one entry left is the hostage: the fight depends on the enemies in the group, not on its
    // size.
    EXPECT_EQ(controller->TargetsCount(), 1);
    EXPECT_FALSE(controller->HaveEnemies());
    EXPECT_FALSE(controller->InCombat());
    EXPECT_EQ(journal.Count("end"), 1);
}

TEST_F(PlayerCombatControllerTest, AGroupWithoutEnemiesStartsAFightThatTheNextEnemyDeathEnds) {
    AddReacting("hostage");
    // SetTargets() starts the fight without asking whether the group holds an enemy.
    controller->SetTargets(group);
    EXPECT_EQ(journal.Entries(), (std::vector<std::string>{"hostage reacts to player", "start"}));
    EXPECT_TRUE(controller->InCombat());

    // Any enemy's death checks the group, also one from elsewhere, and also outside a fight.
    auto& stray = Create("stray").AddComponent<Enemy>();
    stray.Die();
    EXPECT_FALSE(controller->InCombat());
    stray.GetGameObject().SetActive(true);
    auto& another = Create("another").AddComponent<Enemy>();
    another.Die();
    // The second end is raised although InCombat() was already false, so listeners to OnCombatEnd
    // must bear being called outside a fight.
    EXPECT_EQ(journal.Count("end"), 2);
}

TEST_F(PlayerCombatControllerTest, SetTargetsCallsEveryReactingTargetInOrderBeforeAnnouncingTheFight) {
    AddReacting("first");
    AddEnemy("enemy");
    AddReacting("second");
    controller->SetTargets(group);
    // The enemy between the two writes nothing to the journal. Both reactions come before "start",
    // so listeners to the start find the targets already called.
    EXPECT_EQ(journal.Entries(),
              (std::vector<std::string>{"first reacts to player", "second reacts to player", "start"}));
}

TEST_F(PlayerCombatControllerTest, GetTargetsListsTheEntriesOfAKindInOrder) {
    auto& a = AddEnemy("a");
    auto& hostage = AddReacting("hostage");
    auto& b = AddEnemy("b");
    controller->SetTargets(group);
    EXPECT_EQ(controller->GetTargets<Enemy>(), (std::vector<Enemy*>{&a, &b}));
    EXPECT_EQ(controller->GetTargets<ReactingTarget>(), (std::vector<ReactingTarget*>{&hostage}));
    // Target is the common base, so asking for it returns all three entries.
    EXPECT_EQ(controller->GetTargets<Target>().size(), 3u);
}

TEST_F(PlayerCombatControllerTest, ShootingIsAllowedFromStartGameUntilVictoryOrDefeat) {
    struct Case {
        const char* name;
        std::function<void(EventsManager&)> end;
    };
    const Case cases[] = {{"victory", [](EventsManager& h) { h.EnableVictory(); }},
                          {"defeat", [](EventsManager& h) { h.EnableDefeat(); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& body = Create(c.name);
        // Each outcome gets a new controller, because the one before has already had its shooting
        // ended.
        auto& fresh = body.AddComponent<PlayerCombatController>();
        // The controller has to be started before StartGame() is raised, or it would miss the
        // event.
        Step();
        EXPECT_FALSE(fresh.AbleToShoot());
        hub->StartGame();
        EXPECT_TRUE(fresh.AbleToShoot());
        c.end(*hub);
        EXPECT_FALSE(fresh.AbleToShoot());
        Destroy(body);
        Step();
    }
}

TEST_F(PlayerCombatControllerTest, ADestroyedControllerNoLongerListensToTheHub) {
    Destroy(controller->GetGameObject());
    Step();
    // The fixture's controller is the only subscriber to these events, so the counts must fall to
    // zero and not merely by one.
    EXPECT_EQ(hub->OnEnemyDie.SubscriberCount(), 0u);
    EXPECT_EQ(hub->OnStartGame.SubscriberCount(), 0u);
    EXPECT_EQ(hub->OnVictory.SubscriberCount(), 0u);
    EXPECT_EQ(hub->OnDefeat.SubscriberCount(), 0u);
}

class CombatBordersTest : public PlayerCombatControllerTest {
protected:
    // Makes two walls in the given state before the borders start, so a test can tell whether
    // starting them changes that state.
    void AddBorders(bool firstState) {
        auto& borders = Create("borders").AddComponent<CombatBorders>();
        borders._playerCombatController = controller;
        for (const char* name : {"left", "right"}) {
            GameObject& wall = Create(name);
            auto& body = wall.AddComponent<Rigidbody>();
            body.SetKinematic(true);
            wall.SetActive(firstState);
            borders._borders.emplace_back(&body);
        }
        Step();
    }
    // The lookup has to find inactive objects too, since a lowered wall is expected to answer
    // false here.
    bool Active(const char* name) { return Named(name)->ActiveSelf(); }
};

TEST_F(CombatBordersTest, BordersStandForTheLengthOfEachFight) {
    AddBorders(true);
    EXPECT_TRUE(Active("left"));  // the scene's first state is kept
    auto& enemy = AddEnemy("enemy");
    controller->SetTargets(group);
    enemy.Die();
    EXPECT_FALSE(Active("left"));
    EXPECT_FALSE(Active("right"));
    // The walls are down now, so this second fight shows that a start raises them; in the first
    // they were already up.
    AddEnemy("next");
    controller->SetTargets(group);
    EXPECT_TRUE(Active("left"));
    EXPECT_TRUE(Active("right"));
}

TEST_F(CombatBordersTest, DefeatTakesTheBordersDownWithoutEndingTheFight) {
    AddBorders(false);
    AddEnemy("enemy");
    controller->SetTargets(group);
    // The enemy is still alive, so the fight goes on for the controller; the walls come down on
    // the defeat alone.
    player->Die();
    EXPECT_FALSE(Active("left"));
    EXPECT_FALSE(Active("right"));
    EXPECT_TRUE(controller->InCombat());
    EXPECT_EQ(journal.Count("end"), 0);
}

TEST_F(CombatBordersTest, DestroyedBordersListenToNothing) {
    AddBorders(false);
    // Only the borders go. The controller stays, so its events can show that a single subscriber
    // is left on each.
    Destroy(*Named("borders"));
    Step();
    EXPECT_EQ(controller->OnCombatStart.SubscriberCount(), 1u);  // the fixture's own
    EXPECT_EQ(controller->OnCombatEnd.SubscriberCount(), 1u);
    EXPECT_EQ(hub->OnDefeat.SubscriberCount(), 1u);  // the controller's
}

}  // namespace
}  // namespace daub::testing
