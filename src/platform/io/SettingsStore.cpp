/*
 * Holds the settings in memory, answers reads from there and rewrites the whole file on each
 * change. Reload fills the maps from the main file or, failing that, from the backup; Save merges
 * them into one JSON object, turns the current good file into the backup and then swaps the new
 * file in. A main file that exists but cannot be read sets _unreadable, which blocks Save until a
 * later Reload gets past it.
 */
#include "platform/io/SettingsStore.h"

#include <limits>
#include <optional>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/io/Files.h"
#include "platform/io/JsonText.h"

namespace daub {

namespace {

using Values = std::map<std::string, int, std::less<>>;

// Damaged and Unreadable must stay apart: a damaged file may be overwritten by the next save,
// while an unreadable one may still hold good data and blocks saving.
enum class LoadResult { Ok, Missing, Damaged, Unreadable };

std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix) {
    // Appending with += keeps the suffix in the file name, as in settings.json.tmp; the / operator
    // would make it a child path.
    std::filesystem::path out = file;
    out += suffix;
    return out;
}

std::string Quoted(std::string_view key) {
    return nlohmann::json(std::string(key)).dump();
}

// What a settings file held besides its integers: problems to report and entries to keep as they were.
struct Extras {
    std::vector<std::string> warnings;
    nlohmann::json kept = nlohmann::json::object();
};

std::optional<int> AsInt(const nlohmann::json& value) {
    // The library also reports unsigned numbers as integers, so the unsigned test has to come
    // first. Each range check runs on the 64-bit value before the cast: 2147483648 is refused here
    // instead of wrapping to a negative int. A number such as 1.0 is a float, matches neither
    // branch and counts as no integer.
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            return static_cast<int>(v);
    } else if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
            return static_cast<int>(v);
    }
    return std::nullopt;
}

// Parses settings text; false (with a reason) when it is not a JSON object. Values that are not 32-bit
// integers and keys written twice are listed in `extras`.
bool Parse(const std::string& bytes, Values& values, std::string& reason, Extras* extras = nullptr) {
    nlohmann::json doc;
    json_text::ParseError error;
    // Passing this list makes the strict parser record repeated keys instead of failing, so a file
    // with a duplicate still loads.
    std::vector<std::string> duplicates;
    if (!json_text::Parse(bytes, doc, error, &duplicates)) {
        reason = "not valid JSON: " + error.message;
        return false;
    }
    if (!doc.is_object()) {
        reason = "not a JSON object";
        return false;
    }
    // Cleared only once the text has proved to be an object, so a failed parse leaves the caller's
    // map as it was.
    values.clear();
    for (const auto& [key, value] : doc.items()) {
        if (const std::optional<int> v = AsInt(value)) {
            values[key] = *v;
            continue;
        }
        // Callers without `extras` only want the integers or a verdict on the file; an entry of
        // another type does not make the file bad.
        if (!extras)
            continue;
        extras->kept[key] = value;
        std::string shown = value.dump();
        if (shown.size() > 40)
            shown = shown.substr(0, 40) + "...";
        extras->warnings.push_back("the value of " + Quoted(key) + " is " + shown +
                                   ", not a whole number from -2147483648 to 2147483647; it is ignored");
    }
    if (extras)
        for (const std::string& path : duplicates)
            extras->warnings.push_back("the key at " + path + " is written more than once; the last value is used");
    return true;
}

LoadResult Load(const std::filesystem::path& file, Values& values, std::string& reason, Extras* extras) {
    std::string bytes;
    switch (Files::ReadAll(file, bytes, reason, SettingsStore::kMaxFileBytes)) {
        case Files::ReadResult::Missing:
            return LoadResult::Missing;
        case Files::ReadResult::Failed:
            return LoadResult::Unreadable;
        // Not a regular file or over the size cap: it could never be loaded, so it is treated like
        // broken text and the backup is tried.
        case Files::ReadResult::Refused:
            return LoadResult::Damaged;
        case Files::ReadResult::Ok:
            break;
    }
    return Parse(bytes, values, reason, extras) ? LoadResult::Ok : LoadResult::Damaged;
}

}  // namespace

SettingsStore::SettingsStore(std::filesystem::path folder) : _folder(std::move(folder)) {
    // Left by a write that was cut short; they never hold the only copy of anything.
    Files::RemoveIfFile(WithSuffix(FilePath(), ".tmp"));
    Files::RemoveIfFile(WithSuffix(FilePath(), ".bak.tmp"));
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
    // A key lives in at most one of the two maps. With "b": "x" in the file, "b" starts in _kept;
    // SetInt("b", 2) moves it to _values, and a later DeleteKey removes it for good.
    _kept.erase(std::string(key));
    return Save();
}

bool SettingsStore::DeleteKey(std::string_view key) {
    const auto it = _values.find(key);
    if (it != _values.end())
        _values.erase(it);
    _kept.erase(std::string(key));
    // The file is rewritten even when the key was in neither map.
    return Save();
}

bool SettingsStore::DeleteAll() {
    // The file becomes an empty object, but the previous values remain in the backup until the
    // next successful save replaces it.
    _values.clear();
    _kept.clear();
    return Save();
}

