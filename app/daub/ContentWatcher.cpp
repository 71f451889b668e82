/*
 * Keeps one text per watched scene file and makes the scene builders load from that text instead
 * of from disk. The constructor takes the first texts and swaps the builders; Poll limits how
 * often Look runs, and Look compares stamps, then text, then validates before it replaces
 * anything. The builders point back at the watcher, so it must stay in place and outlive the scene
 * list that holds them.
 */
#include "app/daub/ContentWatcher.h"

#include "platform/io/Files.h"
#include "platform/io/Paths.h"
#include "platform/scene/ContentValidator.h"
#include "platform/scene/SceneFile.h"

namespace daub::app {

namespace {

// The size is compared beside the write time, so two saves that share one time stamp still differ
// when their lengths do.
bool Stamp(const std::string& path, std::filesystem::file_time_type& stamp, std::uintmax_t& size) {
    std::filesystem::path file;
    std::string error;
    if (!Paths::ResolveContent(path, file, error))
        return false;
    std::error_code ec;
    stamp = std::filesystem::last_write_time(file, ec);
    if (ec)
        return false;
    size = std::filesystem::file_size(file, ec);
    return !ec;
}

bool ReadText(const std::string& path, std::string& text, std::string& error) {
    std::filesystem::path file;
    if (!Paths::ResolveContent(path, file, error))
        return false;
    return Files::ReadAll(file, text, error) == Files::ReadResult::Ok;
}

}  // namespace

ContentWatcher::ContentWatcher(const ComponentRegistry& registry, std::vector<SceneEntry>& scenes,
                               const std::vector<std::string>& paths)
    : _registry(registry) {
    for (std::size_t i = 0; i < scenes.size() && i < paths.size(); ++i) {
        Watched watched;
        std::string error;
        // A file that cannot be read now keeps the builder that reads it at load, which reports why.
        if (!ReadText(paths[i], watched.text, error) || !Stamp(paths[i], watched.stamp, watched.size))
            continue;
        _scenes[paths[i]] = std::move(watched);
        // The path is copied but the text is looked up at build time, so a text accepted later is
        // what the next build reads.
        scenes[i].build = [this, path = paths[i]](Scene& scene, std::string& buildError) {
            std::vector<std::string> errors;
            if (SceneFile::LoadText(_scenes.at(path).text, path, scene, nullptr, _registry, errors))
                return true;
            buildError.clear();
            for (const std::string& e : errors)
                buildError += "\n" + e;
            return false;
        };
    }
}

void ContentWatcher::Poll(double now, std::ostream& out) {
    // With the default interval, after a look at 10.0 a call at 10.3 returns here and one at 10.5
    // looks again.
    if (_lastLook >= 0.0 && now - _lastLook < _intervalSeconds)
        return;
    _lastLook = now;
    Look(out);
}

void ContentWatcher::Look(std::ostream& out) {
    for (auto& [path, watched] : _scenes) {
        std::filesystem::file_time_type stamp;
        std::uintmax_t size = 0;
        // A file that is gone or cannot be stamped is passed over in silence, and its text stays.
        if (!Stamp(path, stamp, size) || (stamp == watched.stamp && size == watched.size))
            continue;
        // Looked at once per change: a refused edit is not reported again until the file changes again.
        watched.stamp = stamp;
        watched.size = size;
        std::string text;
        std::string error;
        if (!ReadText(path, text, error)) {
            out << "daub: " << path << " changed but cannot be read (" << error
                << "); the level keeps its last version" << std::endl;
            continue;
        }
        // A save without an edit ends here, and so does putting the accepted text back after a
        // refusal.
        if (text == watched.text)
            continue;
        const std::vector<std::string> errors = ContentValidator::CheckText(text, path, _registry);
        if (!errors.empty()) {
            out << "daub: " << path << " refused, the level keeps its last version:"
                << "\n";
            for (const std::string& e : errors)
                out << e << "\n";
            out.flush();
            continue;
        }
        watched.text = std::move(text);
        out << "daub: " << path << " reloaded; it shows from the next start of its level" << std::endl;
    }
}

// The pointer stays good while the watcher lives, but the string behind it changes when Look
// accepts an edit.
const std::string* ContentWatcher::Accepted(const std::string& path) const {
    auto it = _scenes.find(path);
    return it == _scenes.end() ? nullptr : &it->second.text;
}

}  // namespace daub::app
