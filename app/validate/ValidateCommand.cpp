/*
 * Checks a content folder from the command line and turns the findings into an exit status. The
 * arguments are settled first, because the chosen folder becomes the content root that the later
 * steps use. An engine then supplies the registry, the content types are added to it, and two
 * checks run against it. Their problems end up in one list, which goes to stderr; the line for a
 * clean result goes to stdout.
 */
#include "app/validate/ValidateCommand.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "content_types/ContentTypes.h"
#include "platform/core/Engine.h"
#include "platform/io/Paths.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/ContentValidator.h"
#include "ragdoll/Authoring.h"

namespace daub {

int RunValidateCommand(const std::vector<std::string>& args) {
    constexpr const char* kUsage =
        "usage: daub validate [folder]   (default: the content root, $DAUB_ASSETS or ./assets)\n";
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // One line, not the whole usage: the reason is what the user needs to see.
    auto usageError = [](const std::string& why) {
        std::fprintf(stderr, "daub validate: %s (see daub validate --help)\n", why.c_str());
        return 2;
    };
    // The count comes first, so "--help" with a second word is an error and not a request for
    // help.
    if (args.size() > 1)
        return usageError("expected at most one folder, got " + std::to_string(args.size()) + " arguments");
    if (args.size() == 1 && args[0].empty())
        return usageError("the folder name is empty");
    // A folder whose name starts with a dash can still be given as "./-name".
    if (args.size() == 1 && args[0].starts_with("-"))
        return usageError("unknown option '" + args[0] + "'");
    if (!args.empty()) {
        std::error_code ec;
        // The path is made absolute and tidied by its text alone: from /game, "../x/./assets"
        // becomes /x/assets. If the absolute path cannot be formed, the name is used as typed.
        const std::filesystem::path folder = std::filesystem::absolute(args[0], ec).lexically_normal();
        Paths::SetContentRoot(ec ? std::filesystem::path(args[0]) : folder);
    }
    // A folder that is not there is a bad command line, not content with errors.
    std::error_code ec;
    // This also covers the default root. With the error_code overload, a path that cannot be
    // examined counts as no folder instead of throwing.
    if (!std::filesystem::is_directory(Paths::ContentRoot(), ec)) {
        std::fprintf(stderr, "daub validate: %s is not a folder\n", Paths::ContentRoot().string().c_str());
        return 2;
    }
    Engine engine;
    ComponentRegistry& registry = ComponentRegistry::Of(engine);
    // The types must be registered before either check is handed the registry.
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
