#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "bot/PaintBot.h"
#include "combat/FightFixture.h"
#include "combat/PlayerCombatController.h"
#include "combat/Weapon.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/input/Screen.h"
#include "platform/math/Math.h"
#include "platform/render/Camera.h"

namespace daub::testing {
namespace {

// A level's bare bones: the fight fixture's enemy in front of the camera, a player with a shotgun beside
// it, the bot feeding the input system.
class PaintBotTest : public FightTest {
protected:
    void SetUp() override {
        Screen::SetSize(1080, 1920);
        FightTest::SetUp();
        GameObject& eye = Create("camera");
        eye.SetTag("MainCamera");
        eye.GetTransform().SetPosition({0.4f, 2.2f, -4.0f});
        eye.GetTransform().SetRotation(Quat::Euler(8.0f, 0.0f, 0.0f));
        eye.AddComponent<Camera>();

        GameObject& hero = Create("hero");
        hero.GetTransform().SetPosition({0.5f, 0.0f, 0.0f});
        hero.GetTransform().SetRotation(Quat::Euler(0.0f, 12.0f, 0.0f));
        combat = &hero.AddComponent<PlayerCombatController>();
        combat->_player = player;
        GameObject& gun = Create("gun", &hero.GetTransform());
        gun.GetTransform().SetLocalPosition({0.3f, 1.2f, 0.4f});
        weapon = &gun.AddComponent<Shotgun>();
        weapon->_handle = &Create("handle", &gun.GetTransform()).GetTransform();
        combat->_weapons.emplace_back(weapon);

        enemyObject->GetTransform().SetPosition({2.0f, 0.0f, 9.0f});
        head = &AddPart("head", BodyPartType::Head, {0.0f, 1.7f, 0.1f});
        torso = &AddPart("torso", BodyPartType::Torso, {0.05f, 1.1f, 0.0f});
        leg = &AddPart("leg", BodyPartType::LegLeft, {-0.15f, 0.5f, 0.0f});
    }
    void TearDown() override {
        engine.Service<InputSystem>().SetSource(nullptr);
        FightTest::TearDown();
        Screen::SetSize(540, 960);
    }
    void Begin(BotOptions options) {
        bot.emplace(options);
        input().SetSource(&*bot);
    }
    InputSystem& input() { return engine.Service<InputSystem>(); }
    // Steps until the start tap has gone down and up, then starts the game as the tap area would.
    void StartLevel() {
        for (int i = 0; i < 100 && bot->Taps() == 0; ++i)
            Step();
        Step();
        hub->StartGame();
    }
    // Degrees between where the handle points and the line from it to `point`.
    float AimError(const Vector3& point) const {
        const Transform& handle = *weapon->Handle();
        const Vector3 want = glm::normalize(point - handle.Position());
        return glm::degrees(std::acos(Mathf::Clamp(glm::dot(handle.Forward(), want), -1.0f, 1.0f)));
    }
    static Vector3 Centre(const BodyPart& part) { return part.GetTransform().Position(); }
    bool Saw(PointerEventKind kind) {
        for (const PointerEvent& e : engine.Service<InputSystem>().FrameEvents())
            if (e.kind == kind)
                return true;
        return false;
    }

