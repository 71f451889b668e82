#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "FileHelpers.h"
#include "platform/core/Log.h"
#include "platform/io/SettingsStore.h"
#include "testing/TempDir.h"

namespace daub {
namespace {

using testing::ReadText;
using testing::WriteText;

class SettingsWriteFailureTest : public ::testing::Test {
protected:
    std::filesystem::path Main() const { return folder / "settings.json"; }

    testing::TempDir temp;
    std::filesystem::path folder = temp.Path() / "data";
};

// Something standing where one of the write's files must go makes that step fail for real.
TEST_F(SettingsWriteFailureTest, AFailedStepLeavesTheFileAsItWasAndKeepsTheValueInMemory) {
    struct Case {
        const char* blocked;  // a folder with a file inside is put at this name
        const char* step;     // the failure text names this step
    } cases[] = {
        {"settings.json.tmp", "cannot create"},
        {"settings.json.bak.tmp", "cannot create"},
        {"settings.json.bak", "cannot rename"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blocked);
        std::filesystem::remove_all(folder);
        SettingsStore store(folder);
        ASSERT_TRUE(store.SetInt("a", 1));
        const std::string before = ReadText(Main());
        const std::filesystem::path blocker = folder / c.blocked;
        std::filesystem::remove_all(blocker);
        WriteText(blocker / "inside", "x");

        LogCapture log;
        EXPECT_FALSE(store.SetInt("a", 2));
        EXPECT_EQ(store.GetInt("a"), 2);
        ASSERT_EQ(log.Count(LogLevel::Error), 1);
        const std::string text = log.Texts(LogLevel::Error)[0];
        EXPECT_NE(text.find("cannot write " + Main().string()), std::string::npos) << text;
        EXPECT_NE(text.find(c.step), std::string::npos) << text;
        EXPECT_NE(text.find(blocker.string()), std::string::npos) << text;
        EXPECT_EQ(ReadText(Main()), before);
        EXPECT_EQ(SettingsStore(folder).GetInt("a"), 1);
        EXPECT_TRUE(std::filesystem::is_directory(blocker));  // not removed by the clean-up
        EXPECT_FALSE(std::filesystem::is_regular_file(folder / "settings.json.tmp"));

        // Once the obstacle is gone the next write stores everything kept in memory.
        std::filesystem::remove_all(blocker);
        ASSERT_TRUE(store.SetInt("b", 3));
        SettingsStore reopened(folder);
        EXPECT_EQ(reopened.GetInt("a"), 2);
        EXPECT_EQ(reopened.GetInt("b"), 3);
    }
}

TEST_F(SettingsWriteFailureTest, AFolderThatIsAFileIsReportedAndLeftAlone) {
    WriteText(folder, "not a folder");
    LogCapture log;
    SettingsStore store(folder);
    EXPECT_FALSE(store.SetInt("a", 1));
    EXPECT_EQ(store.GetInt("a"), 1);
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    const std::string text = log.Texts(LogLevel::Error)[0];
    EXPECT_NE(text.find("cannot write " + Main().string()), std::string::npos) << text;
    // What stands where the folder should be is no folder: the store cannot read below it, says so, and
    // writes nothing there.
    EXPECT_NE(text.find("Not a directory"), std::string::npos) << text;
    EXPECT_EQ(ReadText(folder), "not a folder");
}

TEST_F(SettingsWriteFailureTest, ARenameOntoAFolderFails) {
    SettingsStore store(folder);
    WriteText(Main() / "inside", "x");
    LogCapture log;
    EXPECT_FALSE(store.SetInt("a", 1));
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_NE(log.Texts(LogLevel::Error)[0].find("cannot rename " + (folder / "settings.json.tmp").string()),
              std::string::npos)
        << log.Texts(LogLevel::Error)[0];
    EXPECT_FALSE(std::filesystem::exists(folder / "settings.json.tmp"));
}

// A file size limit makes write(2) itself fail; it runs in a child so the limit dies with it.
TEST_F(SettingsWriteFailureTest, AWriteThatRunsOutOfSpaceLeavesTheFileAsItWas) {
    SettingsStore store(folder);
    ASSERT_TRUE(store.SetInt("a", 1));
    const std::string before = ReadText(Main());
    ASSERT_LT(before.size(), 64u);

    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64, 64};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(10);
        LogCapture log;
        const bool stored = store.SetInt(std::string(200, 'k'), 2);
        if (stored)
            _exit(11);
        if (log.Count(LogLevel::Error, "cannot write " + (folder / "settings.json.tmp").string()) != 1)
            _exit(12);
        if (store.GetInt(std::string(200, 'k')) != 2)
            _exit(13);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no limit, 11: stored, 12: no error text, 13: value lost";
    EXPECT_EQ(ReadText(Main()), before);
    EXPECT_FALSE(std::filesystem::exists(folder / "settings.json.tmp"));  // the partial file is removed
}

}  // namespace
}  // namespace daub
