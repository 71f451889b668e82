/*
 * Follows what hits and bursts do to an enemy's body parts, with the fill of a part read as a
 * blend shape weight on the shared body mesh. The scene tests add parts, wire lists or listeners
 * and run Step() before the first hit or burst, so that the parts have started with the values of
 * their table row. From there the effects are traced outward: to a parent part, to the enemy's
 * wounded, dead and legs states, and to the hub's events. The knockdown factor at the end is plain
 * arithmetic and needs no scene.
 */
#include <gtest/gtest.h>

#include "FightFixture.h"

namespace daub::testing {
namespace {

using BodyPartTest = FightTest;

TEST_F(BodyPartTest, HealthFiveFillsInFiveHitsAndBurstsOnTheSixth) {
    BodyPart& hand = AddPart("hand", BodyPartType::HandRight, {0.4f, 0.3f, 0.0f});
    Step();
    // Set after the Step, so that whatever the first frame did to the weight does not enter the
    // exact sums below.
    SetWeight(hand, 0.0f);
    // Health 5 gives a step of 100 / 5 = 20, so the fifth hit lands exactly on 100. Reaching 100
    // does not burst the part; a hit that finds it already there does.
    for (float expected : {20.0f, 40.0f, 60.0f, 80.0f, 100.0f}) {
        Hit(hand);
        EXPECT_FLOAT_EQ(Weight(hand), expected);
        EXPECT_FALSE(hand.Destroyed());
    }
    EXPECT_TRUE(hand.Hitted());
    Hit(hand);
    EXPECT_TRUE(hand.Destroyed());
    EXPECT_FALSE(hand.GetGameObject().ActiveSelf());
    EXPECT_EQ(hand.GetTransform().LocalScale(), Vector3(0.0f));
    // The hand is not marked lethal, so losing it wounds the enemy and leaves it alive.
    EXPECT_TRUE(enemy->IsWounded());
    EXPECT_FALSE(enemy->IsDead());
}

TEST_F(BodyPartTest, AHitIsNotClampedAndTheNextBurstsTheOverfullPart) {
    BodyPart& hand = AddPart("hand", BodyPartType::HandLeft, {-0.4f, 0.3f, 0.0f});
    Step();
    SetWeight(hand, 95.0f);
    Hit(hand);
    // 95 + 20 = 115: the weight itself may pass 100, while the upper wave bound stops at 100 and
    // the lower one lies 15 beneath it.
    EXPECT_FLOAT_EQ(Weight(hand), 115.0f);
    EXPECT_FLOAT_EQ(hand.CurrentMaxWave(), 100.0f);
    EXPECT_FLOAT_EQ(hand.CurrentMinWave(), 85.0f);
    EXPECT_FALSE(hand.Destroyed());
    Hit(hand);
    EXPECT_TRUE(hand.Destroyed());
}

TEST_F(BodyPartTest, ExplosionTaggedContactsChangeNothing) {
    BodyPart& hand = AddPart("hand", BodyPartType::HandLeft, {-0.4f, 0.3f, 0.0f});
    Step();
    // A full part would burst at the next ordinary hit, so a single contact that got through would
    // show at once.
    SetWeight(hand, 100.0f);
    // The tag goes on the shooter because Hit() passes that object as the other side of the
    // contact.
    shooter->SetTag(kExplosionTag);
    Hit(hand, 3);
    EXPECT_FLOAT_EQ(Weight(hand), 100.0f);
    EXPECT_FALSE(hand.Hitted());
    EXPECT_FALSE(hand.Destroyed());
}

TEST_F(BodyPartTest, AFullChildBurstsItsParentAndRaisesNothingItself) {
    BodyPart& arm = AddPart("arm", BodyPartType::HandRight, {0.4f, 0.3f, 0.0f});
    // The two types differ, which gives each part its own blend shape. With one shared type,
    // setting the hand's weight would overwrite the arm's.
    BodyPart& hand = AddPart("hand", BodyPartType::HandLeft, {0.7f, 0.3f, 0.0f}, 5, &arm);
    int armRaised = 0, handRaised = 0;
    arm.OnDestroyPart.Subscribe([&] { ++armRaised; });
    hand.OnDestroyPart.Subscribe([&] { ++handRaised; });
    Step();
    SetWeight(hand, 0.0f);
    SetWeight(arm, 50.0f);
    Hit(hand);
    EXPECT_TRUE(arm.Hitted()) << "a child's hit pauses its parent";
    EXPECT_FLOAT_EQ(arm.CurrentMaxWave(), 50.0f) << "and hands it the child's bounds";
    SetWeight(hand, 100.0f);
    // The hand is full, but its burst is passed up to the arm. The arm bursts and takes the hand
    // along, so one event is raised, by the arm, and the hand's bone goes inactive with its
    // parent.
    Hit(hand);
    EXPECT_TRUE(hand.Destroyed());
    EXPECT_TRUE(arm.Destroyed());
    EXPECT_EQ(armRaised, 1);
    EXPECT_EQ(handRaised, 0);
    EXPECT_FALSE(hand.GetGameObject().ActiveInHierarchy());
    arm.BlowUp();
    hand.BlowUp();
    EXPECT_EQ(armRaised, 1) << "a burst never repeats";
}

TEST_F(BodyPartTest, ALethalPartKillsFirstAndThePartsThatBurstAtDeathFollow) {
    BodyPart& head = AddPart("head", BodyPartType::Head, {0.0f, 0.8f, 0.0f});
    BodyPart& torso = AddPart("torso", BodyPartType::Torso, {0.0f, 0.3f, 0.0f});
    BodyPart& leg = AddPart("leg", BodyPartType::LegLeft, {-0.2f, -0.4f, 0.0f});
    head._isLethalPart = true;
    torso._physicalBlowAtDeath = true;
    // Registers the leg with the enemy; without this the later check for zero legs state changes
    // would prove nothing.
    enemy->_legs = {&leg};
    int deaths = 0, legStates = 0, headRaised = 0;
    bool torsoBurstAfterDeath = false;
    hub->OnEnemyDie.Subscribe([&] {
        ++deaths;
        // Sampled inside the listener, because after the hit has returned both things have
        // happened and their order can no longer be seen.
        torsoBurstAfterDeath = torso.Destroyed();
    });
    enemy->OnChangeLegsState.Subscribe([&](LegsState) { ++legStates; });
    head.OnDestroyPart.Subscribe([&] { ++headRaised; });
    leg._physicalBlowAtDeath = true;
    Step();
    SetWeight(head, 100.0f);
    // The full lethal head turns this hit into the enemy's death. The torso and the leg burst as
    // part of that death, and the head raises no OnDestroyPart of its own.
    Hit(head);
    EXPECT_TRUE(enemy->IsDead());
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(torsoBurstAfterDeath) << "the death's bursts come before OnEnemyDie";
    EXPECT_TRUE(leg.Destroyed());
    EXPECT_EQ(legStates, 0) << "a leg lost in death changes no legs state";
    EXPECT_EQ(enemy->CurrentLegsState(), LegsState::TwoLegs);
    EXPECT_EQ(headRaised, 0);
    EXPECT_FALSE(enemyObject->ActiveSelf());
    EXPECT_TRUE(group->empty());
    EXPECT_FALSE(enemy->IsWounded());
}

// Hands out no effect, and counts how often it was asked for one.
class EffectCounter : public Behaviour {
public:
    BlowPaints* Give() {
        ++asked;
        return nullptr;
    }
    int asked = 0;
};

TEST_F(BodyPartTest, ASecondBlowUpDoesNothing) {
    BodyPart& hand = AddPart("hand", BodyPartType::HandRight, {0.4f, 0.3f, 0.0f});
    // AddPart() has already given the hand one burst point, so this makes two and the limb effect
    // is asked for twice.
    hand._blowPoints.emplace_back(&Create("second point", &hand.GetTransform()).GetTransform());
    auto& limbEffects = Create("limb pool").AddComponent<EffectCounter>();
    auto& bodyEffects = Create("body pool").AddComponent<EffectCounter>();
    hub->OnCallingLimbBlow.Subscribe(&limbEffects, &EffectCounter::Give);
    hub->OnCallingBodyBlow.Subscribe(&bodyEffects, &EffectCounter::Give);
    int raised = 0;
    hand.OnDestroyPart.Subscribe([&] { ++raised; });
    Step();
    hand.BlowUp();
    EXPECT_EQ(limbEffects.asked, 2) << "one limb burst per burst point while the enemy lives";
    EXPECT_EQ(raised, 1);
    hand.BlowUp();
    EXPECT_EQ(limbEffects.asked, 2);
    // The body effect is a separate event, and a limb burst on a living enemy does not ask for it.
    EXPECT_EQ(bodyEffects.asked, 0);
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(enemy->IsDead());
}

TEST_F(BodyPartTest, LegsStepTheLegsStateOncePerLostLeg) {
    BodyPart& right = AddPart("right leg", BodyPartType::LegRight, {0.2f, -0.4f, 0.0f});
    BodyPart& left = AddPart("left leg", BodyPartType::LegLeft, {-0.2f, -0.4f, 0.0f});
    enemy->_legs = {&right, &left};
    std::vector<LegsState> raised;
    enemy->OnChangeLegsState.Subscribe([&](LegsState s) { raised.push_back(s); });
    Step();
    right.BlowUp();
    EXPECT_EQ(enemy->CurrentLegsState(), LegsState::OneLeg);
    left.BlowUp();
    EXPECT_EQ(enemy->CurrentLegsState(), LegsState::NoLegs);
    // The list holds the new states only, one entry per lost leg; the initial TwoLegs is never
    // announced.
    EXPECT_EQ(raised, (std::vector<LegsState>{LegsState::OneLeg, LegsState::NoLegs}));
}

TEST_F(BodyPartTest, TheLastMatchingRowOfTheTableApplies) {
    BodyPart& hand = AddPart("hand", BodyPartType::HandLeft, {-0.4f, 0.3f, 0.0f}, 4);
    // The row from AddPart() has health 4 and would give a step of 100 / 4 = 25. This later row of
    // the same type wins: 100 / 8 = 12.5.
    enemy->_bodyPartsInfo.push_back({BodyPartType::HandLeft, 8, 3.0f, 1.0f, 1.0f});
    // A child without a BodyPart, which must not turn up in BodyParts().
    Create("loose bone", &enemyObject->GetTransform());
    Step();
    EXPECT_EQ(hand.Health(), 8);
    EXPECT_FLOAT_EQ(hand.BlendStep(), 12.5f);
    EXPECT_EQ(hand.SelfEntity(), enemy);
    EXPECT_EQ(enemy->BodyParts(), std::vector<BodyPart*>{&hand});
}

// The factor is 1 - distance / 4, held at 0.05 or more. At 3.6 it is 1 - 0.9 = 0.1, at 3.8 it
// meets the floor exactly, and at 3.9 the raw 0.025 is lifted to 0.05. Beyond 4 the raw value is
// negative, and the floor still holds.
TEST(KnockdownFactorTest, FallsWithTheRootsDistanceAndIsClampedToAtLeastFivePercent) {
    struct Case {
        float distance, factor;
    };
    for (const Case& c : {Case{0.0f, 1.0f}, Case{1.0f, 0.75f}, Case{3.8f, 0.05f}, Case{3.9f, 0.05f},
                          Case{4.0f, 0.05f}, Case{9.0f, 0.05f}, Case{3.6f, 0.1f}})
        EXPECT_NEAR(KnockdownFactor(c.distance, 4.0f), c.factor, 1e-6f) << c.distance;
}

}  // namespace
}  // namespace daub::testing
