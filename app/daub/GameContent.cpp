#include "app/daub/GameContent.h"

#include <cstdlib>
#include <filesystem>

#include "content_types/ContentTypes.h"
#include "platform/core/Engine.h"
#include "platform/io/Paths.h"
#include "platform/io/Settings.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/ContentValidator.h"
#include "platform/scene/SceneFile.h"

namespace daub::app {

namespace {

constexpr const char* kBuildList = "build.json";

std::filesystem::path Absolute(const std::filesystem::path& path) {
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(path, ec);
    return ec ? path : absolute.lexically_normal();
}

}  // namespace

void ConfigureFolders(const RunnerOptions& options) {
    if (!options.assetsDir.empty()) {
        Paths::SetContentRoot(Absolute(options.assetsDir));
    } else {
        Paths::SetContentRoot({});
        const char* env = std::getenv("DAUB_ASSETS");
        std::error_code ec;
        // Started from another folder than the repository's: the tree the executable was built from.
        if ((!env || !*env) && !std::filesystem::exists(Paths::ContentRoot() / kBuildList, ec))
            Paths::SetContentRoot(DAUB_SOURCE_ASSETS);
    }
    if (!options.dataDir.empty()) {
        const auto folder = Absolute(options.dataDir);
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        Settings::SetFolder(folder);
    } else {
        Settings::SetFolder({});
    }
}

bool LoadGameContent(Engine& engine, GameContent& content, std::vector<std::string>& errors) {
    ComponentRegistry& registry = ComponentRegistry::Of(engine);
    RegisterContentTypes(registry);
    if (!BuildList::Load(kBuildList, registry, content.scenes, errors) ||
        !BuildList::ScenePaths(kBuildList, content.paths, errors))
        return false;
    if (content.scenes.size() < 2) {
        errors.push_back(std::string(kBuildList) + ": expected the manager scene and at least one level");
        return false;
    }
    // A scene with errors would only show when the level manager reaches it; the validator builds each one
    // without waking it. The list itself has been read without errors above.
    for (std::string& e : ContentValidator::CheckBuildScenes(kBuildList, registry))
        errors.push_back(std::move(e));
    // A level without the pieces it runs on would wait for an outcome that never comes.
    if (errors.empty())
        errors = ContentValidator::CheckFile(kBuildList, registry);
    return errors.empty();
}

}  // namespace daub::app
