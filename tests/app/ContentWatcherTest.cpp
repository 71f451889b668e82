// Hot reload: an edited level shows at its next load, a broken edit is refused with the validator's
// messages and the level keeps the version it had.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/daub/ContentWatcher.h"
#include "content_types/ContentTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Objects.h"
#include "platform/io/Paths.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneFile.h"
#include "testing/TempDir.h"

namespace daub::app {
namespace {

// Edits scene files in a temporary folder, lets the watcher look at them, and then loads the level
// in a new engine to see which version it gets. The object's name marks the version: Hill is the
// starting content, Valley and River are edits. The watcher is built on the fixture's `entries`,
// and loading goes through those same entries, which is how an accepted edit reaches the engine.
// The build list must therefore be loaded before a watcher is made.
std::string Level(const std::string& objectName, const std::string& extra = "") {
    // `extra` is pasted right after the name's closing quote, so it is either empty or starts with
    // a comma.
    return R"({"kind": "scene", "objects": [{"name": ")" + objectName + R"(")" + extra + "}]}";
}

class ContentWatcherTest : public ::testing::Test {
protected:
    // The order matters: the build list is read relative to the content root and checked against
    // the registry, so types, root and files must be in place before it is loaded.
    ContentWatcherTest() {
        RegisterContentTypes(registry);
        std::filesystem::create_directories(folder.Path() / "scenes");
        Paths::SetContentRoot(folder.Path());
        Write("build.json", R"({"kind": "build", "scenes": ["scenes/Manager.json", "scenes/Level1.json"]})");
        Write("scenes/Manager.json", Level("Manager"));
        Write("scenes/Level1.json", Level("Hill"));
        std::vector<std::string> errors;
        // Entries and paths come from the same list. Level1.json is at index 1 of it, the index
        // LoadLevel loads.
        EXPECT_TRUE(BuildList::Load("build.json", registry, entries, errors));
        EXPECT_TRUE(BuildList::ScenePaths("build.json", paths, errors));
        EXPECT_EQ(paths, (std::vector<std::string>{"scenes/Manager.json", "scenes/Level1.json"}));
    }
    // Members are destroyed after this body, so the root is cleared while `folder` still exists.
    ~ContentWatcherTest() override { Paths::SetContentRoot({}); }

    // Each write stamps the file a second later than the last, as an editor's save a moment apart would.
    void Write(const std::string& path, const std::string& text) {
        const auto file = folder.Path() / path;
        // The unnamed stream closes at the end of this statement. Were it still open, its flush
        // could come after the stamp below and replace it with the real time.
        std::ofstream(file, std::ios::trunc) << text;
        stamp += std::chrono::seconds(1);
        std::filesystem::last_write_time(file, stamp);
    }

    // Loads the level through the entries the watcher dressed and tells which object it holds.
    std::string LoadLevel(Engine& engine) {
        // Each engine starts without the list, so it is handed over before every load.
        engine.Scenes().SetBuildList(entries);
        EXPECT_TRUE(engine.Scenes().LoadNow(1));
        for (const char* name : {"Hill", "Valley", "River"})
            if (FindGameObject(name))
                return name;
        // Reached when the level holds none of the known objects, so a failed comparison reads
        // "none".
        return "none";
    }

    ComponentRegistry registry;
    testing::TempDir folder;
    std::vector<SceneEntry> entries;
    std::vector<std::string> paths;
    // The constructor's three writes use now plus 1, 2 and 3 seconds, which gives a test's first
    // edit plus 4. Edits made within one clock tick thus still differ in time.
    std::filesystem::file_time_type stamp = std::filesystem::file_time_type::clock::now();
};

TEST_F(ContentWatcherTest, AnEditShowsAtTheNextLoadAndABrokenOneIsRefusedWithTheValidatorsMessage) {
    ContentWatcher watcher(registry, entries, paths);
    std::ostringstream out;
    // The files as they stood when the watcher was made are its starting point, so a first look
    // without edits prints nothing.
    watcher.Look(out);
    EXPECT_EQ(out.str(), "");

    Write("scenes/Level1.json", Level("Valley"));
    watcher.Look(out);
    EXPECT_EQ(out.str(), "daub: scenes/Level1.json reloaded; it shows from the next start of its level\n");
    {
        // The block ends this engine before another one is created.
        Engine engine;
        EXPECT_EQ(LoadLevel(engine), "Valley");
    }

    out.str("");
    // The broken version carries a new name as well, so loading it by mistake would show River
    // instead of Valley.
    Write("scenes/Level1.json", Level("River", R"(, "components": [{"type": "NoSuchThing"}])"));
    watcher.Look(out);
    const std::string message = out.str();
    // rfind with position 0 matches only at the start of the text, which is why `out` was emptied
    // before the edit.
    EXPECT_EQ(message.rfind("daub: scenes/Level1.json refused, the level keeps its last version:\n", 0), 0u)
        << message;
    EXPECT_NE(message.find("scenes/Level1.json: $.objects[0].components[0].type: "), std::string::npos)
        << message;
    EXPECT_NE(message.find("NoSuchThing"), std::string::npos) << message;
    {
        Engine engine;
        // Valley and not Hill: the level falls back to the last accepted edit, not to the content
        // it began with.
        EXPECT_EQ(LoadLevel(engine), "Valley");
    }

    // Refused once: the same broken file is not reported again, and the next good edit is taken.
    out.str("");
    watcher.Look(out);
    EXPECT_EQ(out.str(), "");
    Write("scenes/Level1.json", Level("River"));
    watcher.Look(out);
    EXPECT_NE(out.str().find("reloaded"), std::string::npos) << out.str();
    Engine engine;
    EXPECT_EQ(LoadLevel(engine), "River");
}

TEST_F(ContentWatcherTest, TheFolderIsLookedAtOnlyOnceTheIntervalHasPassed) {
    ContentWatcher watcher(registry, entries, paths);
    watcher._intervalSeconds = 0.5;
    std::ostringstream out;
    // The time is passed in, so no sleeping is needed. This poll starts the interval: at 10.49
    // only 0.49 s have passed and the edit stays unseen, while at 10.5 the full 0.5 s are up and
    // it is taken.
    watcher.Poll(10.0, out);
    Write("scenes/Level1.json", Level("Valley"));
    watcher.Poll(10.49, out);
    EXPECT_EQ(*watcher.Accepted("scenes/Level1.json"), Level("Hill"));
    watcher.Poll(10.5, out);
    EXPECT_EQ(*watcher.Accepted("scenes/Level1.json"), Level("Valley"));
    // A path outside the watched list gives null, so a result must be checked before it is
    // dereferenced unless the path is known to be listed.
    EXPECT_EQ(watcher.Accepted("scenes/Elsewhere.json"), nullptr);
}

TEST_F(ContentWatcherTest, AFileThatVanishesKeepsTheLastVersion) {
    ContentWatcher watcher(registry, entries, paths);
    // Removed after the watcher was made, so the watcher has already had a version to keep.
    std::filesystem::remove(folder.Path() / "scenes/Level1.json");
    std::ostringstream out;
    watcher.Look(out);
    EXPECT_EQ(out.str(), "");
    Engine engine;
    // The level loads although its file is gone from disk, so its content comes from what was kept
    // in memory.
    EXPECT_EQ(LoadLevel(engine), "Hill");
}

}  // namespace
}  // namespace daub::app
