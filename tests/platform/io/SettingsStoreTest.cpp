/*
 * Exercises a settings store against real files in a temporary folder: what is set must reach
 * disk, come back in a new store, and survive damage to the main file through its backup. Tests
 * put raw text at the two file names, open a store, and compare its answers with the files and the
 * captured log. A store answers from memory, so persistence is checked by reading the file or by
 * opening a second store on the same folder. The last part runs one test body over a table of main
 * and backup states.
 */
#include <gtest/gtest.h>

#include <climits>
#include <nlohmann/json.hpp>
#include <optional>

#include "FileHelpers.h"
#include "platform/core/Log.h"
#include "platform/io/SettingsStore.h"
#include "testing/TempDir.h"

namespace daub {
namespace {

using testing::ReadText;
using testing::WriteText;

class SettingsStoreTest : public ::testing::Test {
protected:
    std::filesystem::path Main() const { return folder / "settings.json"; }
    std::filesystem::path Backup() const { return folder / "settings.json.bak"; }

    testing::TempDir temp;
    // Members are initialised in declaration order, so this must stay below temp. Main() and
    // Backup() read it on each call, which lets a test point it elsewhere before opening a store.
    std::filesystem::path folder = temp.Path() / "data";
    LogCapture log;
};

TEST_F(SettingsStoreTest, ValuesSurviveIntoANewStore) {
    {
        // The inner scope destroys this store before the next one opens, so the values found later
        // can only have come from the file.
        SettingsStore store(folder);
        EXPECT_FALSE(store.Has("level"));
        EXPECT_EQ(store.GetInt("level", 7), 7);
        EXPECT_TRUE(store.SetInt("level", 3));
        EXPECT_TRUE(store.SetInt("min", INT_MIN));
        EXPECT_TRUE(store.SetInt("max", INT_MAX));
        EXPECT_TRUE(store.SetInt("", -1));
        // The quotes must be escaped in JSON and the last character is two bytes of UTF-8, so the
        // key tests both the writing and the parsing of names.
        EXPECT_TRUE(store.SetInt("key with \"quotes\" and \xc3\xa9", 12));
        EXPECT_TRUE(store.SetInt("level", 4));
        EXPECT_EQ(store.GetInt("level"), 4);
    }
    SettingsStore reopened(folder);
    EXPECT_EQ(reopened.GetInt("level"), 4);
    EXPECT_EQ(reopened.GetInt("min"), INT_MIN);
    EXPECT_EQ(reopened.GetInt("max"), INT_MAX);
    EXPECT_EQ(reopened.GetInt("", 5), -1);
    EXPECT_EQ(reopened.GetInt("key with \"quotes\" and \xc3\xa9"), 12);
    EXPECT_EQ(log.Records().size(), 0u);
}

TEST_F(SettingsStoreTest, TheFileIsAJsonObjectOfIntegersInACreatedFolder) {
    // None of these three folders exists yet, so the store has to create the whole chain.
    folder = temp.Path() / "a" / "b" / "c";
    SettingsStore store(folder);
    store.SetInt("coins", 250);
    store.SetInt("level", 2);
    // Comparing parsed documents keeps the test independent of spacing and key order in the file.
    const auto doc = nlohmann::json::parse(ReadText(Main()));
    EXPECT_EQ(doc, nlohmann::json({{"coins", 250}, {"level", 2}}));
}

TEST_F(SettingsStoreTest, DeletionsArePersistent) {
    SettingsStore store(folder);
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    EXPECT_TRUE(store.DeleteKey("a"));
    EXPECT_FALSE(store.Has("a"));
    // Deleting a key that was never stored counts as success, not as an error.
    EXPECT_TRUE(store.DeleteKey("never-stored"));
    EXPECT_FALSE(SettingsStore(folder).Has("a"));
    EXPECT_EQ(SettingsStore(folder).GetInt("b"), 2);
    EXPECT_TRUE(store.DeleteAll());
    EXPECT_FALSE(store.Has("b"));
    EXPECT_FALSE(SettingsStore(folder).Has("b"));
    // Deleting everything leaves a valid file holding an empty object; the file itself is not
    // removed.
    EXPECT_EQ(nlohmann::json::parse(ReadText(Main())), nlohmann::json::object());
}

TEST_F(SettingsStoreTest, EachWriteKeepsThePreviousFileAsBackupAndLeavesNoTemporaries) {
    SettingsStore store(folder);
    store.SetInt("a", 1);
    EXPECT_FALSE(std::filesystem::exists(Backup()));  // nothing to keep yet
    const std::string first = ReadText(Main());
    // The backup trails the main file by one write: after this call main holds 2 and the backup 1,
    // and after the deletion below the backup holds 2. A deletion therefore rotates the files just
    // as a set does.
    store.SetInt("a", 2);
    EXPECT_EQ(ReadText(Backup()), first);
    const std::string second = ReadText(Main());
    store.DeleteKey("a");
    EXPECT_EQ(ReadText(Backup()), second);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename());
    // A directory iterator gives no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"settings.json", "settings.json.bak"}));
}

TEST_F(SettingsStoreTest, ADamagedFileNeverReplacesAGoodBackup) {
    WriteText(Main(), "{\"a\": ");
    WriteText(Backup(), "{\"a\": 5}");
    SettingsStore store(folder);
    ASSERT_EQ(store.GetInt("a"), 5);
    // This save follows a load that fell back to the backup. Copying the damaged main file over
    // the backup here would destroy the only good copy, so the backup must keep its exact text
    // while the new main file gets both a = 5 and b = 6.
    store.SetInt("b", 6);
    EXPECT_EQ(ReadText(Backup()), "{\"a\": 5}");
    SettingsStore reopened(folder);
    EXPECT_EQ(reopened.GetInt("a"), 5);
    EXPECT_EQ(reopened.GetInt("b"), 6);
}

TEST_F(SettingsStoreTest, ValuesThatAreNotIntegersAreAbsent) {
    // Whole-looking numbers such as 2.0 and 1e2 are refused too, because the JSON parser reads
    // them as floating point. The range limits are tested on both sides: 2147483647 is kept and
    // 2147483648 is not, and likewise -2147483648 and -2147483649.
    WriteText(Main(), R"({"text": "1", "float": 1.5, "whole float": 2.0, "exponent": 1e2, "bool": true,
        "null": null, "array": [1], "object": {"x": 1}, "above": 2147483648, "below": -2147483649,
        "huge": 18446744073709551615, "ok": 7, "max": 2147483647, "min": -2147483648})");
    SettingsStore store(folder);
    for (const char* absent : {"text", "float", "whole float", "exponent", "bool", "null", "array", "object",
                               "above", "below", "huge"}) {
        // Has and the fallback value are both checked, so an ignored value can neither count as
        // present nor leak out in converted form.
        EXPECT_FALSE(store.Has(absent)) << absent;
        EXPECT_EQ(store.GetInt(absent, -9), -9) << absent;
    }
    EXPECT_EQ(store.GetInt("ok"), 7);
    EXPECT_EQ(store.GetInt("max"), INT_MAX);
    EXPECT_EQ(store.GetInt("min"), INT_MIN);
    // Each ignored value is reported with its key; none is silently dropped.
    EXPECT_EQ(log.Count(LogLevel::Warning), 11) << ::testing::PrintToString(log.Texts(LogLevel::Warning));
    EXPECT_EQ(log.Count(LogLevel::Warning, "the value of \"above\" is 2147483648, not a whole number"), 1);
    // Fourteen keys less the three accepted ones (ok, max and min) give 11, and each of those
    // warnings names the file.
    EXPECT_EQ(log.Count(LogLevel::Warning, Main().string()), 11);
}

