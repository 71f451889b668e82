#pragma once
// Integers keyed by text, kept in <folder>/settings.json (a JSON object of key -> integer).
// Every change rewrites the file atomically and keeps the previous good file as settings.json.bak,
// so a crash at any moment leaves the last completed value readable.
#include <filesystem>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace daub {

class SettingsStore {
public:
    static constexpr std::string_view kFileName = "settings.json";
    // A larger file is not one of ours: it is read as damaged, never loaded or copied into the backup.
    static constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;

    // Loads the folder's settings at once (see Reload).
    explicit SettingsStore(std::filesystem::path folder);

    const std::filesystem::path& Folder() const { return _folder; }
    std::filesystem::path FilePath() const { return _folder / kFileName; }

    // Values that are not 32-bit integers in the file are absent; they are reported when the file is read
    // and written back unchanged until their key is set or deleted. A key written twice is reported and its
    // last value is used.
    bool Has(std::string_view key) const;
    int GetInt(std::string_view key, int defaultValue = 0) const;

    // Each change writes the whole file. A failed write is logged as an error, leaves the file as it was,
    // keeps the change in memory and returns false. A write that landed but whose folder flush failed is
    // logged as a warning and returns true. While the file exists but could not be read (permissions, I/O)
    // no write replaces it.
    bool SetInt(std::string_view key, int value);
    bool DeleteKey(std::string_view key);
    bool DeleteAll();

    // Reads the file again. A damaged file is reported in the log and replaced by the backup; with both
    // damaged the store is empty. Missing files (nothing stored yet) are not reported. Stale temporary
    // files of an interrupted write are removed when the store opens.
    void Reload();

private:
    bool Save();

    std::filesystem::path _folder;
    std::map<std::string, int, std::less<>> _values;
    std::map<std::string, std::string, std::less<>> _kept;  // entries that are not integers, as JSON text
    std::string _unreadable;                                // why the file could not be read, if so
};

}  // namespace daub
