#pragma once
// The folders and the content of a run: where content is read from and settings are kept, every type the
// content may name (in the engine's registry), and the build list with every scene checked by building it
// once without waking it.
#include <string>
#include <vector>

#include "app/daub/RunnerOptions.h"
#include "platform/core/SceneSystem.h"

namespace daub {
class Engine;
}

namespace daub::app {

// The content root: --assets, else $DAUB_ASSETS, else ./assets when it has a build list, else the source
// tree's assets. The settings folder: --data-dir (made when missing), else the user's data folder.
void ConfigureFolders(const RunnerOptions& options);

struct GameContent {
    std::vector<SceneEntry> scenes;  // index 0 is the manager scene
    std::vector<std::string> paths;  // their content files
};

// Fills the registry of `engine` with every content type and reads the build list; false with every error
// of the list and its scenes.
bool LoadGameContent(Engine& engine, GameContent& content, std::vector<std::string>& errors);

}  // namespace daub::app
