#include "app/validate/ValidateCommand.h"

#include <cstdio>
#include <filesystem>

#include "content_types/ContentTypes.h"
#include "platform/core/Engine.h"
#include "platform/io/Paths.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/ContentValidator.h"
#include "ragdoll/Authoring.h"

namespace daub {

int RunValidateCommand(const std::vector<std::string>& args) {
    if (args.size() > 1 ||
        (args.size() == 1 && (args[0] == "--help" || args[0] == "-h" || args[0].empty()))) {
        std::fprintf(
            stderr,
            "usage: daub validate [folder]   (default: the content root, $DAUB_ASSETS or ./assets)\n");
        return 2;
    }
    if (!args.empty()) {
        std::error_code ec;
        const std::filesystem::path folder = std::filesystem::absolute(args[0], ec).lexically_normal();
        Paths::SetContentRoot(ec ? std::filesystem::path(args[0]) : folder);
    }
    Engine engine;
    ComponentRegistry& registry = ComponentRegistry::Of(engine);
    RegisterContentTypes(registry);
    ContentReport report = ContentValidator::CheckAll(registry);
    // A character's ragdoll bone list is authored data that goes stale when its skeleton changes.
    for (std::string& problem : CheckRagdollBoneLists(registry))
        report.errors.push_back(std::move(problem));
    const std::string root = Paths::ContentRoot().string();
    for (const std::string& error : report.errors)
        std::fprintf(stderr, "%s\n", error.c_str());
    if (report.errors.empty()) {
        std::printf("daub validate: %zu files under %s, no errors\n", report.files, root.c_str());
        return 0;
    }
    std::fprintf(stderr, "daub validate: %zu files under %s, %zu %s\n", report.files, root.c_str(),
                 report.errors.size(), report.errors.size() == 1 ? "error" : "errors");
    return 1;
}

}  // namespace daub
