/*
 * Runs the project's own content checks over the shipped assets, so that broken data fails the
 * build's tests and not a player's game. Each test registers the game's component types with a
 * fresh engine's registry before it reads any content, because the files are checked against those
 * types. The content root is global to the process: the last test points it at a damaged copy and
 * must put it back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "content_types/ContentTypes.h"
#include "platform/core/Engine.h"
#include "platform/io/Paths.h"
#include "platform/scene/ContentValidator.h"
#include "ragdoll/Authoring.h"
#include "testing/TempDir.h"

namespace daub::app {
namespace {

// Everything under assets/ loads with the types the game registers: `daub validate` agrees.
TEST(ShippedContentTest, EveryContentFileLoadsWithTheGamesTypes) {
    Engine engine;
    ComponentRegistry& registry = ComponentRegistry::Of(engine);
    RegisterContentTypes(registry);
    Paths::SetContentRoot({});
    const ContentReport report = ContentValidator::CheckAll(registry);
    // An empty or wrong folder would also report no errors, so a minimum number of files is
    // required.
    EXPECT_GE(report.files, 3u);
    EXPECT_EQ(report.errors, std::vector<std::string>{});
}

// The enemy's stored ragdoll bone list is what `daub bake-bones` would write now.
TEST(ShippedContentTest, TheEnemysBoneListIsCurrent) {
    Engine engine;
    ComponentRegistry& registry = ComponentRegistry::Of(engine);
    RegisterContentTypes(registry);
    Paths::SetContentRoot({});
    std::ostringstream out, err;
    EXPECT_TRUE(BakeBones("prefabs/Enemy.json", registry, true, out, err)) << err.str();
}

// `daub validate` refuses a ragdoll bone list that lost an entry, or that was never baked.
TEST(ShippedContentTest, AStaleOrEmptyBoneListIsRefused) {
    Engine engine;
    ComponentRegistry& registry = ComponentRegistry::Of(engine);
    RegisterContentTypes(registry);
    Paths::SetContentRoot({});
    const std::filesystem::path shipped = Paths::ContentRoot();
    // Every pass damages its own fresh copy, and the shipped files are only read.
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "empty" : "stale");
        testing::TempDir dir;
        std::filesystem::copy(shipped, dir.Path(), std::filesystem::copy_options::recursive);
        const std::filesystem::path prefab = dir.Path() / "prefabs" / "Enemy.json";
        std::ifstream in(prefab);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Closed before the same path is opened again for writing below.
        in.close();
        const std::size_t list = text.find("\"_ragdollBonePaths\"");
        ASSERT_NE(list, std::string::npos);
        const std::size_t open = text.find('[', list), close = text.find(']', open);
        const std::size_t last = text.rfind(',', close);
        // For a list ["a", "b", "c"], the empty case keeps the brackets and gives [], while the
        // stale case cuts from the last comma up to the bracket and gives ["a", "b"]. Both remain
        // valid JSON, so the bone check is what has to object.
        text =
            empty ? text.substr(0, open + 1) + text.substr(close) : text.substr(0, last) + text.substr(close);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the check reads it.
        std::ofstream(prefab) << text;
        Paths::SetContentRoot(dir.Path());
        const std::vector<std::string> problems = CheckRagdollBoneLists(registry);
        // Restored before the assertion, which may leave the test early and would otherwise leave
        // later tests looking at a deleted folder.
        Paths::SetContentRoot({});
        ASSERT_EQ(problems.size(), 1u) << ::testing::PrintToString(problems);
        EXPECT_NE(problems[0].find("prefabs/Enemy.json: the ragdoll bone list is empty or stale"),
                  std::string::npos);
    }
    EXPECT_EQ(CheckRagdollBoneLists(registry), std::vector<std::string>{}) << "the shipped one is current";
}

}  // namespace
}  // namespace daub::app
