/*
 * Turns relative content names into paths that stay below a root folder, and picks that root and
 * the user data folder from the environment or the current directory. ReadContent goes through
 * ResolveContent, which judges the name as text first and only then asks the file system about
 * symbolic links. The root given to SetContentRoot is the one piece of shared state; the rest is
 * looked up again on each call.
 */
#include "platform/io/Paths.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "platform/io/Files.h"

namespace daub {

namespace {

std::filesystem::path& ExplicitContentRoot() {
    static std::filesystem::path root;
    return root;
}

// An unset variable and an empty one both come back as an empty view, so callers fall through to
// their next choice in either case.
std::string_view Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

// True when `p` equals `root` or lies below it, compared component by component.
bool IsWithin(const std::filesystem::path& p, const std::filesystem::path& root) {
    auto rootEnd = root.end();
    // A trailing separator yields an empty last component; it does not constrain anything.
    if (!root.has_filename() && root != root.root_path())
        --rootEnd;
    // Comparing whole components keeps /data/assets2/x out of /data/assets, which a plain text
    // prefix would let in. The walk stops at the shorter path, so reaching rootEnd means that
    // every root component matched.
    const auto [rootIt, pIt] = std::mismatch(root.begin(), rootEnd, p.begin(), p.end());
    return rootIt == rootEnd;
}

std::string Quoted(std::string_view relative) {
    std::string out = "'";
    for (char c : relative) {
        if (c == '\0')
            out += "\\0";
        else
            out += c;
    }
    return out + "'";
}

}  // namespace

void Paths::SetContentRoot(std::filesystem::path root) {
    ExplicitContentRoot() = std::move(root);
}

std::filesystem::path Paths::ContentRoot() {
    if (!ExplicitContentRoot().empty())
        return ExplicitContentRoot();
    if (const auto env = Env("DAUB_ASSETS"); !env.empty())
        return std::filesystem::path(env);
    return std::filesystem::current_path() / "assets";
}

bool Paths::ResolveContent(std::string_view relative, std::filesystem::path& out, std::string& error) {
    out.clear();
    const std::string name = "Content path " + Quoted(relative);
    if (relative.empty()) {
        error = "Content path is empty";
        return false;
    }
    if (relative.find('\0') != std::string_view::npos) {
        error = name + " contains a NUL character";
        return false;
    }
    const std::filesystem::path given(relative);
    // Joining the root with an absolute path would discard the root, so this must be refused
    // before the join.
    if (given.has_root_path()) {
        error = name + " is absolute; content paths are relative to the content root";
        return false;
    }
    // Folding the dots moves any escape to the front: "a/../../b" becomes "../b", so looking at
    // the first component is enough.
    const std::filesystem::path normal = given.lexically_normal();
    if (normal == ".") {
        error = name + " names the content root itself, not a file below it";
        return false;
    }
    if (*normal.begin() == "..") {
        error = name + " leads outside the content root";
        return false;
    }
    const std::filesystem::path root = ContentRoot();
    const std::filesystem::path candidate = root / normal;
    std::error_code ec;
    const std::filesystem::path realRoot = std::filesystem::weakly_canonical(root, ec);
    std::filesystem::path realCandidate;
    // A second call would overwrite `ec` and hide a failure to resolve the root.
    if (!ec)
        realCandidate = std::filesystem::weakly_canonical(candidate, ec);
    if (ec) {
        error = name + " cannot be resolved: " + ec.message();
        return false;
    }
    if (!IsWithin(realCandidate, realRoot)) {
        error = name + " leads outside the content root " + root.string() + " through a symbolic link";
        return false;
    }
    // The caller gets the path as joined, with its links unresolved; the canonical forms serve
    // only the check.
    out = candidate;
    error.clear();
    return true;
}

std::filesystem::path Paths::UserDataFolder() {
    if (const auto dir = Env("DAUB_DATA_DIR"); !dir.empty())
        return std::filesystem::path(dir);
    // Relative values are invalid by the XDG rules and are ignored.
    if (const auto xdg = Env("XDG_DATA_HOME"); !xdg.empty() && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / "daub";
    if (const auto home = Env("HOME"); !home.empty())
        return std::filesystem::path(home) / ".local" / "share" / "daub";
    return std::filesystem::current_path() / ".daub";
}

bool Paths::ReadContent(std::string_view relative, std::string& text, std::string& error) {
    std::filesystem::path file;
    // A path that was refused is never opened. Missing, unreadable and oversized files all give
    // false here and differ only in `error`.
    return ResolveContent(relative, file, error) &&
           Files::ReadAll(file, text, error) == Files::ReadResult::Ok;
}

}  // namespace daub
