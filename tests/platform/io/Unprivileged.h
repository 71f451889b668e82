#pragma once
// Runs a test body in a child process as an unprivileged user, so that permissions stop reads and writes
// even when the tests run as root (as in CI). The child drops to uid and gid 65534 with no supplementary
// groups, as `setpriv --reuid=65534 --regid=65534 --clear-groups` does.
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace daub::testing {

inline constexpr uid_t kNobody = 65534;

struct ChildResult {
    std::optional<std::string> skipped;  // why the case cannot show its fault here
    int status = -1;                     // the body's result, 0 for success
};

// `body` returns 0 when everything held, else a code the caller explains. Folders the body must write in
// must belong to kNobody (see GiveToNobody).
inline ChildResult RunUnprivileged(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid < 0)
        return {"fork failed", -1};
    if (pid == 0) {
        alarm(20);
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
                               setresuid(kNobody, kNobody, kNobody) != 0))
            _exit(125);
        _exit(body());
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return {std::nullopt, -2};
    if (WEXITSTATUS(status) == 125)
        return {"cannot drop to uid 65534 here", -1};
    return {std::nullopt, WEXITSTATUS(status)};
}

// Hands `folder` and the folders above it, up to and including `top` (a test's own temporary folder),
// to kNobody, so the child can work in it. Nothing above `top` is touched.
inline void GiveToNobody(const std::filesystem::path& folder, const std::filesystem::path& top) {
    if (geteuid() != 0)
        return;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const auto rel = folder.lexically_relative(top);
    if (rel.empty() || *rel.begin() == "..")
        return;
    for (std::filesystem::path p = folder;; p = p.parent_path()) {
        if (::chown(p.c_str(), kNobody, kNobody) != 0 || p == top || !p.has_parent_path() || p == p.parent_path())
            break;
    }
}

}  // namespace daub::testing
