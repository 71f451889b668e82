/*
 * Checks how an enemy's combat controller turns the legs state, the player's distance and the rush
 * into animator values and body velocity. Some tests call the controller directly, others go
 * through the enemy, which passes on reactions, rushes, lost legs and its own death. Turning and
 * moving need a target, which CallReaction() supplies. Defeat and death take that target away
 * again, and the last two tests follow what stops with it.
 */
#include <gtest/gtest.h>

#include "combat/EnemyCombatController.h"
#include "platform/math/Math.h"
#include "FightFixture.h"

namespace daub::testing {
namespace {

class EnemyCombatControllerTest : public FightTest {
protected:
    void SetUp() override {
        FightTest::SetUp();
        controller = &AddController(*enemy);
    }
    // Builds the controller on the enemy's own object and links the two both ways: the controller
    // knows its enemy, and the enemy can hand reactions and rushes to the controller. Tests with a
    // second enemy call this again for it.
    EnemyCombatController& AddController(Enemy& who) {
        GameObject& object = who.GetGameObject();
        auto& c = object.AddComponent<EnemyCombatController>();
        c._selfEntity = &who;
        c._animator = &object.AddComponent<Animator>();
        auto& rb = object.AddComponent<Rigidbody>();
        // There is no floor in the scene, so gravity would add a falling speed and spoil the
        // checks that expect a velocity of zero.
        rb.SetUseGravity(false);
        c._generalRB = &rb;
        c._rushSpeed = 5.0f;
        c._rotationSpeed = 2.0f;
        c._attackRange = 1.0f;
        who._attackController = &c;
        return c;
    }
    // The player `distance` in front of the enemy along +x.
    void PlacePlayer(float distance) {
        // Measured from where the enemy stands at this moment; a later move of the enemy changes
        // the distance.
        const Vector3 at = enemyObject->GetTransform().Position();
        player->GetTransform().SetPosition(at + Vector3(distance, 0.0f, 0.0f));
    }
    // Adds both legs and bursts the first `count` of them, right leg first. The count may be at
    // most 2, as it indexes the list directly. The Step() in between starts the parts before they
    // burst.
    void LoseLegs(int count) {
        std::vector<BodyPart*> legs{&AddPart("right leg", BodyPartType::LegRight, {0.2f, -0.4f, 0.0f}),
                                    &AddPart("left leg", BodyPartType::LegLeft, {-0.2f, -0.4f, 0.0f})};
        enemy->_legs = {legs[0], legs[1]};
        Step();
        for (int i = 0; i < count; ++i)
            legs[static_cast<std::size_t>(i)]->BlowUp();
    }
    EnemyCombatController* controller = nullptr;
};

TEST_F(EnemyCombatControllerTest, EachLegsStateHasItsPrefixSpeedRangeAndRootMotion) {
    struct Case {
        int lost;
        const char* prefix;
        float speed, range;
        bool rootMotion;
    };
    for (const Case& c : {Case{0, "TwoLegs", 500.0f, 1.0f, false}, Case{1, "OneLeg", 0.65f, 1.0f, true},
                          Case{2, "NoLegs", 200.0f, 2.0f, false}}) {
        // The number of lost legs doubles as the enum value: 0 is TwoLegs, 1 is OneLeg, 2 is
        // NoLegs. Reordering the enum would break these cases.
        controller->SetAnimState(static_cast<LegsState>(c.lost));
        EXPECT_EQ(controller->CurrentPrefix(), c.prefix);
        EXPECT_FLOAT_EQ(controller->CurrentSpeed(), c.speed) << c.prefix;
        EXPECT_FLOAT_EQ(controller->CurrentAttackRange(), c.range) << c.prefix;
        EXPECT_EQ(controller->_animator->ApplyRootMotion(), c.rootMotion) << c.prefix;
    }
}

TEST_F(EnemyCombatControllerTest, ALostLegChangesTheValuesThroughTheLegsStateEvent) {
    // SetAnimState() is not called here, so the new values can only have come through the burst
    // legs.
    LoseLegs(2);
    EXPECT_EQ(controller->CurrentPrefix(), "NoLegs");
    EXPECT_FLOAT_EQ(controller->CurrentAttackRange(), 2.0f);
}

TEST_F(EnemyCombatControllerTest, TheAttackStartsStrictlyBelowTheRange) {
    struct Case {
        int lost;
        float distance;
        bool attacks;
    };
    // The range is 1 with legs and 2 without, and standing exactly on it is not enough: 0.98 and
    // 1.95 attack, 1.0 and 2.0 do not.
    for (const Case& c : {Case{0, 1.0f, false}, Case{0, 0.98f, true}, Case{2, 1.95f, true}, Case{2, 2.0f, false}}) {
        // Each case needs a fresh scene, because burst legs, a set trigger and a running attack
        // would carry over. The framework's own SetUp and TearDown still pair up around the loop.
        TearDown();
        SetUp();
        if (c.lost)
            LoseLegs(c.lost);
        else
            Step();
        enemy->CallReaction(player);
        controller->_generalRB->SetKinematic(true);  // the distance stays as placed
        PlacePlayer(c.distance);
        Step();
        EXPECT_EQ(controller->IsAttacking(), c.attacks) << c.lost << " legs lost at " << c.distance;
        EXPECT_EQ(controller->_animator->IsTriggerSet(controller->CurrentPrefix() + "Attack"), c.attacks);
    }
}

TEST_F(EnemyCombatControllerTest, TheRushPushesTheBodyTowardTheTargetAndOneLegLeavesItToTheAnimation) {
    Step();
    // Ten units is far outside the attack range of 1, so no attack interrupts the rush.
    PlacePlayer(10.0f);
    enemy->CallReaction(player);
    enemy->CallRush(Vector3(0.0f));
    EXPECT_TRUE(controller->_animator->GetBool("TwoLegsMove"));
    EXPECT_FLOAT_EQ(controller->_animator->GetFloat("Speed"), 500.0f);
    Step(5);
    const Vector3 v = controller->_generalRB->Velocity();
    // The player stands along +x, so the push must show in x and leave z near zero. The threshold
    // checks the direction, not an exact speed.
    EXPECT_GT(v.x, 0.5f);
    EXPECT_NEAR(v.z, 0.0f, 1e-3f);
    EXPECT_GT(Quat::Forward(enemyObject->GetTransform().Rotation()).x, 0.1f) << "it turns toward the player";

    // Clears what the two-legged rush left behind, so that any velocity found after the next steps
    // would come from the one-legged one.
    controller->_generalRB->SetVelocity(Vector3(0.0f));
    controller->SetAnimState(LegsState::OneLeg);
    controller->Rush();
    Step(5);
    EXPECT_NEAR(glm::length(controller->_generalRB->Velocity()), 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(controller->_animator->GetFloat("Speed"), 0.65f);
}

TEST_F(EnemyCombatControllerTest, WithoutATargetTheEnemyNeitherTurnsNorMoves) {
    Step();
    // The player is near, but CallReaction() is never called: the missing target alone keeps the
    // enemy still.
    PlacePlayer(3.0f);
    const Quaternion before = enemyObject->GetTransform().Rotation();
    controller->Rush();
    Step(10);
    EXPECT_NEAR(glm::length(controller->_generalRB->Velocity()), 0.0f, 1e-5f);
    EXPECT_NEAR(Quat::Angle(before, enemyObject->GetTransform().Rotation()), 0.0f, 1e-3f);
}

TEST_F(EnemyCombatControllerTest, DefeatStopsEveryEnemyAndNoSecondBlowLands) {
    GameObject& other = Create("second enemy");
    auto& second = other.AddComponent<Enemy>();
    EnemyCombatController& secondController = AddController(second);
    Step();
    int defeats = 0;
    hub->OnDefeat.Subscribe([&] { ++defeats; });
    // Both enemies get a target and a rush first, since stopping can be observed only on an enemy
    // that was under way.
    for (Enemy* e : {enemy, &second}) {
        e->CallReaction(player);
        e->CallRush(Vector3(0.0f));
    }
    // No frame runs between the reactions and this call, so the blow comes from the call itself
    // and not from the range check.
    controller->Attack();
    EXPECT_EQ(defeats, 1);
    for (EnemyCombatController* c : {controller, &secondController}) {
        EXPECT_EQ(c->GetTarget(), nullptr);
        EXPECT_FALSE(c->_animator->GetBool("TwoLegsMove"));
        EXPECT_TRUE(c->_generalRB->IsKinematic());
        // With the target gone this attack must hit nothing, which keeps the number of defeats at
        // one.
        c->Attack();
    }
    EXPECT_EQ(defeats, 1);
}

TEST_F(EnemyCombatControllerTest, ADeadEnemyDropsItsTargetAndIgnoresReactionAndRush) {
    Step();
    enemy->CallReaction(player);
    EXPECT_EQ(controller->GetTarget(), player);
    enemy->Die();
    EXPECT_EQ(controller->GetTarget(), nullptr);
    // A reaction that arrives after death must not bring the target back.
    enemy->CallReaction(player);
    EXPECT_EQ(controller->GetTarget(), nullptr);
    EXPECT_FALSE(controller->ToRush());
}

}  // namespace
}  // namespace daub::testing
