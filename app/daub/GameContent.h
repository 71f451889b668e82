#pragma once
// The folders and the content of a run: where content is read from and settings are kept, every type the
// content may name, and the build list with every scene checked by building it once without waking it.
#include <string>
#include <vector>

#include "app/daub/RunnerOptions.h"
#include "platform/core/SceneSystem.h"
#include "platform/scene/ComponentRegistry.h"

namespace daub::app {

// The content root: --assets, else $DAUB_ASSETS, else ./assets when it has a build list, else the source
// tree's assets. The settings folder: --data-dir (made when missing), else the user's data folder.
void ConfigureFolders(const RunnerOptions& options);

struct GameContent {
    ComponentRegistry registry;
    std::vector<SceneEntry> scenes;  // index 0 is the manager scene
};

// False with every error of the build list and its scenes.
bool LoadGameContent(GameContent& content, std::vector<std::string>& errors);

}  // namespace daub::app
