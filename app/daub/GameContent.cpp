#include "app/daub/GameContent.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "app/daub/ContentTypes.h"
#include "platform/core/Engine.h"
#include "platform/io/Paths.h"
#include "platform/io/Settings.h"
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
        const bool here = std::filesystem::exists(Paths::ContentRoot() / kBuildList, ec);
#ifdef DAUB_SOURCE_ASSETS
        // Started from another folder than the repository's: the tree the executable was built from.
        if ((!env || !*env) && !here)
            Paths::SetContentRoot(DAUB_SOURCE_ASSETS);
#else
        (void)env;
        (void)here;
#endif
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

bool LoadGameContent(GameContent& content, std::vector<std::string>& errors) {
    RegisterContentTypes(content.registry);
    if (!BuildList::Load(kBuildList, content.registry, content.scenes, errors))
        return false;
    if (content.scenes.size() < 2) {
        errors.push_back(std::string(kBuildList) + ": expected the manager scene and at least one level");
        return false;
    }
    // A scene that cannot be built would only show when the level manager reaches it.
    Engine staging;
    for (std::size_t i = 0; i < content.scenes.size(); ++i) {
        Scene scene(staging, content.scenes[i].name, static_cast<int>(i));
        std::string error;
        if (content.scenes[i].build(scene, error))
            continue;
        std::istringstream lines(error);
        bool any = false;
        for (std::string line; std::getline(lines, line);)
            if (!line.empty()) {
                errors.push_back(line);
                any = true;
            }
        if (!any)
            errors.push_back("scene '" + content.scenes[i].name + "' cannot be built");
    }
    return errors.empty();
}

}  // namespace daub::app
