// The helper of scripts/killtest.sh: writes settings until it is killed, reads them back the way a new run
// of the game does, and kills a program at the moment it starts a save.
//   store_killer write DIR KEY FROM        stores FROM, FROM+1, ... under KEY, printing each confirmed value
//   store_killer read DIR KEY              prints the stored value ("none" if absent); exit 1 when the read
//                                          logged anything (a damaged file) or left a temporary file behind
//   store_killer kill-on-save DIR US CMD...  runs CMD and kills it with SIGKILL US microseconds after a
//                                          temporary file appears in DIR; prints "killed in save" or
//                                          "finished <status>"
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"
#include "platform/io/SettingsStore.h"

namespace {

using namespace daub;

int Usage() {
    std::fprintf(stderr,
                 "usage: store_killer write DIR KEY FROM | read DIR KEY | kill-on-save DIR US CMD...\n");
    return 2;
}

bool HasTemporary(const std::filesystem::path& folder) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == ".tmp")
            return true;
    return false;
}

int Write(const std::filesystem::path& folder, const std::string& key, int from) {
    SettingsStore store(folder);
    for (int value = from;; ++value) {
        if (!store.SetInt(key, value))
            return 3;
        // Unbuffered, so the killer's reader knows every value the store confirmed.
        std::printf("%d\n", value);
        std::fflush(stdout);
    }
}

int Read(const std::filesystem::path& folder, const std::string& key) {
    int reports = 0;
    std::string first;
    const Log::SinkId sink = Log::AddSink([&](LogLevel level, std::string_view text) {
        if (level != LogLevel::Info && reports++ == 0)
            first = text;
    });
    SettingsStore store(folder);
    Log::RemoveSink(sink);
    if (store.Has(key))
        std::printf("%d\n", store.GetInt(key));
    else
        std::printf("none\n");
    if (reports > 0) {
        std::fprintf(stderr, "store_killer: the read reported: %s\n", first.c_str());
        return 1;
    }
    if (HasTemporary(folder)) {
        std::fprintf(stderr, "store_killer: a temporary file is left in %s\n", folder.c_str());
        return 1;
    }
    return 0;
}

void SpinMicroseconds(long us) {
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const long elapsed = (now.tv_sec - start.tv_sec) * 1000000L + (now.tv_nsec - start.tv_nsec) / 1000L;
        if (elapsed >= us)
            return;
    }
}

int KillOnSave(const std::filesystem::path& folder, long delayUs, char** command) {
    const int watch = inotify_init1(IN_CLOEXEC);
    if (watch < 0 || inotify_add_watch(watch, folder.c_str(), IN_CREATE | IN_MOVED_TO) < 0) {
        std::perror("store_killer: inotify");
        return 2;
    }
    const pid_t pid = fork();
    if (pid < 0)
        return 2;
    if (pid == 0) {
        execvp(command[0], command);
        std::perror("store_killer: exec");
        _exit(127);
    }
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        pollfd fd{watch, POLLIN, 0};
        const int ready = poll(&fd, 1, 100);
        if (ready > 0) {
            const ssize_t n = read(watch, buffer, sizeof buffer);
            bool saving = false;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && std::string_view(event->name).ends_with(".tmp"))
                    saving = true;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
            if (saving) {
                SpinMicroseconds(delayUs);
                kill(pid, SIGKILL);
                int status = 0;
                waitpid(pid, &status, 0);
                std::printf(WIFSIGNALED(status) ? "killed in save\n" : "finished %d\n", WEXITSTATUS(status));
                return 0;
            }
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            std::printf("finished %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
            return 0;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 4 && args[0] == "write")
        return Write(args[1], args[2], std::atoi(args[3].c_str()));
    if (args.size() == 3 && args[0] == "read")
        return Read(args[1], args[2]);
    if (args.size() >= 4 && args[0] == "kill-on-save")
        return KillOnSave(args[1], std::atol(args[2].c_str()), argv + 4);
    return Usage();
}
