#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/core/Log.h"
#include "platform/io/SettingsStore.h"
#include "testing/TempDir.h"

namespace daub {
namespace {

// Reads one int from the pipe; false at its end.
bool ReadInt(int fd, int& value) {
    char* out = reinterpret_cast<char*>(&value);
    std::size_t done = 0;
    while (done < sizeof value) {
        const ssize_t n = read(fd, out + done, sizeof value - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

[[noreturn]] void StoreCounterForever(const std::filesystem::path& folder, int reportFd) {
    alarm(10);  // never outlive a parent that failed to kill us
    SettingsStore store(folder);
    for (int value = 1; value < 1000000; ++value) {
        if (!store.SetInt("counter", value))
            _exit(3);
        if (write(reportFd, &value, sizeof value) != static_cast<ssize_t>(sizeof value))
            _exit(2);
    }
    _exit(0);
}

// The child is killed at varying moments of its writes; what it confirmed must be there afterwards.
TEST(SettingsCrash, KillingAWriterNeverLosesTheLastStoredValue) {
    testing::TempDir temp;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::filesystem::path folder = temp.Path() / std::to_string(round);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            StoreCounterForever(folder, fds[1]);
        }
        close(fds[1]);
        int confirmed = 0;
        ASSERT_TRUE(ReadInt(fds[0], confirmed));  // the child is inside its loop
        usleep(static_cast<useconds_t>((round * 397) % 4000));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with " << WEXITSTATUS(status);
        for (int value; ReadInt(fds[0], value);)
            confirmed = value;
        close(fds[0]);

        LogCapture log;
        SettingsStore store(folder);
        EXPECT_EQ(log.Records().size(), 0u) << log.Records()[0].text;
        const int stored = store.GetInt("counter", -1);
        EXPECT_GE(stored, confirmed);
        EXPECT_LE(stored, confirmed + 1);
    }
}

}  // namespace
}  // namespace daub
