/*
 * Checks how Files reads, writes and probes paths, with real obstacles such as devices, folders
 * and closed permissions, and with system calls made to fail through ScopedFault. A fault acts
 * while its object lives, so tests put it in a block and repeat the call afterwards to show that
 * it works again. Most checks look at the result, the error text and what is left on disk. The
 * permission tests run their calls through RunUnprivileged, since root is not held back by file
 * modes.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "FileHelpers.h"
#include "Unprivileged.h"
#include "platform/io/Files.h"
#include "testing/TempDir.h"

namespace daub {
namespace {

using testing::ReadText;
using testing::WriteText;

class FilesTest : public ::testing::Test {
protected:
    testing::TempDir temp;
};

// Files that never end or never open: each is refused at once, without reading it.
TEST_F(FilesTest, OnlyRegularFilesAreReadAndNothingBlocks) {
    const std::filesystem::path fifo = temp.Path() / "fifo";
    // An ordinary open of a FIFO for reading waits until someone opens it for writing, which would
    // hang the test.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const std::filesystem::path zero = temp.Path() / "zero";
    // The device is reached through a link in the temp folder, and the error has to name the link
    // as it was passed in, not its target.
    std::filesystem::create_symlink("/dev/zero", zero);
    const std::filesystem::path folder = temp.Path() / "folder";
    std::filesystem::create_directories(folder);
    struct Case {
        std::filesystem::path file;
        const char* reason;
    } cases[] = {{fifo, "it is not a regular file"},
                 {zero, "it is not a regular file"},
                 {"/dev/urandom", "it is not a regular file"},
                 {folder, "it is a folder"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        // Old contents, so that the check for empty bytes proves ReadAll clears them on a refusal.
        std::string bytes = "old", error;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(Files::ReadAll(c.file, bytes, error), Files::ReadResult::Refused);
        // A generous bound: it catches a refusal that comes only after long reading, not small
        // delays on a busy machine.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_TRUE(bytes.empty());
        EXPECT_EQ(error, "cannot read " + c.file.string() + ": " + c.reason);
    }
}

// The limit is inclusive: 1000 bytes pass with a cap of 1000 and are refused with a cap of 999.
TEST_F(FilesTest, TheSizeCapHoldsExactlyAtItsBound) {
    const std::filesystem::path file = temp.Path() / "f";
    WriteText(file, std::string(1000, 'x'));
    std::string bytes, error;
    EXPECT_EQ(Files::ReadAll(file, bytes, error, 1000), Files::ReadResult::Ok);
    EXPECT_EQ(bytes.size(), 1000u);
    EXPECT_EQ(Files::ReadAll(file, bytes, error, 999), Files::ReadResult::Refused);
    // `bytes` held the 1000 characters of the successful read, so a refusal must empty it.
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(error, "cannot read " + file.string() + ": larger than 999 bytes");
    EXPECT_EQ(Files::ReadAll(temp.Path() / "none", bytes, error), Files::ReadResult::Missing);
    // A path that goes on below a regular file counts as Failed, while a name that is absent from
    // an existing folder is Missing.
    EXPECT_EQ(Files::ReadAll(file / "below a file", bytes, error), Files::ReadResult::Failed);
}

// A file that exists but cannot be read is Failed, never Missing: it may hold something worth keeping.
TEST_F(FilesTest, AnUnreadableFileIsFailedNotMissing) {
    const std::filesystem::path file = temp.Path() / "locked";
    WriteText(file, "{}");
    {
        // The file itself is readable here; only the injected errno makes the open fail, and Fired
        // confirms that the fault was the cause.
        Files::ScopedFault fault(Files::Call::Open, EACCES);
        std::string bytes, error;
        EXPECT_EQ(Files::ReadAll(file, bytes, error), Files::ReadResult::Failed);
        EXPECT_EQ(error, "cannot open " + file.string() + ": " + std::strerror(EACCES));
        EXPECT_TRUE(fault.Fired());
    }
    {
        // Now the open succeeds and the read after it fails, which must not leave partial contents
        // in `bytes`.
        Files::ScopedFault fault(Files::Call::Read, EIO);
        std::string bytes, error;
        EXPECT_EQ(Files::ReadAll(file, bytes, error), Files::ReadResult::Failed);
        EXPECT_TRUE(bytes.empty());
    }
    // The same for real, as a user the file is closed to.
    ASSERT_EQ(chmod(file.c_str(), 0), 0);
    testing::GiveToNobody(temp.Path(), temp.Path());
    // The lambda's return value arrives in child.status: 0 when the read is Failed, 1 for any
    // other result.
    const testing::ChildResult child = testing::RunUnprivileged([&] {
        std::string bytes, error;
        return Files::ReadAll(file, bytes, error) == Files::ReadResult::Failed ? 0 : 1;
    });
    if (child.skipped)
        GTEST_SKIP() << *child.skipped;
    EXPECT_EQ(child.status, 0) << "1: not reported as Failed";
}

// The seam fails exactly the call it names, with its errno; every write step reports and cleans up.
TEST_F(FilesTest, TheFaultSeamFailsTheNamedCallOnly) {
    const std::filesystem::path file = temp.Path() / "out";
    struct Case {
        Files::Call call;
        int errnum;
        std::string text;  // the error names the step
        std::function<bool(std::string&)> run;
    } cases[] = {
        {Files::Call::Open, EROFS, "cannot create " + file.string(),
         [&](std::string& e) { return Files::WriteSynced(file, "abc", e); }},
        {Files::Call::Write, ENOSPC, "cannot write " + file.string(),
         [&](std::string& e) { return Files::WriteSynced(file, "abc", e); }},
        {Files::Call::Fsync, EIO, "cannot flush " + file.string(),
         [&](std::string& e) { return Files::WriteSynced(file, "abc", e); }},
        {Files::Call::Rename, EXDEV, "cannot rename " + file.string(),
         [&](std::string& e) { return Files::Rename(file, temp.Path() / "moved", e); }},
        {Files::Call::SyncFolder, EIO, "cannot flush the folder " + temp.Path().string(),
         [&](std::string& e) { return Files::SyncFolder(temp.Path(), e); }},
    };
    // Each round writes the file anew, runs the call with the fault and then once more without it.
    // The first run must fail and the second must succeed, so neither outcome can come from a
    // broken setup.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WriteText(file, "before");
        std::string error;
        {
            Files::ScopedFault fault(c.call, c.errnum);
            EXPECT_FALSE(c.run(error));
            EXPECT_TRUE(fault.Fired());
        }
        // rfind with position 0 tests only the start of the text, so the message must begin with
        // the failed step; the errno's description may follow anywhere.
        EXPECT_EQ(error.rfind(c.text, 0), 0u) << error;
        EXPECT_NE(error.find(std::strerror(c.errnum)), std::string::npos) << error;
        // Once writing has begun the old contents are lost, so the damaged file is removed. A
        // failed open, rename or folder flush leaves "before" untouched.
        if (c.call == Files::Call::Write || c.call == Files::Call::Fsync) {
            EXPECT_FALSE(std::filesystem::exists(file));  // no partial file is left
        } else {
            EXPECT_EQ(ReadText(file), "before");
        }
        // Without the fault the same call goes through.
        WriteText(file, "before");
        error.clear();
        EXPECT_TRUE(c.run(error)) << error;
        // Only the rename case creates this file; for the others remove finds nothing and returns
        // false.
        std::filesystem::remove(temp.Path() / "moved");
    }
}

TEST_F(FilesTest, TheSeamCountsCallsAndMatchesTheEndOfThePath) {
    // Fails the second open whose path ends in ".tmp". a.json does not count, a.tmp is number one,
    // b.tmp is number two and fails, and c.tmp passes because the fault fires once.
    Files::ScopedFault fault(Files::Call::Open, EACCES, 2, ".tmp");
    std::string error;
    EXPECT_TRUE(Files::WriteSynced(temp.Path() / "a.json", "x", error));  // not a match
    EXPECT_TRUE(Files::WriteSynced(temp.Path() / "a.tmp", "x", error));   // the first match
    EXPECT_EQ(fault.Seen(), 1);
    EXPECT_FALSE(fault.Fired());
    EXPECT_FALSE(Files::WriteSynced(temp.Path() / "b.tmp", "x", error));  // the second
    EXPECT_TRUE(fault.Fired());
    EXPECT_TRUE(Files::WriteSynced(temp.Path() / "c.tmp", "x", error));
}

// Outputs are checked before a run, so that a run never ends with nothing written and a success.
TEST_F(FilesTest, UnwritableOutputsAreFoundBeforehand) {
    WriteText(temp.Path() / "plain", "x");
    std::filesystem::create_directories(temp.Path() / "dir");
    // The reason is compared as a prefix. For a file the message names the file first and then
    // carries the folder's own error, as in the /proc/self/daub.json case.
    struct Case {
        std::filesystem::path path;
        bool file;  // CheckWritableFile, else CheckWritableFolder
        std::string reason;
    } cases[] = {
        {"", false, "an empty folder name"},
        {"/proc/daub-test", false, "cannot make the folder /proc/daub-test"},
        {"/proc/self", false, "cannot write in the folder /proc/self"},
        {temp.Path() / "plain", false, "cannot make the folder " + (temp.Path() / "plain").string()},
        {temp.Path() / "plain" / "below", false, "cannot make the folder"},
        {"/proc/self/daub.json", true, "cannot write /proc/self/daub.json: cannot write in the folder"},
        {temp.Path() / "dir", true, "cannot write " + (temp.Path() / "dir").string() + ": it is a folder"},
        {"/dev/null/x", true, "cannot write /dev/null/x: cannot make the folder /dev/null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        std::string error;
        EXPECT_FALSE(c.file ? Files::CheckWritableFile(c.path, error) : Files::CheckWritableFolder(c.path, error));
        EXPECT_EQ(error.rfind(c.reason, 0), 0u) << error;
    }
    std::string error;
    // The check creates the folders that are missing, which is why new/deep can be examined below.
    EXPECT_TRUE(Files::CheckWritableFolder(temp.Path() / "new" / "deep", error)) << error;
    EXPECT_TRUE(Files::CheckWritableFile(temp.Path() / "other" / "run.json", error)) << error;
    EXPECT_TRUE(Files::CheckWritableFile(temp.Path() / "plain", error)) << error;
    EXPECT_EQ(ReadText(temp.Path() / "plain"), "x");  // checked, not truncated
    // The probes are gone.
    EXPECT_TRUE(std::filesystem::is_empty(temp.Path() / "new" / "deep"));
    {
        // "dir" exists and could be written, so this failure comes from the open of the probe: the
        // check really tries to create something instead of judging by permissions.
        Files::ScopedFault readOnly(Files::Call::Open, EROFS);
        EXPECT_FALSE(Files::CheckWritableFolder(temp.Path() / "dir", error));
        EXPECT_NE(error.find(std::strerror(EROFS)), std::string::npos) << error;
    }
}

TEST_F(FilesTest, AFolderClosedToTheUserIsNotWritable) {
    const std::filesystem::path locked = temp.Path() / "locked";
    // The locked folder is created after this call, so it is handed over by a call of its own.
    testing::GiveToNobody(temp.Path(), temp.Path());
    std::filesystem::create_directories(locked);
    testing::GiveToNobody(locked, temp.Path());
    // Mode 0500 lets the owner list and enter the folder but create nothing in it.
    ASSERT_EQ(chmod(locked.c_str(), 0500), 0);
    // The checks run in order and the number returned names the first one that wrongly passed; 0
    // means that each was refused.
    const testing::ChildResult child = testing::RunUnprivileged([&] {
        std::string error;
        if (Files::CheckWritableFolder(locked, error))
            return 1;
        if (Files::CheckWritableFolder(locked / "data", error))
            return 2;
        if (Files::CheckWritableFile(locked / "run.json", error))
            return 3;
        return 0;
    });
    // Write permission comes back before the skip can leave the test, so both ways out leave the
    // folder open to its owner.
    chmod(locked.c_str(), 0700);
    if (child.skipped)
        GTEST_SKIP() << *child.skipped;
    EXPECT_EQ(child.status, 0) << "1: the folder, 2: a folder below it, 3: a file in it passed as writable";
}

}  // namespace
}  // namespace daub
