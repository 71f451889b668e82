// daub: the game. A window where a display is available, headless otherwise; `daub validate [folder]`
// checks the content. See RunnerUsage() for the options and RunVerdict for the exit status.
#include <iostream>
#include <string>
#include <vector>

#include "app/daub/GameRunner.h"
#include "app/daub/RunnerOptions.h"
#include "app/validate/ValidateCommand.h"
#include "content_types/ContentTypes.h"
#include "platform/core/Engine.h"
#include "platform/scene/ComponentRegistry.h"
#include "ragdoll/Authoring.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "validate")
        return daub::RunValidateCommand(std::vector<std::string>(args.begin() + 1, args.end()));

    if (!args.empty() && (args[0] == "bake-bones" || args[0] == "bake-poses")) {
        daub::Engine engine;
        daub::ComponentRegistry& registry = daub::ComponentRegistry::Of(engine);
        daub::RegisterContentTypes(registry);
        return daub::RunBakeCommand(args, registry, std::cout, std::cerr);
    }

    daub::app::RunnerOptions options;
    std::string error;
    if (!daub::app::ParseRunnerOptions(args, options, error)) {
        std::cerr << "daub: " << error << " (see daub --help)\n";
        return daub::app::kExitBadInput;
    }
    if (options.showHelp) {
        std::cout << daub::app::RunnerUsage();
        return daub::app::kExitOk;
    }
    return daub::app::RunGame(options, std::cout, std::cerr).exitCode;
}
