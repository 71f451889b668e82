#include <gtest/gtest.h>

#include <string>

#include "app/daub/GameContent.h"
#include "combat/BodyPart.h"
#include "combat/Enemy.h"
#include "combat/PlayerCombatController.h"
#include "game_flow/EventsManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Transform.h"
#include "platform/input/InputSystem.h"
#include "platform/input/Screen.h"
#include "platform/math/Math.h"
#include "platform/render/Material.h"
#include "route/Waypoint.h"
#include "testing/EngineTest.h"

namespace daub::app {
namespace {

// The first fight of level 1 as shipped: the real enemy prefab, its animations, ragdoll and stored poses.
class ShippedFightTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<std::string> errors;
        ASSERT_TRUE(LoadGameContent(engine, content, errors)) << ::testing::PrintToString(errors);
        engine.Scenes().SetBuildList(content.scenes);
        ASSERT_TRUE(engine.Scenes().LoadNow(1));
        engine.RunFrames(5, kFrame);
        GameObject* object = FindGameObject("Fight1");
        ASSERT_NE(object, nullptr);
        enemy = object->GetComponentInChildren<Enemy>();
        ASSERT_NE(enemy, nullptr);
        spray = FindGameObject("Spray");
        ASSERT_NE(spray, nullptr);
        combat = FindObjectOfType<PlayerCombatController>();
        ASSERT_NE(combat, nullptr);
        EventsManager::Instance()->StartGame();
    }
    void TearDown() override { engine.Scenes().UnloadAll(); }

    BodyPart& Part(const std::string& bonePath) {
        Transform* bone = enemy->GetTransform().Find("Armature/" + bonePath);
        EXPECT_NE(bone, nullptr) << bonePath;
        return *bone->GetGameObject().GetComponent<BodyPart>();
    }
    // Hits the part once a frame until `done` or `frames` have passed; the number of hits it took.
    template <class Done>
    int HitUntil(BodyPart& part, Done done, int frames = 120) {
        for (int i = 0; i < frames; ++i) {
            if (done())
                return i;
            part.OnParticleCollision(*spray);
            engine.Step(kFrame);
        }
        return -1;
    }
    template <class Done>
    bool RunUntil(Done done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            if (done())
                return true;
            engine.Step(kFrame);
        }
        return done();
    }

    static constexpr float kFrame = 1.0f / 60.0f;
    static constexpr float kLowDrag = 40.0f;  // pixels down from the press: about 11 degrees of pitch
    static constexpr float kAside = 12.0f;    // and 6 degrees right, so that one leg is near the spray's edge
    Engine engine;
    GameContent content;
    Enemy* enemy = nullptr;
    GameObject* spray = nullptr;
    PlayerCombatController* combat = nullptr;
};

// The player stands at the start; the hits are the contacts its spray would report, aimed part by part.
TEST_F(ShippedFightTest, ALostLegKnocksTheEnemyDownItGetsUpOnOneLegAndDiesOfAFullChest) {
    Animator* animator = enemy->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    // Near the player's start, so that the rush is short.
    enemy->GetTransform().SetPosition({0.0f, 0.0f, 6.0f});
    combat->SetTargets(enemy->TargetsGroup());
    ASSERT_TRUE(combat->InCombat());
    engine.RunFrames(10, kFrame);
    EXPECT_TRUE(animator->IsInState("TwoLegsRun")) << animator->CurrentStateName();

    BodyPart& shin = Part("Hips/UpperLegL/LowerLegL");
    BodyPart& thigh = Part("Hips/UpperLegL");
    ASSERT_TRUE(enemy->GetComponent<Animator>());
    EXPECT_GT(HitUntil(shin, [&] { return thigh.Destroyed(); }), 0) << "the shin's hits burst the leg";
    EXPECT_TRUE(shin.Destroyed());
    EXPECT_EQ(enemy->CurrentLegsState(), LegsState::OneLeg);
    EXPECT_TRUE(enemy->IsWounded());
    EXPECT_FALSE(thigh.GetGameObject().ActiveSelf());
    ASSERT_TRUE(RunUntil([&] { return enemy->Ragdolled(); }, 0.5f))
        << "the leg's blast knocks its own enemy down";

    ASSERT_TRUE(RunUntil([&] { return !enemy->Ragdolled(); }, 8.0f)) << "it gets up";
    EXPECT_EQ(thigh.GetTransform().LocalScale(), Vector3(0.0f)) << "the lost leg stays hidden";
    EXPECT_TRUE(animator->ApplyRootMotion()) << "one-legged, the animation moves it";
    ASSERT_TRUE(RunUntil([&] { return animator->IsInState("OneLegRun"); }, 1.0f))
        << animator->CurrentStateName();
    const Vector3 before = enemy->GetTransform().Position();
    engine.RunFrames(30, kFrame);
    const Vector3 after = enemy->GetTransform().Position();
    EXPECT_GT(Vec3::Distance(before, after), 0.05f) << "the one-legged run moves it by root motion";
    EXPECT_LT(after.z, before.z) << "toward the player";

    BodyPart& chest = Part("Hips/Spine/Chest");
    EXPECT_GT(HitUntil(chest, [&] { return enemy->IsDead(); }), 0);
    EXPECT_FALSE(enemy->GetGameObject().ActiveSelf());
    EXPECT_TRUE(enemy->TargetsGroup()->empty());
    EXPECT_FALSE(combat->InCombat()) << "the group's last death ends the fight";
}