TEST_F(SettingsStoreTest, StoresInDifferentFoldersAreIndependent) {
    SettingsStore a(temp.Path() / "a");
    SettingsStore b(temp.Path() / "b");
    a.SetInt("k", 1);
    b.SetInt("k", 2);
    EXPECT_EQ(SettingsStore(temp.Path() / "a").GetInt("k"), 1);
    EXPECT_EQ(SettingsStore(temp.Path() / "b").GetInt("k"), 2);
}

TEST_F(SettingsStoreTest, ReloadReadsChangesMadeOnDisk) {
    SettingsStore store(folder);
    store.SetInt("a", 1);
    // This changes the file behind the store's back. The store keeps answering 1 until Reload,
    // which then takes both the changed value and the new key.
    WriteText(Main(), "{\"a\": 9, \"b\": 3}");
    EXPECT_EQ(store.GetInt("a"), 1);
    store.Reload();
    EXPECT_EQ(store.GetInt("a"), 9);
    EXPECT_EQ(store.GetInt("b"), 3);
}

// How a damaged or missing main file and backup are read.
struct LoadCase {
    // Becomes part of the test name, so it must be unique and hold only characters GoogleTest
    // accepts there.
    const char* name;
    std::optional<std::string> main;  // nullopt: missing
    std::optional<std::string> backup;
    // Puts a folder at the main file's path, so something exists there that cannot be read as a
    // file. Leave main as nullopt in such a case, since both would claim the same path.
    bool mainIsFolder;
    std::optional<int> expected;  // value of "a"
    // True means exactly one warning and no other record; false means an entirely silent load.
    bool warns;
};

