// daub_demo: runs the game-flow spine headless with a fixed frame time and prints each step.
//   daub_demo [--levels N] [--data-dir DIR] [--max-frames N]
// Without --data-dir the progress goes into a temporary folder removed at the end: a demo never moves the
// player's own progress.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/demo/DemoScenes.h"
#include "content_types/ContentTypes.h"
#include "platform/core/Engine.h"
#include "platform/io/Paths.h"
#include "platform/io/Settings.h"
#include "platform/scene/ComponentRegistry.h"

namespace {

int ParseInt(const char* text, const char* flag) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (!end || *end != '\0' || value < 0 || value > 1000000) {
        std::fprintf(stderr, "daub_demo: %s needs a number, got '%s'\n", flag, text);
        std::exit(2);
    }
    return static_cast<int>(value);
}

}  // namespace

// A fresh folder under the system's temporary folder, removed when the demo ends.
class TemporaryFolder {
public:
    bool Make() {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "daub_demo-XXXXXX").string();
        if (ec || !::mkdtemp(pattern.data()))
            return false;
        _path = pattern;
        return true;
    }
    ~TemporaryFolder() {
        if (_path.empty())
            return;
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

int main(int argc, char** argv) {
    daub::demo::DemoOptions options;
    int maxFrames = 100000;
    bool dataDirGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--levels" && hasValue) {
            options.levelsToPlay = ParseInt(argv[++i], "--levels");
        } else if (arg == "--data-dir" && hasValue) {
            daub::Settings::SetFolder(argv[++i]);
            dataDirGiven = true;
        } else if (arg == "--max-frames" && hasValue) {
            maxFrames = ParseInt(argv[++i], "--max-frames");
        } else {
            std::fprintf(stderr, "usage: daub_demo [--levels N] [--data-dir DIR] [--max-frames N]\n");
            return 2;
        }
    }

    // Started from elsewhere than the repository: the tree the demo was built from.
    const char* env = std::getenv("DAUB_ASSETS");
    std::error_code ec;
    if ((!env || !*env) && !std::filesystem::exists(daub::Paths::ContentRoot() / "build.json", ec))
        daub::Paths::SetContentRoot(DAUB_SOURCE_ASSETS);

    TemporaryFolder temporary;
    if (!dataDirGiven) {
        if (!temporary.Make()) {
            std::fprintf(stderr, "daub_demo: no temporary folder for the progress; give --data-dir DIR\n");
            return 2;
        }
        daub::Settings::SetFolder(temporary.Path());
    }

    daub::Engine engine;
    daub::RegisterContentTypes(daub::ComponentRegistry::Of(engine));
    engine.Service<daub::InputSystem>().SetSource(&daub::demo::Pointer());
    std::printf("settings in %s%s\n", daub::Settings::Folder().string().c_str(),
                dataDirGiven ? "" : " (temporary)");
    engine.Scenes().SetBuildList(daub::demo::BuildList(options));
    engine.Scenes().RequestLoad(0);
    constexpr float kFrame = 1.0f / 60.0f;
    int frames = 0;
    while (!daub::demo::Finished() && frames < maxFrames) {
        engine.Step(kFrame);
        ++frames;
    }
    if (!daub::demo::Finished()) {
        std::printf("stopped after %d frames before the levels were played\n", frames);
        return 1;
    }
    std::printf("spine demo: %d frames\n", frames);
    return 0;
}
