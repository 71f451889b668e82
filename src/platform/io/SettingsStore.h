#pragma once
// Integers keyed by text, kept in <folder>/settings.json (a JSON object of key -> integer).
// Every change rewrites the file atomically and keeps the previous good file as settings.json.bak,
// so a crash at any moment leaves the last completed value readable.
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace daub {

class SettingsStore {
public:
    static constexpr std::string_view kFileName = "settings.json";

    // Loads the folder's settings at once (see Reload).
    explicit SettingsStore(std::filesystem::path folder);

    const std::filesystem::path& Folder() const { return _folder; }
    std::filesystem::path FilePath() const { return _folder / kFileName; }

    // Values that are not 32-bit integers in the file are absent.
    bool Has(std::string_view key) const;
    int GetInt(std::string_view key, int defaultValue = 0) const;

    // Each change writes the whole file. A failed write is logged as an error, leaves the file as it was,
    // keeps the change in memory and returns false.
    bool SetInt(std::string_view key, int value);
    bool DeleteKey(std::string_view key);
    bool DeleteAll();

    // Reads the file again. A damaged file is reported in the log and replaced by the backup; with both
    // damaged the store is empty. Missing files (nothing stored yet) are not reported.
    void Reload();

private:
    bool Save();

    std::filesystem::path _folder;
    std::map<std::string, int, std::less<>> _values;
};

}  // namespace daub
