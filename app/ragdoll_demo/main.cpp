// daub_ragdoll_demo: an enemy knocked down by a blast, lying, lifted and getting up, checked on every frame
// (joints within their limits + 3 degrees, capsules no lower than 2 cm under the floor).
//   daub_ragdoll_demo [--assets DIR] [--screenshots DIR] [--every N] [--frames N]
#include <cstdlib>
#include <iostream>
#include <string>

#include "app/ragdoll_demo/KnockDownDemo.h"
#include "platform/io/Paths.h"

int main(int argc, char** argv) {
    daub::ragdoll_demo::DemoOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--assets" && hasValue) {
            daub::Paths::SetContentRoot(argv[++i]);
        } else if (arg == "--screenshots" && hasValue) {
            options.screenshotsDir = argv[++i];
        } else if ((arg == "--every" || arg == "--frames") && hasValue) {
            const int value = std::atoi(argv[++i]);
            if (value < 1 || value > 100000) {
                std::cerr << "daub_ragdoll_demo: " << arg << " needs a number from 1 to 100000\n";
                return 2;
            }
            (arg == "--every" ? options.every : options.frames) = value;
        } else {
            std::cerr
                << "usage: daub_ragdoll_demo [--assets DIR] [--screenshots DIR] [--every N] [--frames N]\n";
            return 2;
        }
    }
    const auto result = daub::ragdoll_demo::RunKnockDownDemo(options, std::cout);
    if (!result.error.empty())
        std::cerr << "daub_ragdoll_demo: " << result.error << "\n";
    return result.ok ? 0 : 1;
}
