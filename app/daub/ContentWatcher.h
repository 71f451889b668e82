#pragma once
// Hot reload for a windowed run: the level scenes are built from the last version of their file that the
// validator accepted, so an edit shows at the next start of the level and a broken edit never stops the
// game. The content folder is looked at twice a second; each changed scene file is checked as `daub
// validate` checks it, and taken or refused with the validator's messages.
#include <cstdint>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/SceneSystem.h"

namespace daub {
class ComponentRegistry;
}

namespace daub::app {

class ContentWatcher {
public:
    // `scenes` are the build list's entries by build index and `paths` their content files; the builders of
    // the entries with a path are replaced by ones that read the accepted text.
    ContentWatcher(const ComponentRegistry& registry, std::vector<SceneEntry>& scenes,
                   const std::vector<std::string>& paths);

    // Looks at the folder when `seconds` have passed since the last look (the first call looks at once).
    void Poll(double now, std::ostream& out);
    // Looks now: takes or refuses every scene file changed since the last look, printing a line for each
    // and the validator's messages under a refusal.
    void Look(std::ostream& out);

    // The text a scene's next load is built from.
    const std::string* Accepted(const std::string& path) const;

    double _intervalSeconds = 0.5;

private:
    struct Watched {
        std::string text;
        std::filesystem::file_time_type stamp{};
        std::uintmax_t size = 0;
    };
    const ComponentRegistry& _registry;
    std::map<std::string, Watched> _scenes;  // by content path
    double _lastLook = -1.0;
};

}  // namespace daub::app
