#include "app/validate/ValidateCommand.h"

#include <cstdio>
#include <filesystem>

#include "platform/io/Paths.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/ContentValidator.h"
#if defined(DAUB_HAS_RAGDOLL)
#include "ragdoll/Authoring.h"
#endif

namespace daub {

int RunValidateCommand(const std::vector<std::string>& args,
                       const std::function<void(ComponentRegistry&)>& registerTypes) {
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
    ComponentRegistry registry;
    registerTypes(registry);
    ContentReport report = ContentValidator::CheckAll(registry);
#if defined(DAUB_HAS_RAGDOLL)
    // A character's ragdoll bone list is authored data that goes stale when its skeleton changes.
    for (std::string& problem : CheckRagdollBoneLists(registry))
        report.errors.push_back(std::move(problem));
#endif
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
