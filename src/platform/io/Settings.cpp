/*
 * Passes static calls on to one shared SettingsStore, which Store() builds when there is none. The
 * bool results of writes are dropped here, so callers learn of a failed write only from the log.
 */
#include "platform/io/Settings.h"

#include <memory>

#include "platform/io/Paths.h"

namespace daub {

namespace {

struct Shared {
    std::filesystem::path explicitFolder;
    std::unique_ptr<SettingsStore> store;
};

Shared& State() {
    static Shared shared;
    return shared;
}

SettingsStore& Store() {
    Shared& s = State();
    if (!s.store)
        s.store = std::make_unique<SettingsStore>(s.explicitFolder.empty() ? Paths::UserDataFolder()
                                                                           : s.explicitFolder);
    return *s.store;
}

}  // namespace

bool Settings::Has(std::string_view key) {
    return Store().Has(key);
}
int Settings::GetInt(std::string_view key, int defaultValue) {
    return Store().GetInt(key, defaultValue);
}
void Settings::SetInt(std::string_view key, int value) {
    Store().SetInt(key, value);
}
void Settings::DeleteKey(std::string_view key) {
    Store().DeleteKey(key);
}
void Settings::DeleteAll() {
    Store().DeleteAll();
}

void Settings::SetFolder(std::filesystem::path folder) {
    State().explicitFolder = std::move(folder);
    Reload();
}

std::filesystem::path Settings::Folder() {
    return Store().Folder();
}

void Settings::Reload() {
    // Changes that a failed save left only in memory are lost here. The new store is built at
    // once, so its load warnings appear now.
    State().store.reset();
    Store();
}

}  // namespace daub
