/*
 * Covers loading scene files into the engine: through the build list, into a scene that is already
 * running, and with content that must be refused. The tests write files below the temporary
 * content root, load them, and read the outcome from the objects, the log or the error list. Much
 * of it turns on when components wake, which Counter and Probe record: a failed load must wake
 * nothing, and a good one must have the fields in place first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "SceneTestSupport.h"
#include "platform/core/Objects.h"
#include "platform/scene/SceneFile.h"

namespace daub::testing {
namespace {

class SceneLoadTest : public SceneFileTest {
protected:
    // The counter is static and outlives a single test, so it has to start from zero each time.
    void SetUp() override { Counter::awakes = 0; }
};

TEST_F(SceneLoadTest, ABadSceneIsNotLoadedAndTheCurrentOneKeepsRunning) {
    Write("scenes/Good.json",
          R"({"kind": "scene", "objects": [{"name": "Ticker", "components": [{"type": "Counter"}]}]})");
    // Errors after objects that were already built: nothing of them may wake.
    Write("scenes/Bad.json", R"({"kind": "scene", "objects": [
        {"name": "Early", "components": [{"type": "Counter"}, {"type": "Counter"}]},
        {"name": "Broken", "components": [{"type": "Limits", "fields": {"Health": 0}}, {"type": "Missing"}]}]})");
    // The position in this list is the build index, so Good is 0 and Bad is 1.
    engine.Scenes().SetBuildList({{"Good", SceneFile::Builder("scenes/Good.json", registry)},
                                  {"Bad", SceneFile::Builder("scenes/Bad.json", registry)}});
    ASSERT_TRUE(engine.Scenes().LoadNow(0));
    Step(3);
    // Held across the failed load; comparing this address later shows that the object was kept and
    // not rebuilt under the same name.
    Counter& ticker = *Find("Ticker")->GetComponent<Counter>();
    const int updates = ticker.updates;
    ASSERT_EQ(Counter::awakes, 1);

    // Unlike LoadNow, this gives the caller no result here; the failure shows in the log after the
    // frames have run.
    SceneManager::LoadScene(1);
    Step(2);
    EXPECT_EQ(engine.Scenes().Active().Name(), "Good");
    EXPECT_EQ(Find("Ticker")->GetComponent<Counter>(), &ticker);
    // Both frames still updated the old scene, so the failed load did not cost it a frame.
    EXPECT_EQ(ticker.updates, updates + 2);
    // The bad file has two counters in "Early", so waking them would make this 3.
    EXPECT_EQ(Counter::awakes, 1);
    EXPECT_EQ(Find("Early"), nullptr);
    // Loading goes on after the first error: the bad Health and the unknown type are reported
    // together in one log entry.
    EXPECT_EQ(
        log.Texts(LogLevel::Error),
        (std::vector<std::string>{
            "Scene 'Bad' (build index 1) was not loaded: \n"
            "scenes/Bad.json: $.objects[1].components[0].fields.Health: 0 is out of range (expected at least "
            "1)\n"
            "scenes/Bad.json: $.objects[1].components[1].type: unknown component type 'Missing' (expected a "
            "registered component type)"}));
}

TEST_F(SceneLoadTest, BehavioursSwitchedOffInTheFileAreNotEnabled) {
    ASSERT_TRUE(LoadScene(R"({"kind": "scene", "objects": [
        {"name": "On", "components": [{"type": "Counter"}]},
        {"name": "Off", "components": [{"type": "Counter", "enabled": false}]},
        {"name": "Asleep", "active": false, "components": [{"type": "Counter"}]}]})"));
    Step(2);
    EXPECT_EQ(Find("On")->GetComponent<Counter>()->updates, 2);
    EXPECT_EQ(Find("Off")->GetComponent<Counter>()->updates, 0);
    EXPECT_EQ(Find("Asleep")->GetComponent<Counter>()->updates, 0);
    // "On" and "Off" make two: a disabled behaviour still wakes with its active object and merely
    // gets no updates.
    EXPECT_EQ(Counter::awakes, 2);  // the inactive object wakes on its first activation
}

// A load into a scene that is running (beside its objects, or under one of them) wakes each
// component once the file's fields are in it, not when it is attached with its defaults.
TEST_F(SceneLoadTest, ALoadIntoARunningSceneWakesComponentsWithTheirFields) {
    // The counts differ from each other and from the default of 3, so awakeCount tells what _count
    // was when the probe woke.
    const char* text = R"({"kind": "scene", "objects": [
        {"name": "Loaded", "components": [{"type": "Probe", "fields": {"_count": 7}}],
         "children": [{"name": "Inner", "components": [{"type": "Probe", "fields": {"_count": 11}}]}]}]})";
    struct Case {
        const char* where;
        bool parent;
        bool parentActive;
    };
    for (const Case& c : {Case{"scene root", false, true}, Case{"active parent", true, true},
                          Case{"inactive parent", true, false}}) {
        SCOPED_TRACE(c.where);
        // Without a holder the load gets a null parent and places its objects at the scene's root.
        GameObject* holder = c.parent ? &Create("Holder") : nullptr;
        if (holder)
            holder->SetActive(c.parentActive);
        std::vector<std::string> errors;
        // The text is handed over directly; no file is written under the path given here.
        ASSERT_TRUE(SceneFile::LoadText(text, "scenes/Added.json", engine.Scenes().Active(),
                                        holder ? &holder->GetTransform() : nullptr, registry, errors))
            << ::testing::PrintToString(errors);
        Transform& loaded = holder ? *holder->GetTransform().Find("Loaded") : Find("Loaded")->GetTransform();
        Probe& outer = *loaded.GetGameObject().GetComponent<Probe>();
        Probe& inner = *loaded.Find("Inner")->GetGameObject().GetComponent<Probe>();
        if (holder && !c.parentActive) {
            EXPECT_EQ(outer.awakeCount, -1);  // not woken until its parent is active
            // Activating the parent is what wakes the loaded objects in this case, after which the
            // same checks hold for all three.
            holder->SetActive(true);
        }
        EXPECT_EQ(outer.awakeCount, 7);
        EXPECT_EQ(inner.awakeCount, 11);
        Destroy(holder ? *holder : loaded.GetGameObject());
        // Carries out the destroy right away instead of leaving it for a frame, so nothing of this
        // case remains when the next one begins.
        engine.ProcessDestroys();
    }
}

TEST_F(SceneLoadTest, TheBuildListNamesItsScenesInOrder) {
    Write("scenes/Manager.json", R"({"kind": "scene", "objects": [{"name": "M"}]})");
    Write("scenes/Level1.json", R"({"kind": "scene", "objects": [{"name": "L"}]})");
    Write("build.json", R"({"kind": "build", "scenes": ["scenes/Manager.json", "scenes/Level1.json"]})");
    std::vector<SceneEntry> entries;
    std::vector<std::string> errors;
    ASSERT_TRUE(BuildList::Load("build.json", registry, entries, errors)) << ::testing::PrintToString(errors);
    ASSERT_EQ(entries.size(), 2u);
    // An entry is named after its file without folder or extension: "scenes/Manager.json" becomes
    // "Manager".
    EXPECT_EQ(entries[0].name, "Manager");
    EXPECT_EQ(entries[1].name, "Level1");
    engine.Scenes().SetBuildList(std::move(entries));
    ASSERT_TRUE(engine.Scenes().LoadNow(1));
    // The index is the entry's place in the list, counted from 0.
    EXPECT_EQ(engine.Scenes().Active().BuildIndex(), 1);
    EXPECT_NE(Find("L"), nullptr);
}

TEST_F(SceneLoadTest, BuildListEntriesOutsideTheRootOrMissingAreRefused) {
    Write("scenes/Manager.json", R"({"kind": "scene", "objects": []})");
    std::vector<SceneEntry> entries;
    std::vector<std::string> errors;
    // The first entry is good and the other four each fail in their own way: a path out of the
    // root, a missing file, an absolute path and a value that is not a string.
    EXPECT_FALSE(BuildList::LoadText(R"({"kind": "build", "scenes": ["scenes/Manager.json", "../Level1.json",
        "scenes/Level2.json", "/abs.json", 3]})",
                                     "build.json", &registry, entries, errors));
    // One bad entry refuses the whole list, so the good first entry is not handed over either.
    EXPECT_TRUE(entries.empty());
    EXPECT_EQ(errors,
              (std::vector<std::string>{
                  "build.json: $.scenes[1]: Content path '../Level1.json' leads outside the content root "
                  "(expected a "
                  "scene path inside the content root)",
                  "build.json: $.scenes[2]: missing scene 'scenes/Level2.json' (expected an existing file "
                  "below the "
                  "content root)",
                  "build.json: $.scenes[3]: Content path '/abs.json' is absolute; content paths are relative "
                  "to the "
                  "content root (expected a scene path inside the content root)",
                  "build.json: $.scenes[4]: expected the content path of a scene file, got the integer 3"}));
}

TEST_F(SceneLoadTest, FilesOutsideTheContentRootAreRefusedAlsoThroughLinks) {
    TempDir outside;
    // The target really exists and is a valid prefab, so the refusal below cannot come from a
    // missing or broken file.
    std::ofstream(outside.Path() / "Secret.json") << R"({"kind": "prefab", "root": {"name": "Secret"}})";
    std::filesystem::create_directories(content.Path() / "prefabs");
    // The path "prefabs/linked/Secret.json" has no ".." in it and looks like any inner path; the
    // link has to be followed to see that it leaves the root.
    std::filesystem::create_symlink(outside.Path(), content.Path() / "prefabs" / "linked");
    std::vector<std::string> errors;
    Scene& scene = engine.Scenes().Active();
    EXPECT_FALSE(SceneFile::Load("../Escape.json", scene, nullptr, registry, errors));
    EXPECT_EQ(errors,
              (std::vector<std::string>{"../Escape.json: Content path '../Escape.json' leads outside the "
                                        "content root (expected a scene path inside the content root)"}));
    const auto linked = Errors(R"({"kind": "scene", "objects": [{"prefab": "prefabs/linked/Secret.json"}]})");
    ASSERT_EQ(linked.size(), 1u);
    // rfind with position 0 can match just at the start, so a result of 0 means "begins with". The
    // start and the end of the message are pinned, and the text between them is left open.
    EXPECT_EQ(linked[0].rfind(
                  "scenes/Test.json: $.objects[0].prefab: Content path 'prefabs/linked/Secret.json' leads "
                  "outside the content root ",
                  0),
              0u)
        << linked[0];
    EXPECT_TRUE(
        linked[0].ends_with(" through a symbolic link (expected a prefab path inside the content root)"));
}

}  // namespace
}  // namespace daub::testing
