#include <gtest/gtest.h>

#include "app/daub/GameContent.h"
#include "game_flow/TemporaryObject.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Objects.h"
#include "platform/io/Paths.h"

namespace daub::app {
namespace {

// An animation event calls a game operation that only the content registry knows: the runner's engine
// owns the registry the game's content was read with, and the animator finds the operation there.
TEST(GameContentTest, AClipEventCallsAGameOperationThroughTheRunnersRegistry) {
    Paths::SetContentRoot({});
    LogCapture log;
    Engine engine;
    GameContent content;
    std::vector<std::string> errors;
    ASSERT_TRUE(LoadGameContent(engine, content, errors)) << ::testing::PrintToString(errors);
    ASSERT_GE(content.scenes.size(), 2u);

    AnimationClip clip("Fade", 0.5f, false);
    clip.AddEvent(0.1f, "StartDeactivating");
    std::string error;
    auto shared = ShareClip(std::move(clip), error);
    ASSERT_NE(shared, nullptr) << error;
    auto controller = AnimatorController::Create({"Effect", {}, {{"Fade", shared, 1.0f, ""}}, {}, ""}, error);
    ASSERT_NE(controller, nullptr) << error;

    GameObject& effect = CreateGameObject("Effect");
    auto& temporary = effect.AddComponent<TemporaryObject>();
    temporary._automaticStart = false;
    temporary._lifetime = 0.25f;
    effect.AddComponent<Animator>().SetController(controller);

    engine.RunFor(0.3, 0.02f);  // the event at 0.1 s, then 0.2 s of the countdown
    EXPECT_TRUE(effect.ActiveSelf());
    engine.RunFor(0.1, 0.02f);
    EXPECT_FALSE(effect.ActiveSelf());
    EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{});
}

}  // namespace
}  // namespace daub::app
