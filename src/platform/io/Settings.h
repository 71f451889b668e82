#pragma once
// The game's persistent integer store: one process-wide SettingsStore whose folder is the one given to
// SetFolder, else Paths::UserDataFolder(). It is opened on first use.
#include <filesystem>
#include <string_view>

#include "platform/io/SettingsStore.h"

namespace daub {

class Settings {
public:
    static bool Has(std::string_view key);
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Opens the store in `folder`; an empty path returns to Paths::UserDataFolder().
    static void SetFolder(std::filesystem::path folder);
    static std::filesystem::path Folder();
    // Reads the file again; without an explicit folder the data folder is looked up again too.
    static void Reload();
};

}  // namespace daub
