#include <gtest/gtest.h>

#include <fstream>

#include "platform/io/Files.h"
#include "testing/TempDir.h"

namespace daub::testing {
namespace {

namespace fs = std::filesystem;

// Only a file that is not there is "missing"; anything else that stops a read is a failure (or, for what
// is no regular file, a refusal), so that callers never mistake an unreadable file for an absent one and
// write over it.
struct ReadCase {
    const char* name;
    fs::path (*make)(const fs::path& folder);
    Files::ReadResult expected;
};

fs::path Missing(const fs::path& folder) {
    return folder / "absent.json";
}
fs::path LinkLoop(const fs::path& folder) {
    fs::create_symlink(folder / "b", folder / "a");
    fs::create_symlink(folder / "a", folder / "b");
    return folder / "a";
}
fs::path ThroughAFile(const fs::path& folder) {
    std::ofstream(folder / "plain") << "x";
    return folder / "plain" / "settings.json";
}
fs::path AFolder(const fs::path& folder) {
    fs::create_directory(folder / "dir");
    return folder / "dir";
}

TEST(FilesReadTest, OnlyAnAbsentFileIsMissingAndEveryOtherFailureIsReportedAsSuch) {
    const ReadCase cases[] = {{"missing", Missing, Files::ReadResult::Missing},
                              {"symlink loop", LinkLoop, Files::ReadResult::Failed},
                              {"path through a regular file", ThroughAFile, Files::ReadResult::Failed},
                              {"a folder", AFolder, Files::ReadResult::Refused}};
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = c.make(dir.Path());
        std::string bytes = "stale", error;
        EXPECT_EQ(Files::ReadAll(file, bytes, error), c.expected);
        EXPECT_TRUE(bytes.empty());
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace daub::testing