void SettingsStore::Reload() {
    _values.clear();
    _kept.clear();
    // Clearing this lets saving resume once the file can be read again.
    _unreadable.clear();
    const std::filesystem::path main = FilePath();
    const std::filesystem::path backup = WithSuffix(main, ".bak");
    std::string mainReason;
    Extras extras;
    const LoadResult mainResult = Load(main, _values, mainReason, &extras);
    if (mainResult == LoadResult::Ok) {
        for (const std::string& warning : extras.warnings)
            Log::Warning("Settings: " + main.string() + ": " + warning);
        // Kept as JSON text, so the string x is stored with its quotes and Save can parse it back
        // to the same value.
        for (const auto& [key, value] : extras.kept.items())
            _kept[key] = value.dump();
        return;
    }
    // A file that exists but cannot be read may hold everything: it is never replaced while that lasts.
    if (mainResult == LoadResult::Unreadable)
        _unreadable = mainReason;
    std::string backupReason;
    // The backup is read even when the main file is only unreadable, so the run has values to work
    // with although Save will refuse to write.
    const LoadResult backupResult = Load(backup, _values, backupReason, nullptr);
    if (mainResult == LoadResult::Missing && backupResult == LoadResult::Missing)
        return;

    std::string mainState = "Settings: " + main.string();
    switch (mainResult) {
        case LoadResult::Missing:
            mainState += " is missing";
            break;
        case LoadResult::Unreadable:
            mainState += " cannot be read (" + mainReason + "); it is kept and not written this run";
            break;
        default:
            mainState += " is damaged (" + mainReason + ")";
            break;
    }
    switch (backupResult) {
        // Nothing is written here: the main file stays as it is until the next save, which also
        // leaves this backup alone if the main file is still damaged.
        case LoadResult::Ok:
            Log::Warning(mainState + "; loaded the backup " + backup.string());
            break;
        case LoadResult::Missing:
            Log::Warning(mainState + " and there is no backup; the settings are empty");
            break;
        case LoadResult::Damaged:
        case LoadResult::Unreadable:
            _values.clear();
            Log::Warning(mainState + " and the backup " + backup.string() +
                         (backupResult == LoadResult::Damaged ? " is damaged too (" : " cannot be read either (") +
                         backupReason + "); the settings are empty");
            break;
    }
}

bool SettingsStore::Save() {
    const std::filesystem::path main = FilePath();
    const std::filesystem::path temp = WithSuffix(main, ".tmp");
    const std::filesystem::path backup = WithSuffix(main, ".bak");
    const std::filesystem::path backupTemp = WithSuffix(main, ".bak.tmp");
    // Each failed step ends here, so no temporary file is left behind. The main file is untouched
    // at all of these points, because its rename is the last step that can fail the save.
    auto fail = [&](const std::string& why) {
        Log::Error("Settings: cannot write " + main.string() + ": " + why);
        Files::RemoveIfFile(temp);
        Files::RemoveIfFile(backupTemp);
        return false;
    };
    if (!_unreadable.empty())
        return fail("it could not be read (" + _unreadable + ") and is kept as it is; the change stays in memory");

    std::error_code ec;
    std::filesystem::create_directories(_folder, ec);
    if (ec)
        return fail("cannot create the folder " + _folder.string() + ": " + ec.message());

    nlohmann::json doc = nlohmann::json::object();
    // The kept entries go in first, so an integer would win if a key were ever in both maps. The
    // texts came from dump(), so they parse again.
    for (const auto& [key, text] : _kept)
        doc[key] = nlohmann::json::parse(text, nullptr, false);
    for (const auto& [key, value] : _values)
        doc[key] = value;
    const std::string bytes = doc.dump(2) + "\n";
    // Load refuses anything above this cap as damaged, so a larger file would be written now and
    // rejected at the next start. The final newline counts towards the size.
    if (bytes.size() > kMaxFileBytes)
        return fail("the settings would take more than " + std::to_string(kMaxFileBytes) + " bytes");

    // The current file becomes the backup only if it is good: a damaged one must not replace a good backup.
    // The backup goes first, so that only one temporary file exists at a time: a nearly full disk that has
    // room for one copy can still take the write.
    std::string error;
    std::string current;
    Values ignored;
    std::string reason;
    // On the first save there is no main file, so this step is skipped and no backup is made.
    if (Files::ReadAll(main, current, reason, kMaxFileBytes) == Files::ReadResult::Ok &&
        Parse(current, ignored, reason)) {
        if (!Files::WriteSynced(backupTemp, current, error) || !Files::Rename(backupTemp, backup, error))
            return fail(error);
    }
    // The bytes are synced before the rename; otherwise a power cut could leave the final name
    // pointing at incomplete content.
    if (!Files::WriteSynced(temp, bytes, error))
        return fail(error);
    if (!Files::Rename(temp, main, error))
        return fail(error);
    // The new file is in place and readable now; only its survival of a power cut is in doubt.
    if (!Files::SyncFolder(_folder, error))
        Log::Warning("Settings: wrote " + main.string() + ", but cannot confirm it is durable: " + error);
    return true;
}

}  // namespace daub
