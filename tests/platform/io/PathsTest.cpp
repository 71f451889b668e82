/*
 * Checks where the content root comes from and which relative paths ResolveContent accepts below
 * it. SetUp builds a root with links that stay inside and links that lead out, then sets it as the
 * static content root; TearDown clears it, so no test passes its root on. Accepted paths come back
 * joined to the root, and refused ones give an empty path and an error that states the reason.
 */
#include "platform/io/Paths.h"

#include <gtest/gtest.h>

#include "FileHelpers.h"
#include "testing/TempDir.h"

namespace daub {
namespace {

using testing::EnvGuard;
using testing::WriteText;
namespace fs = std::filesystem;

class PathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // <temp>/assets is the root; <temp>/assets2 and <temp>/outside are beside it.
        WriteText(root / "scenes" / "level.json", "{}");
        WriteText(temp.Path() / "outside" / "secret.json", "{}");
        WriteText(temp.Path() / "assets2" / "file.json", "{}");
        fs::create_directory_symlink(temp.Path() / "outside", root / "out_absolute");
        // A relative target is read from the folder that holds the link, so "../outside" starts in
        // assets. The file link in scenes lies one level deeper and needs "../../".
        fs::create_directory_symlink("../outside", root / "out_relative");
        // "assets2" begins with the text "assets", so comparing paths as plain strings would take
        // it for a folder inside the root.
        fs::create_directory_symlink(temp.Path() / "assets2", root / "out_sibling");
        fs::create_directory_symlink("scenes", root / "in_link");
        fs::create_symlink("../../outside/secret.json", root / "scenes" / "secret_link.json");
        Paths::SetContentRoot(root);
    }
    void TearDown() override { Paths::SetContentRoot({}); }

    // Members are built in this order: the variable is saved before a test changes it, and `temp`
    // must exist before `root` is derived from it.
    EnvGuard env{{"DAUB_ASSETS"}};
    testing::TempDir temp;
    fs::path root = temp.Path() / "assets";
};

TEST_F(PathsTest, ContentRootDefaultsToTheEnvironmentThenTheWorkingFolder) {
    // An empty path removes the root set in SetUp, which would otherwise win over the variable, as
    // the last check shows.
    Paths::SetContentRoot({});
    setenv("DAUB_ASSETS", "/some/assets", 1);
    EXPECT_EQ(Paths::ContentRoot(), "/some/assets");
    unsetenv("DAUB_ASSETS");
    EXPECT_EQ(Paths::ContentRoot(), fs::current_path() / "assets");
    Paths::SetContentRoot(root);
    setenv("DAUB_ASSETS", "/some/assets", 1);
    EXPECT_EQ(Paths::ContentRoot(), root);
}

// Dots and double slashes are resolved in the text, so neither "other" nor the final file has to
// exist. A link that stays inside keeps its own name in the result.
TEST_F(PathsTest, PathsBelowTheRootResolve) {
    struct Case {
        std::string relative;
        fs::path expected;
    } cases[] = {
        {"scenes/level.json", root / "scenes/level.json"},
        {"scenes//level.json", root / "scenes/level.json"},
        {"./scenes/./level.json", root / "scenes/level.json"},
        {"other/../scenes/level.json", root / "scenes/level.json"},
        {"not/yet/there.json", root / "not/yet/there.json"},
        {"in_link/level.json", root / "in_link/level.json"},
        {"scenes", root / "scenes"},
    };
    for (const Case& c : cases) {
        fs::path out;
        std::string error = "stale";
        EXPECT_TRUE(Paths::ResolveContent(c.relative, out, error)) << c.relative << ": " << error;
        EXPECT_EQ(out, c.expected) << c.relative;
        EXPECT_EQ(error, "");
    }
}

TEST_F(PathsTest, PathsThatLeaveTheRootAreRefusedWithTheirName) {
    // Leaving the root is refused even when the path comes back, as
    // "./../assets/scenes/level.json" does; "a/b/../../.." goes down two levels and up three. The
    // NUL case passes its length of 15, because a plain literal would end after "scenes/a".
    struct Case {
        std::string relative;
        std::string reason;
    } cases[] = {
        {"", "is empty"},
        {"/etc/passwd", "is absolute"},
        {"//etc/passwd", "is absolute"},
        {"..", "leads outside the content root"},
        {"../outside/secret.json", "leads outside the content root"},
        {"scenes/../../outside/secret.json", "leads outside the content root"},
        {"./../assets/scenes/level.json", "leads outside the content root"},
        {"a/b/../../..", "leads outside the content root"},
        {".", "names the content root itself"},
        {"scenes/..", "names the content root itself"},
        {std::string("scenes/a\0b.json", 15), "contains a NUL character"},
        {"out_absolute/secret.json", "through a symbolic link"},
        {"out_relative/secret.json", "through a symbolic link"},
        {"out_relative", "through a symbolic link"},
        {"out_sibling/file.json", "through a symbolic link"},  // a sibling whose name starts like the root's
        {"scenes/secret_link.json", "through a symbolic link"},
    };
    for (const Case& c : cases) {
        fs::path out = "stale";
        std::string error;
        EXPECT_FALSE(Paths::ResolveContent(c.relative, out, error)) << c.relative;
        EXPECT_TRUE(out.empty()) << c.relative;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.relative << ": " << error;
        // An empty path has no name for the error to quote.
        if (c.relative.empty())
            continue;
        std::string shown;
        // The error must show a NUL as the two characters \0, so the expected name is built the
        // same way.
        for (char ch : c.relative)
            shown += ch == '\0' ? std::string("\\0") : std::string(1, ch);
        EXPECT_NE(error.find("'" + shown + "'"), std::string::npos) << error;
    }
}

TEST_F(PathsTest, ARootGivenWithATrailingSlashOrThroughALinkStillContainsItsFiles) {
    // The first root ends in a slash and so has an empty filename; the second is a link, created
    // when its turn comes. Links inside are still checked against the real folder, so out_relative
    // stays refused.
    for (const fs::path& r : {fs::path(root.string() + "/"), temp.Path() / "root_link"}) {
        if (r.filename() == "root_link")
            fs::create_directory_symlink(root, r);
        Paths::SetContentRoot(r);
        fs::path out;
        std::string error;
        EXPECT_TRUE(Paths::ResolveContent("scenes/level.json", out, error)) << r << ": " << error;
        EXPECT_FALSE(Paths::ResolveContent("out_relative/secret.json", out, error)) << r;
    }
}

}  // namespace
}  // namespace daub
