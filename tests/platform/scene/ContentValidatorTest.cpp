/*
 * Writes small content trees to a temporary folder and compares the validator's messages with the
 * exact text expected. A whole-tree check, a check of the scenes in a build list and a check of a
 * single file are each covered. Which types and file suffixes are known comes from the registry
 * passed in, so it has to be filled before a check runs. Objects built for checking must leave no
 * trace: Awake is not called and the active scene stays empty. The last test uses the game's own
 * content and a registry of its own.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "SceneTestSupport.h"
#include "diagnostics/Registration.h"
#include "game_flow/Registration.h"
#include "platform/animation/Registration.h"
#include "platform/io/Paths.h"
#include "platform/scene/ContentValidator.h"

namespace daub::testing {
namespace {

class ContentValidatorTest : public SceneFileTest {};

// Eight of the ten files count as content. The text file and the one in the folder starting with a
// dot are passed over; the latter holds broken JSON and would add an error if it were read.
TEST_F(ContentValidatorTest, EveryContentFileIsCheckedByItsKindAndEveryErrorListed) {
    Write("scenes/Good.json",
          R"({"kind": "scene", "objects": [{"name": "A", "components": [{"type": "Counter"}]},
                                                              {"prefab": "prefabs/Good.json"}]})");
    Write("prefabs/Good.json", R"({"kind": "prefab", "root": {"name": "G"}})");
    Write("prefabs/Bad.json", R"({"kind": "prefab", "root": {"name": "B", "layer": -1}})");
    Write("data/Pose.json", R"({"kind": "data", "type": "Pose", "fields": {"frames": 2}})");
    Write("data/BadPose.json", R"({"kind": "data", "type": "Posture"})");
    Write("misc/Unknown.json", R"({"name": "no kind"})");
    Write("anim/walk.clip.json", "whatever the format");
    // The second entry does not exist, so the error points at index 1.
    Write("build.json", R"({"kind": "build", "scenes": ["scenes/Good.json", "scenes/Gone.json"]})");
    Write("notes.txt", "not content");
    Write(".cache/Stale.json", "{");
    // The suffix decides before the content is looked at: walk.clip.json is not even JSON, yet the
    // only error for it is the one from this callback.
    registry.AddFileCheck(".clip.json", [](std::string_view path, std::string& error) {
        error = "clip check of " + std::string(path);
        return false;
    });
    // The counter is static, so values from earlier tests must be cleared first.
    Counter::awakes = 0;

    const ContentReport report = ContentValidator::CheckAll(registry);
    EXPECT_EQ(report.files, 8u);
    // The comparison includes the order, which follows the file paths.
    EXPECT_EQ(
        report.errors,
        (std::vector<std::string>{
            "anim/walk.clip.json: clip check of anim/walk.clip.json",
            "build.json: $.scenes[1]: missing scene 'scenes/Gone.json' (expected an existing file below the "
            "content root)",
            "data/BadPose.json: $.type: expected the name of a registered data type, got the string "
            "\"Posture\"",
            "misc/Unknown.json: $.kind: expected one of scene, prefab, build, data or a registered asset "
            "kind, "
            "got nothing",
            "prefabs/Bad.json: $.root.layer: -1 is out of range (expected 0 to 31)"}));
    EXPECT_EQ(Counter::awakes, 0);  // built, checked and thrown away without waking
    EXPECT_EQ(engine.Scenes().Active().ObjectCount(), 0u);
}

TEST_F(ContentValidatorTest, TheScenesOfABuildListAreCheckedInTheListsOrder) {
    Write("scenes/Manager.json", R"({"kind": "scene", "objects": [{"name": "M", "layer": 40}]})");
    Write("scenes/Level.json",
          R"({"kind": "scene", "objects": [{"name": "L", "components": [{"type": "Nope"}]}]})");
    Write("scenes/Fine.json", R"({"kind": "scene", "objects": [{"name": "F"}]})");
    // Fine.json stands between the two faulty scenes and adds nothing, so the second error belongs
    // to the third entry.
    Write("build.json",
          R"({"kind": "build", "scenes": ["scenes/Level.json", "scenes/Fine.json", "scenes/Manager.json"]})");
    Counter::awakes = 0;
    const std::vector<std::string> errors = ContentValidator::CheckBuildScenes("build.json", registry);
    // An assertion, because the lines below index into the list.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_TRUE(errors[0].starts_with("scenes/Level.json: $.objects[0].components[0].type: ")) << errors[0];
    EXPECT_EQ(errors[1], "scenes/Manager.json: $.objects[0].layer: 40 is out of range (expected 0 to 31)");
    EXPECT_EQ(engine.Scenes().Active().ObjectCount(), 0u);
    // A list that cannot be read is reported by loading it, not here.
    Write("build.json", "{");
    EXPECT_TRUE(ContentValidator::CheckBuildScenes("build.json", registry).empty());
}

TEST_F(ContentValidatorTest, AMissingContentFolderIsAnError) {
    // Points the root at a folder that was never created.
    Paths::SetContentRoot(content.Path() / "nowhere");
    const ContentReport report = ContentValidator::CheckAll(registry);
    EXPECT_EQ(report.files, 0u);
    EXPECT_EQ(report.errors, (std::vector<std::string>{(content.Path() / "nowhere").string() +
                                                       ": the content folder does not exist"}));
}

// The shipped level needs the whole game's types; the app's tests check it with them.
TEST(GameContentTest, TheGameFlowContentHasNoErrors) {
    // Starts empty, so only the components of the three registrations below are known to the
    // checks.
    ComponentRegistry registry;
    RegisterGameFlowComponents(registry);
    RegisterDiagnosticsComponents(registry);
    RegisterAnimationComponents(registry);
    // Selects the default root, where the game's content lies, whatever a previous test had set.
    Paths::SetContentRoot({});
    for (const char* file : {"scenes/Manager.json", "prefabs/LevelButtons.json"}) {
        // Adds the file's name to a failure, since both files share one expectation.
        SCOPED_TRACE(file);
        EXPECT_EQ(ContentValidator::CheckFile(file, registry), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace daub::testing