class SettingsLoadTest : public SettingsStoreTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(SettingsLoadTest, FallsBackToTheBackupAndReportsDamage) {
    const LoadCase& c = GetParam();
    std::filesystem::create_directories(folder);
    if (c.mainIsFolder)
        std::filesystem::create_directories(Main() / "inner");
    if (c.main)
        WriteText(Main(), *c.main);
    if (c.backup)
        WriteText(Backup(), *c.backup);

    // The files must be in place before this line, because the store loads them as it is
    // constructed.
    SettingsStore store(folder);
    EXPECT_EQ(store.Has("a"), c.expected.has_value());
    if (c.expected) {
        EXPECT_EQ(store.GetInt("a"), *c.expected);
    }
    if (!c.warns) {
        EXPECT_EQ(log.Records().size(), 0u);
        return;
    }
    ASSERT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_EQ(log.Records().size(), 1u);
    const std::string text = log.Texts(LogLevel::Warning)[0];
    EXPECT_NE(text.find(Main().string()), std::string::npos) << text;
    // Whether the backup was used or was itself damaged, the one warning has to name it as well as
    // the main file.
    if (c.backup) {
        EXPECT_NE(text.find(Backup().string()), std::string::npos) << text;
    }
}

// The two good texts hold different values so that the result tells which file was read: 1 for
// main, 2 for the backup.
const std::string kGoodMain = "{\"a\": 1}";
const std::string kGoodBackup = "{\"a\": 2}";

// A good main file hides a damaged backup without any warning, while a missing main file beside an
// existing backup does warn, even when that backup is good.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsLoadTest,
    ::testing::Values(LoadCase{"BothMissing", std::nullopt, std::nullopt, false, std::nullopt, false},
                      LoadCase{"MainGood", kGoodMain, kGoodBackup, false, 1, false},
                      LoadCase{"MainGoodBackupDamaged", kGoodMain, "garbage", false, 1, false},
                      LoadCase{"MainNotJson", "{\"a\": 1", kGoodBackup, false, 2, true},
                      LoadCase{"MainEmpty", "", kGoodBackup, false, 2, true},
                      LoadCase{"MainNotAnObject", "[1, 2]", kGoodBackup, false, 2, true},
                      LoadCase{"MainNumber", "17", kGoodBackup, false, 2, true},
                      LoadCase{"MainUnreadable", std::nullopt, kGoodBackup, true, 2, true},
                      LoadCase{"MainMissingBackupGood", std::nullopt, kGoodBackup, false, 2, true},
                      LoadCase{"BothDamaged", "{{", "\"a\"", false, std::nullopt, true},
                      LoadCase{"MainDamagedNoBackup", "nope", std::nullopt, false, std::nullopt, true},
                      LoadCase{"MainMissingBackupDamaged", std::nullopt, "[]", false, std::nullopt, true}),
    [](const ::testing::TestParamInfo<LoadCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace daub
