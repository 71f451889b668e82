/*
 * Checks the static Settings calls, which all act on one shared store in the folder last chosen,
 * and the rule that finds a user's data folder from the environment. Separate SettingsStore
 * objects opened on the same folder confirm what reached disk. The shared store outlives each
 * test, so a test that uses it picks its folder first.
 */
#include "platform/io/Settings.h"

#include <gtest/gtest.h>

#include <optional>

#include "FileHelpers.h"
#include "platform/io/Paths.h"
#include "testing/TempDir.h"

namespace daub {
namespace {

using testing::EnvGuard;
using testing::ReadText;
using testing::WriteText;

class SettingsTest : public ::testing::Test {
protected:
    // Never leave the shared store pointing at a real user folder.
    void TearDown() override { Settings::SetFolder(temp.Path() / "after"); }

    EnvGuard env{{"DAUB_DATA_DIR", "XDG_DATA_HOME", "HOME"}};
    testing::TempDir temp;
};

TEST_F(SettingsTest, TheSharedStoreWritesIntoTheChosenFolder) {
    Settings::SetFolder(temp.Path() / "one");
    EXPECT_EQ(Settings::Folder(), temp.Path() / "one");
    Settings::DeleteAll();
    Settings::SetInt("level", 5);
    EXPECT_TRUE(Settings::Has("level"));
    EXPECT_EQ(Settings::GetInt("level"), 5);
    EXPECT_EQ(SettingsStore(temp.Path() / "one").GetInt("level"), 5);

    // Switching folders must not carry values over: level is absent here, and is 5 again on return
    // to the first folder.
    Settings::SetFolder(temp.Path() / "two");
    EXPECT_FALSE(Settings::Has("level"));
    EXPECT_EQ(Settings::GetInt("level", -1), -1);
    Settings::SetFolder(temp.Path() / "one");
    EXPECT_EQ(Settings::GetInt("level"), 5);

    Settings::DeleteKey("level");
    EXPECT_FALSE(SettingsStore(temp.Path() / "one").Has("level"));
}

TEST_F(SettingsTest, ReloadPicksUpTheFileAsItIsOnDisk) {
    Settings::SetFolder(temp.Path());
    Settings::SetInt("a", 1);
    // Written past the shared store, which keeps answering 1 until Reload.
    WriteText(temp.Path() / "settings.json", "{\"a\": 2}");
    EXPECT_EQ(Settings::GetInt("a"), 1);
    Settings::Reload();
    EXPECT_EQ(Settings::GetInt("a"), 2);
}

TEST_F(SettingsTest, WithoutAFolderTheDataFolderRuleApplies) {
    setenv("DAUB_DATA_DIR", (temp.Path() / "from-env").c_str(), 1);
    // An empty path withdraws the explicit choice, so the folder now comes from the variable set
    // just above.
    Settings::SetFolder({});
    EXPECT_EQ(Settings::Folder(), temp.Path() / "from-env");
    Settings::SetInt("x", 1);
    EXPECT_EQ(SettingsStore(temp.Path() / "from-env").GetInt("x"), 1);
}

TEST_F(SettingsTest, UserDataFolderFollowsEnvironmentPrecedence) {
    struct Case {
        std::optional<std::string> dataDir, xdg, home;
        std::filesystem::path expected;
    } cases[] = {
        {"/data/dir", "/xdg", "/home/u", "/data/dir"},
        {std::nullopt, "/xdg", "/home/u", "/xdg/daub"},
        {"", "/xdg", "/home/u", "/xdg/daub"},  // empty counts as unset
        {std::nullopt, std::nullopt, "/home/u", "/home/u/.local/share/daub"},
        {std::nullopt, "relative/xdg", "/home/u",
         "/home/u/.local/share/daub"},  // relative XDG values are invalid
        {std::nullopt, std::nullopt, std::nullopt, std::filesystem::current_path() / ".daub"},
    };
    // Every row sets or clears all three variables, so nothing carries over from the row before.
    // DAUB_DATA_DIR is used as given, while the XDG and HOME folders get a subfolder appended.
    for (const Case& c : cases) {
        EnvGuard::Set("DAUB_DATA_DIR", c.dataDir);
        EnvGuard::Set("XDG_DATA_HOME", c.xdg);
        EnvGuard::Set("HOME", c.home);
        EXPECT_EQ(Paths::UserDataFolder(), c.expected);
    }
}

}  // namespace
}  // namespace daub
