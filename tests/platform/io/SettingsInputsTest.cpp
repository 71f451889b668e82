// Settings files that cannot be read, are not ours, hold values of the wrong kind, or are caught mid-write.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "FileHelpers.h"
#include "Unprivileged.h"
#include "platform/core/Log.h"
#include "platform/io/Files.h"
#include "platform/io/SettingsStore.h"
#include "testing/TempDir.h"

namespace daub {
namespace {

using testing::ReadText;
using testing::WriteText;

class SettingsInputsTest : public ::testing::Test {
protected:
    std::filesystem::path Main() const { return folder / "settings.json"; }
    std::filesystem::path Backup() const { return folder / "settings.json.bak"; }

    testing::TempDir temp;
    std::filesystem::path folder = temp.Path() / "data";
    LogCapture log;
};

// "Cannot read" is not "damaged": the file stays, and no save replaces what could not be read.
TEST_F(SettingsInputsTest, AFileThatCannotBeReadIsKeptAndNeverOverwritten) {
    const std::string intact = "{\"CurrentLevel\": 7}";
    WriteText(Main(), intact);
    WriteText(Backup(), "{\"CurrentLevel\": 6}");
    {
        Files::ScopedFault denied(Files::Call::Open, EACCES, 1, "settings.json");
        SettingsStore store(folder);
        EXPECT_EQ(store.GetInt("CurrentLevel"), 6);  // the backup, for this run
        ASSERT_EQ(log.Count(LogLevel::Warning, "cannot be read"), 1)
            << ::testing::PrintToString(log.Texts(LogLevel::Warning));
        EXPECT_EQ(log.Count(LogLevel::Warning, "damaged"), 0);
        EXPECT_FALSE(store.SetInt("CurrentLevel", 1));
        EXPECT_EQ(store.GetInt("CurrentLevel"), 1);  // kept in memory
        EXPECT_EQ(log.Count(LogLevel::Error, "cannot write " + Main().string()), 1);
    }
    EXPECT_EQ(ReadText(Main()), intact);
    EXPECT_EQ(SettingsStore(folder).GetInt("CurrentLevel"), 7);
}

TEST_F(SettingsInputsTest, AFileClosedToTheUserIsKept) {
    const std::string intact = "{\"CurrentLevel\": 7}";
    WriteText(Main(), intact);
    testing::GiveToNobody(folder, temp.Path());
    ASSERT_EQ(chmod(Main().c_str(), 0), 0);
    const testing::ChildResult child = testing::RunUnprivileged([&] {
        LogCapture childLog;
        SettingsStore store(folder);
        if (store.Has("CurrentLevel"))
            return 1;
        if (store.SetInt("CurrentLevel", 1))
            return 2;
        if (childLog.Count(LogLevel::Warning, "cannot be read") != 1)
            return 3;
        return 0;
    });
    chmod(Main().c_str(), 0644);
    if (child.skipped)
        GTEST_SKIP() << *child.skipped;
    EXPECT_EQ(child.status, 0) << "1: read anyway, 2: overwritten, 3: no warning";
    EXPECT_EQ(ReadText(Main()), intact);
}

// Values the store cannot hold are reported, and written back as they were until their key is set.
TEST_F(SettingsInputsTest, ValuesOfTheWrongKindAreReportedAndNotLost) {
    struct Case {
        const char* text;
        const char* shown;
    } cases[] = {{"1e10", "10000000000.0"},
                 {"99999999999", "99999999999"},
                 {"\"3\"", "\"3\""},
                 {"-2147483649", "-2147483649"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::filesystem::remove_all(folder);
        WriteText(Main(), std::string("{\"CurrentLevel\": ") + c.text + ", \"coins\": 5}");
        log.Clear();
        SettingsStore store(folder);
        EXPECT_FALSE(store.Has("CurrentLevel"));
        ASSERT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_EQ(log.Texts(LogLevel::Warning)[0],
                  "Settings: " + Main().string() + ": the value of \"CurrentLevel\" is " + c.shown +
                      ", not a whole number from -2147483648 to 2147483647; it is ignored");
        ASSERT_TRUE(store.SetInt("coins", 6));
        const auto doc = nlohmann::json::parse(ReadText(Main()));
        EXPECT_EQ(doc["CurrentLevel"], nlohmann::json::parse(c.text));  // still there
        ASSERT_TRUE(store.SetInt("CurrentLevel", 2));
        EXPECT_EQ(nlohmann::json::parse(ReadText(Main()))["CurrentLevel"], 2);
    }
}

TEST_F(SettingsInputsTest, AKeyWrittenTwiceIsReported) {
    WriteText(Main(), "{\"CurrentLevel\": 3, \"CurrentLevel\": 9}");
    SettingsStore store(folder);
    EXPECT_EQ(store.GetInt("CurrentLevel"), 9);
    ASSERT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_EQ(log.Texts(LogLevel::Warning)[0],
              "Settings: " + Main().string() +
                  ": the key at $.CurrentLevel is written more than once; the last value is used");
}

// A flush of the folder that fails after the rename: the value has landed, and is reported as such.
TEST_F(SettingsInputsTest, AFailedFolderFlushIsReportedAsWrittenButNotConfirmed) {
    SettingsStore store(folder);
    {
        Files::ScopedFault fault(Files::Call::SyncFolder, EIO);
        EXPECT_TRUE(store.SetInt("CurrentLevel", 4));
        EXPECT_TRUE(fault.Fired());
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    ASSERT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_EQ(log.Texts(LogLevel::Warning)[0].rfind(
                  "Settings: wrote " + Main().string() +
                      ", but cannot confirm it is durable: cannot flush the folder",
                  0),
              0u)
        << log.Texts(LogLevel::Warning)[0];
    EXPECT_EQ(SettingsStore(folder).GetInt("CurrentLevel"), 4);
}

// Each copy is flushed before it is renamed into place, and the folder after the last rename, so that a
// power cut leaves either the old file or the new one, never an empty one under the real name.
TEST_F(SettingsInputsTest, ASaveFlushesEachCopyBeforeItsRenameAndTheFolderLast) {
    SettingsStore store(folder);
    ASSERT_TRUE(store.SetInt("a", 1));
    std::vector<std::string> steps;
    Files::SetFaultHook([&](Files::Call call, const std::filesystem::path& path) {
        const std::string name = path.filename().string();
        if (call == Files::Call::Fsync)
            steps.push_back("flush " + name);
        else if (call == Files::Call::Rename)
            steps.push_back("rename to " + name);
        else if (call == Files::Call::SyncFolder)
            steps.push_back(path == folder ? "flush the folder" : "flush " + path.string());
        return 0;
    });
    const bool stored = store.SetInt("a", 2);
    Files::SetFaultHook({});
    EXPECT_TRUE(stored);
    EXPECT_EQ(steps, (std::vector<std::string>{"flush settings.json.bak.tmp", "rename to settings.json.bak",
                                               "flush settings.json.tmp", "rename to settings.json",
                                               "flush the folder"}));
}

// Each step of a write failing with its errno leaves the stored file as it was.
TEST_F(SettingsInputsTest, EveryWriteStepThatFailsLeavesTheFileAsItWas) {
    struct Case {
        Files::Call call;
        const char* path;  // the end of the path of the failing call
        int errnum;
    } cases[] = {{Files::Call::Open, ".json.bak.tmp", EROFS},   {Files::Call::Open, ".json.tmp", EACCES},
                 {Files::Call::Write, ".json.bak.tmp", ENOSPC}, {Files::Call::Write, ".json.tmp", ENOSPC},
                 {Files::Call::Fsync, ".json.bak.tmp", EIO},    {Files::Call::Fsync, ".json.tmp", EIO},
                 {Files::Call::Rename, ".json.bak", EXDEV},     {Files::Call::Rename, ".json", EBUSY}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.call)) + c.path);
        std::filesystem::remove_all(folder);
        SettingsStore store(folder);
        ASSERT_TRUE(store.SetInt("a", 1));
        ASSERT_TRUE(store.SetInt("a", 2));
        const std::string before = ReadText(Main());
        log.Clear();
        {
            Files::ScopedFault fault(c.call, c.errnum, 1, c.path);
            EXPECT_FALSE(store.SetInt("a", 3));
            EXPECT_TRUE(fault.Fired());
        }
        EXPECT_EQ(log.Count(LogLevel::Error, std::strerror(c.errnum)), 1)
            << ::testing::PrintToString(log.Texts(LogLevel::Error));
        EXPECT_EQ(ReadText(Main()), before);
        EXPECT_FALSE(std::filesystem::exists(folder / "settings.json.tmp"));
        EXPECT_FALSE(std::filesystem::exists(folder / "settings.json.bak.tmp"));
        EXPECT_EQ(store.GetInt("a"), 3);
        EXPECT_EQ(SettingsStore(folder).GetInt("a"), 2);
    }
}

TEST_F(SettingsInputsTest, StaleTemporariesAreRemovedWhenTheStoreOpens) {
    WriteText(Main(), "{\"a\": 1}");
    WriteText(folder / "settings.json.tmp", "{\"a\": 2");
    WriteText(folder / "settings.json.bak.tmp", "{\"a\":");
    SettingsStore store(folder);
    EXPECT_EQ(store.GetInt("a"), 1);
    EXPECT_FALSE(std::filesystem::exists(folder / "settings.json.tmp"));
    EXPECT_FALSE(std::filesystem::exists(folder / "settings.json.bak.tmp"));
    EXPECT_EQ(log.Records().size(), 0u);
}

// Only one temporary copy exists at any moment of a save, so a disk with room for one copy takes it.
TEST_F(SettingsInputsTest, ASaveNeedsOneTemporaryCopyAtATime) {
    SettingsStore store(folder);
    ASSERT_TRUE(store.SetInt("a", 1));
    int opens = 0, worst = 0;
    Files::SetFaultHook([&](Files::Call call, const std::filesystem::path& path) {
        if (call == Files::Call::Open && path.string().ends_with(".tmp")) {
            ++opens;
            int temporaries = 0;
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                temporaries += entry.path().extension() == ".tmp";
            worst = std::max(worst, temporaries);
        }
        return 0;
    });
    const bool stored = store.SetInt("a", 2);
    Files::SetFaultHook({});
    EXPECT_TRUE(stored);
    EXPECT_EQ(opens, 2);  // the backup copy and the new file
    EXPECT_EQ(worst, 0);  // no temporary was left when the next was made
}

TEST_F(SettingsInputsTest, AnOversizedFileIsRefusedAtTheCap) {
    std::string exact = "{\"a\": 1}";
    exact += std::string(SettingsStore::kMaxFileBytes - exact.size(), ' ');
    WriteText(Main(), exact);
    EXPECT_EQ(SettingsStore(folder).GetInt("a"), 1);  // exactly at the cap: read
    WriteText(Main(), exact + " ");
    WriteText(Backup(), "{\"a\": 2}");
    log.Clear();
    SettingsStore store(folder);
    EXPECT_EQ(store.GetInt("a"), 2);
    EXPECT_EQ(log.Count(LogLevel::Warning, "larger than 1 MiB"), 1)
        << ::testing::PrintToString(log.Texts(LogLevel::Warning));
    ASSERT_TRUE(store.SetInt("b", 3));
    EXPECT_EQ(ReadText(Backup()), "{\"a\": 2}");  // the oversized file was not copied into the backup
}

TEST_F(SettingsInputsTest, SpecialFilesAreReadAsDamagedWithoutBlocking) {
    std::filesystem::create_directories(folder);
    WriteText(Backup(), "{\"a\": 2}");
    for (int kind = 0; kind < 2; ++kind) {
        SCOPED_TRACE(kind);
        std::filesystem::remove(Main());
        if (kind == 0)
            ASSERT_EQ(mkfifo(Main().c_str(), 0644), 0);
        else
            std::filesystem::create_symlink("/dev/zero", Main());
        log.Clear();
        SettingsStore store(folder);
        EXPECT_EQ(store.GetInt("a"), 2);
        EXPECT_EQ(log.Count(LogLevel::Warning, "is not a regular file"), 1);
        // A save puts a real file in its place; /dev/zero itself is untouched.
        ASSERT_TRUE(store.SetInt("a", 3));
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(Main())));
        EXPECT_EQ(SettingsStore(folder).GetInt("a"), 3);
    }
}

}  // namespace
}  // namespace daub
