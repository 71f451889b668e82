#include "platform/io/SettingsStore.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/io/Files.h"

namespace daub {

namespace {

using Values = std::map<std::string, int, std::less<>>;

enum class LoadResult { Ok, Missing, Damaged };

std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix) {
    std::filesystem::path out = file;
    out += suffix;
    return out;
}

// Parses settings text; false (with a reason) when it is not a JSON object.
bool Parse(const std::string& bytes, Values& values, std::string& reason) {
    const nlohmann::json doc = nlohmann::json::parse(bytes, nullptr, false);
    if (doc.is_discarded()) {
        reason = "not valid JSON";
        return false;
    }
    if (!doc.is_object()) {
        reason = "not a JSON object";
        return false;
    }
    values.clear();
    for (const auto& [key, value] : doc.items()) {
        if (value.is_number_unsigned()) {
            const auto v = value.get<std::uint64_t>();
            if (v <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
                values[key] = static_cast<int>(v);
        } else if (value.is_number_integer()) {
            const auto v = value.get<std::int64_t>();
            if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
                values[key] = static_cast<int>(v);
        }
    }
    return true;
}

LoadResult Load(const std::filesystem::path& file, Values& values, std::string& reason) {
    std::string bytes;
    switch (Files::ReadAll(file, bytes, reason)) {
        case Files::ReadResult::Missing:
            return LoadResult::Missing;
        case Files::ReadResult::Failed:
            return LoadResult::Damaged;
        case Files::ReadResult::Ok:
            break;
    }
    return Parse(bytes, values, reason) ? LoadResult::Ok : LoadResult::Damaged;
}

}  // namespace

SettingsStore::SettingsStore(std::filesystem::path folder) : _folder(std::move(folder)) {
    Reload();
}

bool SettingsStore::Has(std::string_view key) const {
    return _values.find(key) != _values.end();
}

int SettingsStore::GetInt(std::string_view key, int defaultValue) const {
    const auto it = _values.find(key);
    return it != _values.end() ? it->second : defaultValue;
}

bool SettingsStore::SetInt(std::string_view key, int value) {
    const auto it = _values.find(key);
    if (it != _values.end())
        it->second = value;
    else
        _values.emplace(std::string(key), value);
    return Save();
}

bool SettingsStore::DeleteKey(std::string_view key) {
    const auto it = _values.find(key);
    if (it != _values.end())
        _values.erase(it);
    return Save();
}

bool SettingsStore::DeleteAll() {
    _values.clear();
    return Save();
}

void SettingsStore::Reload() {
    _values.clear();
    const std::filesystem::path main = FilePath();
    const std::filesystem::path backup = WithSuffix(main, ".bak");
    std::string mainReason;
    const LoadResult mainResult = Load(main, _values, mainReason);
    if (mainResult == LoadResult::Ok)
        return;
    std::string backupReason;
    const LoadResult backupResult = Load(backup, _values, backupReason);
    if (mainResult == LoadResult::Missing && backupResult == LoadResult::Missing)
        return;

    const std::string mainState = mainResult == LoadResult::Missing
                                      ? "Settings: " + main.string() + " is missing"
                                      : "Settings: " + main.string() + " is damaged (" + mainReason + ")";
    switch (backupResult) {
        case LoadResult::Ok:
            Log::Warning(mainState + "; loaded the backup " + backup.string());
            break;
        case LoadResult::Missing:
            Log::Warning(mainState + " and there is no backup; the settings are empty");
            break;
        case LoadResult::Damaged:
            _values.clear();
            Log::Warning(mainState + " and the backup " + backup.string() + " is damaged too (" +
                         backupReason + "); the settings are empty");
            break;
    }
}

bool SettingsStore::Save() {
    const std::filesystem::path main = FilePath();
    const std::filesystem::path temp = WithSuffix(main, ".tmp");
    const std::filesystem::path backup = WithSuffix(main, ".bak");
    const std::filesystem::path backupTemp = WithSuffix(main, ".bak.tmp");
    auto fail = [&](const std::string& why) {
        Log::Error("Settings: cannot write " + main.string() + ": " + why);
        Files::RemoveIfFile(temp);
        Files::RemoveIfFile(backupTemp);
        return false;
    };

    std::error_code ec;
    std::filesystem::create_directories(_folder, ec);
    if (ec)
        return fail("cannot create the folder " + _folder.string() + ": " + ec.message());

    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : _values)
        doc[key] = value;
    std::string error;
    if (!Files::WriteSynced(temp, doc.dump(2) + "\n", error))
        return fail(error);

    // The current file becomes the backup only if it is good: a damaged one must not replace a good backup.
    std::string current;
    Values ignored;
    std::string reason;
    if (Files::ReadAll(main, current, reason) == Files::ReadResult::Ok && Parse(current, ignored, reason)) {
        if (!Files::WriteSynced(backupTemp, current, error) || !Files::Rename(backupTemp, backup, error))
            return fail(error);
    }
    if (!Files::Rename(temp, main, error))
        return fail(error);
    if (!Files::SyncFolder(_folder, error))
        return fail(error);
    return true;
}

}  // namespace daub