// The same fight played through the pointer: the finger goes down and drags low, so that the spray of the
// shipped weapon strikes the legs, one more than the other; once the enemy is up again on one leg, a drag
// back up aims at its body.
TEST_F(ShippedFightTest, AScriptedPlayerBurstsALegAndFinishesTheEnemyOnOneLeg) {
    Animator* animator = enemy->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    bool defeated = false;
    EventsManager::Instance()->OnDefeat.Subscribe([&] { defeated = true; });
    EventsManager::Instance()->StartMoving();
    ASSERT_TRUE(RunUntil([&] { return combat->InCombat(); }, 25.0f)) << "the route stops at the first fight";
    // The finger goes down once the player stands: the aim below is measured from where it stops.
    const Transform& player = FindGameObject("Player")->GetTransform();
    Vector3 last = player.Position();
    ASSERT_TRUE(RunUntil(
        [&] {
            const Vector3 now = player.Position();
            const bool still = Vec3::Distance(now, last) < 1e-4f;
            last = now;
            return still;
        },
        10.0f))
        << "the player stops for the fight";
    InputSystem& input = engine.Service<InputSystem>();
    const Vector2 start(Screen::Width() * 0.5f, Screen::Height() * 0.4f);
    input.Push({PointerEventKind::Press, start});
    engine.Step(kFrame);
    input.Push({PointerEventKind::Move, start + Vector2(kAside, -kLowDrag)});
    BodyPart& right = Part("Hips/UpperLegR");
    BodyPart& left = Part("Hips/UpperLegL");
    ASSERT_TRUE(RunUntil([&] { return right.Destroyed() || left.Destroyed() || enemy->IsDead(); }, 10.0f));
    ASSERT_FALSE(enemy->IsDead()) << "the low spray took the body before a leg";
    input.Push({PointerEventKind::Release, start});
    EXPECT_EQ(enemy->CurrentLegsState(), LegsState::OneLeg);
    ASSERT_TRUE(RunUntil([&] { return enemy->Ragdolled(); }, 0.5f)) << "the leg's blast knocks it down";
    ASSERT_TRUE(RunUntil([&] { return !enemy->Ragdolled(); }, 8.0f)) << "it gets up";
    ASSERT_EQ(enemy->CurrentLegsState(), LegsState::OneLeg)
        << "the spray still in the air took the other leg";
    EXPECT_EQ(enemy->_bodyMesh->GetMaterial(1).GetTexture("_MainTex"), enemy->_woundedFace)
        << "up again after losing a leg, it shows the wounded face";
    EXPECT_TRUE(animator->ApplyRootMotion());
    ASSERT_TRUE(RunUntil([&] { return animator->IsInState("OneLegRun"); }, 1.5f))
        << animator->CurrentStateName();
    const Vector3 before = enemy->GetTransform().Position();
    engine.RunFrames(20, kFrame);
    EXPECT_GT(Vec3::Distance(before, enemy->GetTransform().Position()), 0.03f) << "the animation carries it";

    input.Push({PointerEventKind::Press, start});
    engine.Step(kFrame);
    input.Push({PointerEventKind::Move, start + Vector2(0.0f, -kLowDrag * 0.25f)});
    ASSERT_TRUE(RunUntil([&] { return enemy->IsDead(); }, 10.0f)) << "the spray at its body kills it";
    input.Push({PointerEventKind::Release, start});
    EXPECT_FALSE(combat->InCombat());
    EXPECT_FALSE(defeated) << "the enemy never struck";
}

}  // namespace
}  // namespace daub::app
