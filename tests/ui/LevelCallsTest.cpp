/*
 * Checks which of two call lists a LevelCalls component runs for a given level, with 4 as the
 * turning point. The build list holds a manager scene followed by six level scenes, each with a
 * probe that writes to the journal. One test starts at the manager, which goes on to the wanted
 * level; the other loads a level scene directly, so no manager exists.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_flow/LevelManager.h"
#include "game_flow/Registration.h"
#include "platform/core/SceneSystem.h"
#include "platform/io/Settings.h"
#include "platform/scene/ComponentRegistry.h"
#include "testing/EngineTest.h"
#include "testing/TempDir.h"
#include "ui/LevelCalls.h"
#include "ui/Registration.h"

namespace daub::testing {
namespace {

class CallProbe : public Behaviour {
public:
    // Writes the call's number too, so an entry such as "locked 4" shows that the value came
    // through as well as the call.
    void Locked(const UiCall& call) { journal->Add("locked " + std::to_string(call.number)); }
    void Unlocked() { journal->Add("unlocked"); }
    Journal* journal = nullptr;
};

// Levels 1..6, each dressed by a LevelCalls whose turn comes at level 4.
class LevelCallsTest : public EngineTest {
protected:
    void SetUp() override {
        // The call lists name their operations by string, so the registry has to know them before
        // a scene runs its lists.
        ComponentRegistry& registry = ComponentRegistry::Of(engine);
        RegisterGameFlowComponents(registry);
        RegisterGameUiComponents(registry);
        registry.Add<CallProbe>("CallProbe")
            .Method("Locked", &CallProbe::Locked)
            .Method("Unlocked", &CallProbe::Unlocked);
        Settings::SetFolder(data.Path());
    }
    void TearDown() override {
        // The base class tears down first, then Settings lets go of the temporary folder, which is
        // deleted later when the fixture's data member is destroyed.
        EngineTest::TearDown();
        Settings::SetFolder({});
    }
    std::vector<SceneEntry> Build(int launchLevel) {
        std::vector<SceneEntry> list;
        // The manager takes index 0, so "Level3" sits at build index 3. The test without a manager
        // relies on index and level being the same number.
        list.push_back(
            {"Manager", [launchLevel](Scene& scene, std::string&) {
                 scene.CreateGameObject("LevelManager").AddComponent<LevelManager>()._loadSpecificLevel =
                     launchLevel;
                 return true;
             }});
        for (int i = 1; i <= 6; ++i)
            list.push_back({"Level" + std::to_string(i), [this](Scene& scene, std::string&) {
                                auto& probe = scene.CreateGameObject("Probe").AddComponent<CallProbe>();
                                probe.journal = &journal;
                                auto& calls = scene.CreateGameObject("Dressing").AddComponent<LevelCalls>();
                                calls._level = 4;
                                calls._belowLevel = {{Ref<Component>(&probe), "Locked", nullptr, 4, {}}};
                                calls._fromLevel = {{Ref<Component>(&probe), "Unlocked", nullptr, 0, {}}};
                                return true;
                            }});
        return list;
    }

    TempDir data;
    Journal journal;
};

TEST_F(LevelCallsTest, BelowItsLevelTheFirstListRunsFromItOnTheSecond) {
    struct Case {
        int level;
        std::string entry;
    };
    // Levels 3 and 4 lie on both sides of the turning point: 3 is below it and gets the first
    // list, 4 already gets the second.
    for (const Case& c :
         {Case{3, "locked 4"}, Case{4, "unlocked"}, Case{5, "unlocked"}, Case{1, "locked 4"}}) {
        journal.Clear();
        engine.Scenes().SetBuildList(Build(c.level));
        engine.Scenes().LoadNow(0);  // a test launch at that level
        Step(3);
        ASSERT_NE(LevelManager::Instance(), nullptr);
        EXPECT_EQ(LevelManager::Instance()->CurrentLevel(), c.level);
        // Comparing the whole journal also proves that the chosen list ran once and the other not
        // at all.
        EXPECT_EQ(journal.Entries(), (std::vector<std::string>{c.entry})) << c.level;
        // Each round starts from an unloaded state, so the manager and probe of one level cannot
        // add to the next one's journal.
        engine.Scenes().UnloadAll();
        Step();
    }
}

TEST_F(LevelCallsTest, WithoutALevelManagerTheScenesIndexIsTheLevel) {
    engine.Scenes().SetBuildList(Build(0));
    // Loading index 3 skips the manager scene, so the level has to come from the index; index 4
    // below then crosses the turning point.
    engine.Scenes().LoadNow(3);
    Step();
    EXPECT_EQ(journal.Entries(), (std::vector<std::string>{"locked 4"}));
    journal.Clear();
    engine.Scenes().LoadNow(4);
    Step();
    EXPECT_EQ(journal.Entries(), (std::vector<std::string>{"unlocked"}));
}

}  // namespace
}  // namespace daub::testing
