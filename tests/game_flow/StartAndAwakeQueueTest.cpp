/*
 * Checks the order in which a queue object runs extra awake and start phases over the custom
 * behaviours of a scene. Each Phased logs its name and phase, so the journal shows whether a phase
 * ran through all objects before the next began. The awake phases have run when LoadNow returns,
 * and the start phases follow in the frames after it.
 */
#include <gtest/gtest.h>

#include "game_flow/StartAndAwakeQueue.h"
#include "testing/EngineTest.h"

namespace daub::testing {
namespace {

// Global because objects log while the scene is still loading, before a test could hand them a
// journal.
Journal* g_journal = nullptr;

class Phased : public CustomBehaviour {
public:
    void EarlyAwake() override { g_journal->Add(Name() + ".EarlyAwake"); }
    void LateAwake() override { g_journal->Add(Name() + ".LateAwake"); }
    void EarlyStart() override { g_journal->Add(Name() + ".EarlyStart"); }
    void MediumStart() override { g_journal->Add(Name() + ".MediumStart"); }
    void LateStart() override { g_journal->Add(Name() + ".LateStart"); }
};

class StartAndAwakeQueueTest : public EngineTest {
protected:
    void SetUp() override { g_journal = &journal; }
    void TearDown() override {
        // The pointer is cleared only after the base teardown, so it stays valid while the base
        // class ends its work.
        EngineTest::TearDown();
        g_journal = nullptr;
    }
    Journal journal;
};

TEST_F(StartAndAwakeQueueTest, EachPhaseCompletesForAllBeforeTheNextAndInactiveOnesAreLeftOut) {
    engine.Scenes().SetBuildList({{"level", [](Scene& scene, std::string&) {
                                       scene.CreateGameObject("a").AddComponent<Phased>();
                                       scene.CreateGameObject("b").AddComponent<Phased>();
                                       GameObject& hidden = scene.CreateGameObject("hidden");
                                       hidden.AddComponent<Phased>();
                                       hidden.SetActive(false);
                                       scene.CreateGameObject("queue").AddComponent<StartAndAwakeQueue>();
                                       return true;
                                   }}});
    ASSERT_TRUE(engine.Scenes().LoadNow(0));
    EXPECT_EQ(journal.Entries(),
              (std::vector<std::string>{"a.EarlyAwake", "b.EarlyAwake", "a.LateAwake", "b.LateAwake"}));
    // Neither this object nor the late one joins the start phases: the queue keeps to the objects
    // it took on at load.
    Named("hidden")->SetActive(true);
    Create("late").AddComponent<Phased>();
    journal.Clear();
    Step(2);
    EXPECT_EQ(journal.Entries(), (std::vector<std::string>{"a.EarlyStart", "b.EarlyStart", "a.MediumStart",
                                                           "b.MediumStart", "a.LateStart", "b.LateStart"}));
}

}  // namespace
}  // namespace daub::testing
