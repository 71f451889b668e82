/*
 * Plays fights and defeats in the overlay scene and reads the triggers set on the hint's animator.
 * Triggers stay set until cleared, so the tests clear them between phases to see what each event
 * adds.
 */
#include <gtest/gtest.h>

#include "ui/OverlayFixture.h"

namespace daub::testing {
namespace {

class CombatTutorialTest : public OverlayFixture {
protected:
    // Hands over an empty target list, which is enough to count as a fight starting.
    void Fight() { combat->SetTargets(std::make_shared<TargetList>()); }
    void EndFight() { combat->EnemyDeath(); }  // the group holds no enemy: the fight ends
    bool TextShown() { return Named("CombatHintText")->ActiveSelf(); }
};

TEST_F(CombatTutorialTest, LevelOneShowsTheHintInTheFirstFightOnly) {
    LaunchFromManager(1);
    Fight();
    EXPECT_TRUE(TextShown());
    EXPECT_EQ(SetTriggers(*combatHint), "Appear");
    ClearTriggers(*combatHint);
    EndFight();
    EXPECT_EQ(SetTriggers(*combatHint), "Disappear");
    ClearTriggers(*combatHint);
    Fight();
    EndFight();
    hub->EnableDefeat();
    EXPECT_EQ(SetTriggers(*combatHint), "");
    EXPECT_FALSE(tutorial->Listening());
}

TEST_F(CombatTutorialTest, ADefeatBeforeTheFirstFightSendsTheHintAwayForGood) {
    LaunchFromManager(1);
    hub->EnableDefeat();
    // The hint is sent away although it was never shown, and a fight afterwards must not bring it
    // up.
    EXPECT_EQ(SetTriggers(*combatHint), "Disappear");
    EXPECT_FALSE(TextShown());
    ClearTriggers(*combatHint);
    Fight();
    EXPECT_EQ(SetTriggers(*combatHint), "");
    EXPECT_FALSE(TextShown());
}

// The second round loads scene index 1 without a manager, so an index of 1 alone must not count as
// level one.
TEST_F(CombatTutorialTest, OtherLevelsAndLevelsWithoutTheManagerNeverShowIt) {
    for (const bool withManager : {true, false}) {
        SCOPED_TRACE(withManager ? "level 2" : "no level manager");
        if (withManager)
            LaunchFromManager(2);
        else
            LaunchLevelAlone(1);
        Fight();
        EndFight();
        hub->EnableDefeat();
        EXPECT_EQ(SetTriggers(*combatHint), "");
        EXPECT_FALSE(TextShown());
        engine.Scenes().UnloadAll();
    }
}

}  // namespace
}  // namespace daub::testing