    PlayerCombatController* combat = nullptr;
    Shotgun* weapon = nullptr;
    BodyPart* head = nullptr;
    BodyPart* torso = nullptr;
    BodyPart* leg = nullptr;
    std::optional<PaintBot> bot;
};

BotOptions Steady() {
    BotOptions options;
    options.limits.noiseDegrees = 0.0f;
    return options;
}

TEST_F(PaintBotTest, TapsToStartThenHoldsAndAimsAtTheHead) {
    Begin(Steady());
    Step(20);  // 0.4 s: too early for the start tap
    EXPECT_EQ(bot->Taps(), 0);
    EXPECT_FALSE(bot->Holding());
    StartLevel();
    EXPECT_EQ(bot->Taps(), 1);
    EXPECT_NEAR(Input::PointerPosition().x, 540.0f, 1e-3f);
    EXPECT_NEAR(Input::PointerPosition().y, 960.0f, 1e-3f);
    RunFor(1.0);
    EXPECT_TRUE(bot->Holding());
    EXPECT_TRUE(combat->IsFiring());
    EXPECT_EQ(bot->TargetPart(), head);
    EXPECT_LT(AimError(Centre(*head)), 0.1f);
    EXPECT_GT(glm::length(bot->PointerAt() - bot->HoldStart()), 20.0f);
}

TEST_F(PaintBotTest, ActsNoSoonerThanTheReactionTimeAfterATargetAppears) {
    enemyObject->SetActive(false);
    Begin(Steady());
    StartLevel();
    RunFor(1.0);
    EXPECT_FALSE(bot->Holding());
    enemyObject->SetActive(true);
    const double shown = engine.GetClock().realTime;
    std::optional<double> pressed;
    for (int i = 0; i < 60 && !pressed; ++i) {
        Step();
        if (Saw(PointerEventKind::Press))
            pressed = engine.GetClock().realTime;
    }
    ASSERT_TRUE(pressed);
    // The enemy is first seen at the next frame's look; the press comes 0.25 s after that, not a frame later.
    EXPECT_GE(*pressed - shown, 0.25 + kFrame - 1e-6);
    EXPECT_LE(*pressed - shown, 0.25 + 2 * kFrame + 1e-6);
}

TEST_F(PaintBotTest, DragsNoFasterThanOneAndAHalfScreenHeightsPerSecond) {
    // Near the right edge and low: a drag of several frames.
    enemyObject->GetTransform().SetPosition({3.2f, -1.5f, 5.0f});
    Begin(Steady());
    StartLevel();
    const float limit = 1.5f * 1920.0f * kFrame;
    float fastest = 0.0f;
    std::optional<Vector2> last;
    for (int i = 0; i < 100; ++i) {
        Step();
        if (!bot->Holding())
            continue;
        if (last)
            fastest = std::max(fastest, glm::length(bot->PointerAt() - *last));
        last = bot->PointerAt();
    }
    EXPECT_LE(fastest, limit + 1e-3f);
    EXPECT_GE(fastest, limit - 1e-3f);  // the limit, not the goal, held it back
    EXPECT_LT(AimError(Centre(*head)), 0.1f);
}

TEST_F(PaintBotTest, AimsWithinItsNoise) {
    BotOptions options;
    options.seed = 41;
    Begin(options);
    StartLevel();
    RunFor(1.0);
    float worst = 0.0f, widest = 0.0f;
    for (int i = 0; i < 150; ++i) {
        Step();
        const float error = AimError(Centre(*head));
        widest = std::max(widest, error);
        // Right after a new waver the finger may still be on its way: judge the frames before the next one.
        if (i % 25 == 24)
            worst = std::max(worst, error);
    }
    EXPECT_LE(worst, 2.05f);
    EXPECT_GT(widest, 0.3f);  // the noise is there
}

TEST_F(PaintBotTest, MovesToTheNextPartWhenOneBurstsAndLetsGoWhenTheEnemyFalls) {
    Begin(Steady());
    StartLevel();
    RunFor(1.0);
    ASSERT_EQ(bot->TargetPart(), head);
    head->GetGameObject().SetActive(false);  // burst
    RunFor(0.5);
    EXPECT_EQ(bot->TargetPart(), torso);
    EXPECT_LT(AimError(Centre(*torso)), 0.1f);
    EXPECT_TRUE(bot->Holding());
    enemyObject->SetActive(false);  // dead
    Step();
    EXPECT_TRUE(Saw(PointerEventKind::Release));
    EXPECT_FALSE(bot->Holding());
    EXPECT_FALSE(combat->IsFiring());
    EXPECT_EQ(bot->TargetEnemy(), nullptr);
}

TEST_F(PaintBotTest, TheNearestEnemyInSightComesFirst) {
    GameObject& near = Create("near");
    near.GetTransform().SetPosition({-1.5f, 0.0f, 5.0f});
    auto& second = near.AddComponent<Enemy>();
    GameObject& bone = Create("near head", &near.GetTransform());
    bone.GetTransform().SetLocalPosition({0.0f, 1.6f, 0.0f});
    auto& part = bone.AddComponent<BodyPart>();
    part._type = BodyPartType::Head;
    part._bodyRenderer = body;
    Begin(Steady());
    StartLevel();
    RunFor(1.0);
    EXPECT_EQ(bot->TargetEnemy(), &second);
    EXPECT_LT(AimError(part.GetTransform().Position()), 0.1f);
    // Once under fire it stays the target, even when the other comes nearer.
    enemyObject->GetTransform().SetPosition({0.5f, 0.0f, 3.5f});
    RunFor(1.0);
    EXPECT_EQ(bot->TargetEnemy(), &second);
    near.SetActive(false);
    RunFor(1.0);
    EXPECT_EQ(bot->TargetEnemy(), enemy);
    EXPECT_LT(AimError(Centre(*head)), 0.1f);
}

TEST_F(PaintBotTest, WithoutFiringOrDraggingTheHandStaysStill) {
    BotOptions idle = Steady();
    idle.fire = false;
    Begin(idle);
    StartLevel();
    RunFor(1.0);
    EXPECT_FALSE(bot->Holding());
    EXPECT_FALSE(combat->IsFiring());

    input().SetSource(nullptr);
    BotOptions still = Steady();
    still.drag = false;
    Begin(still);
    RunFor(1.0);
    EXPECT_TRUE(bot->Holding());
    EXPECT_TRUE(combat->IsFiring());
    EXPECT_EQ(bot->PointerAt(), bot->HoldStart());
}

}  // namespace
}  // namespace daub::testing
