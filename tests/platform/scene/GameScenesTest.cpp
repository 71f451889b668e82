/*
 * Runs scenes through the engine's scene manager, from build list to live components. One test
 * reads the build list from the flow content folder, loads the manager scene and follows it into
 * the level, a tap and the next level. The other supplies its own one-entry build list, loads an
 * Animator from text and writes the scene back out. Component types must be in the registry before
 * a load, because scene files name them as text.
 */
#include <gtest/gtest.h>

#include "diagnostics/Registration.h"
#include "game_flow/ButtonsActions.h"
#include "game_flow/EventsManager.h"
#include "game_flow/LevelManager.h"
#include "game_flow/Registration.h"
#include "game_flow/TapHandler.h"
#include "platform/animation/Animator.h"
#include "platform/animation/Registration.h"
#include "platform/io/Paths.h"
#include "platform/io/Settings.h"
#include "platform/scene/Prefabs.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/SceneWriter.h"
#include "testing/EngineTest.h"
#include "testing/TempDir.h"

namespace daub::testing {
namespace {

// The game-flow spine as scene files: a manager scene and a level with only the game-flow parts.
class GameScenesTest : public EngineTest {
protected:
    void SetUp() override {
        Paths::SetContentRoot(std::filesystem::path(DAUB_TEST_SOURCE_DIR) / "content" / "flow");
        // Settings go to this test's own temporary folder, so a level stored by an earlier run
        // can't change which level comes up first.
        Settings::SetFolder(data.Path());
        RegisterGameFlowComponents(registry);
        RegisterDiagnosticsComponents(registry);
        engine.Service<PrefabLibrary>().SetRegistry(&registry);
    }
    // The base class is torn down while the content root still stands. The root is static and
    // outlives the fixture, so it is reset for later tests.
    void TearDown() override {
        EngineTest::TearDown();
        Paths::SetContentRoot({});
    }

    TempDir data;
    ComponentRegistry registry;
};

TEST_F(GameScenesTest, TheManagerSceneLoadsTheStoredLevelAndTheLevelStartsOnTheFirstTap) {
    std::vector<SceneEntry> entries;
    std::vector<std::string> errors;
    ASSERT_TRUE(BuildList::Load("build.json", entries, errors)) << ::testing::PrintToString(errors);
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "Manager");
    EXPECT_EQ(entries[1].name, "Level1");
    // The list is moved away here, so the checks on its entries have to come before.
    engine.Scenes().SetBuildList(std::move(entries));
    ASSERT_TRUE(engine.Scenes().LoadNow(0));
    // Only entry 0 is loaded by hand; the change to Level1 must come from the manager scene itself
    // within these two steps.
    Step(2);

    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Level1");
    ASSERT_NE(LevelManager::Instance(), nullptr);
    EXPECT_EQ(LevelManager::Instance()->CurrentLevel(), 1);
    ASSERT_NE(EventsManager::Instance(), nullptr);
    GameObject* tapArea = FindGameObject("TapArea");
    ASSERT_NE(tapArea, nullptr);
    auto* tap = tapArea->GetComponent<TapHandler>();
    ASSERT_NE(tap, nullptr);
    tap->OnPointerDown({});
    EXPECT_TRUE(tap->GameStarted());

    LevelManager::Instance()->SaveProgress();
    FindObjectOfType<ButtonsActions>()->NextLevel();
    // Gives the scene change a step to take place. The tap handler is looked up again afterwards,
    // since the earlier pointer belongs to the replaced level.
    Step();
    EXPECT_EQ(Settings::GetInt("CurrentLevel"), 2);
    EXPECT_EQ(SceneManager::GetActiveScene().BuildIndex(), 1);    // level 2 maps onto the one level scene
    EXPECT_FALSE(FindObjectOfType<TapHandler>()->GameStarted());  // a fresh copy of the level
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(GameScenesTest, AnAnimatorIsSetUpThroughItsSettersAndWritesItsControllerPath) {
    // Replaces the flow folder from SetUp and must come before the load that looks for the
    // controller.
    Paths::SetContentRoot({});  // the shipped controller
    RegisterAnimationComponents(registry);
    const std::string text =
        R"({"kind": "scene", "objects": [{"name": "Walker", "components": [{"type": "Animator",
        "fields": {"_controller": "animation/demo/walker.controller.json", "_applyRootMotion": true, "_speed": 2,
                   "_updateMode": "UnscaledTime"}}]}]})";
    // The lambda holds text and registry by reference, which works because LoadNow calls it while
    // both are in scope.
    engine.Scenes().SetBuildList({{"Walk", [&](Scene& scene, std::string& error) {
                                       std::vector<std::string> errors;
                                       const bool ok = SceneFile::LoadText(text, "Walk.json", scene, nullptr,
                                                                           registry, errors);
                                       // A build entry reports one string, so the list of errors
                                       // is joined with line breaks.
                                       for (const auto& e : errors)
                                           error += e + "\n";
                                       return ok;
                                   }}});
    ASSERT_TRUE(engine.Scenes().LoadNow(0)) << ::testing::PrintToString(log.Texts(LogLevel::Error));
    const Animator& animator = *FindGameObject("Walker")->GetComponent<Animator>();
    ASSERT_NE(animator.Controller(), nullptr);
    EXPECT_TRUE(animator.ApplyRootMotion());
    EXPECT_EQ(animator.Speed(), 2.0f);
    EXPECT_EQ(animator.UpdateMode(), AnimatorUpdateMode::UnscaledTime);
    std::vector<std::string> errors;
    const std::string written = SceneWriter::WriteScene(engine.Scenes().Active(), registry, errors);
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    // The search text includes the space after the colon, so it depends on the writer's layout as
    // well as on the path.
    EXPECT_NE(written.find("\"_controller\": \"animation/demo/walker.controller.json\""), std::string::npos)
        << written;
}

}  // namespace
}  // namespace daub::testing
