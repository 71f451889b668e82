#pragma once
// Where content is read from and where user data is kept.
#include <filesystem>
#include <string>
#include <string_view>

namespace daub {

class Paths {
public:
    // An empty path returns to the default: $DAUB_ASSETS, else <current directory>/assets.
    static void SetContentRoot(std::filesystem::path root);
    static std::filesystem::path ContentRoot();

    // A path below the content root for a relative content path. Refuses empty, absolute and NUL-containing
    // paths and paths that lead outside the root, lexically or through a symbolic link; `error` then names
    // the path and `out` is cleared. The file itself need not exist.
    static bool ResolveContent(std::string_view relative, std::filesystem::path& out, std::string& error);
    // The whole of a content file (resolved as above, read as Files::ReadAll reads); false with `error`.
    static bool ReadContent(std::string_view relative, std::string& text, std::string& error);

    // $DAUB_DATA_DIR, else $XDG_DATA_HOME/daub (if absolute), else $HOME/.local/share/daub,
    // else <current directory>/.daub.
    static std::filesystem::path UserDataFolder();
};

}  // namespace daub
