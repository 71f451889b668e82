// daub_route_demo: the game's bot plays the route demo level headless with a fixed frame time; it prints,
// per segment, its samples, the time it took and where the player stopped for the fight.
//   daub_route_demo [--assets DIR] [--max-frames N] [--screenshots DIR] [--every N]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/route_demo/RouteDemo.h"
#include "platform/io/Paths.h"

// Exits with 0 for a victory, 1 when the level did not run or was not won, and 2 for a bad command
// line. An option given twice keeps its last value, and one without its value ends in the usage
// text.
int main(int argc, char** argv) {
    // At 1/60 s a frame this allows about 333 s of game time before the run is given up.
    int maxFrames = 20000;
    daub::route_demo::Pictures pictures;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--assets" && i + 1 < argc) {
            daub::Paths::SetContentRoot(argv[++i]);
        } else if (arg == "--screenshots" && i + 1 < argc) {
            pictures.folder = argv[++i];
        } else if ((arg == "--max-frames" || arg == "--every") && i + 1 < argc) {
            char* end = nullptr;
            const long value = std::strtol(argv[++i], &end, 10);
            // The whole word must be a number: "12x" stops at the x and is refused, and an empty
            // word gives 0, which is below the minimum. A number too big for long comes back
            // clamped and fails the upper limit, which also keeps the cast to int lossless.
            if (!end || *end != '\0' || value < 1 || value > 10000000) {
                std::fprintf(stderr, "daub_route_demo: %s needs a positive number\n", arg.c_str());
                return 2;
            }
            (arg == "--every" ? pictures.every : maxFrames) = static_cast<int>(value);
        } else {
            std::fprintf(
                stderr,
                "usage: daub_route_demo [--assets DIR] [--max-frames N] [--screenshots DIR] [--every N]\n");
            return 2;
        }
    }

    constexpr float kFrame = 1.0f / 60.0f;
    const daub::route_demo::RunResult result = daub::route_demo::RunLevel(kFrame, maxFrames, pictures);
    if (!result.error.empty()) {
        std::fprintf(stderr, "daub_route_demo: %s\n", result.error.c_str());
        return 1;
    }
    // Segments are listed before the outcome is looked at, so a lost or cut-off run still shows
    // how far the player came.
    for (const auto& s : result.segments) {
        std::printf("segment %s -> %s: %d samples, %.2f s (%d frames)\n", s.from.c_str(), s.to.c_str(),
                    s.samples, static_cast<double>(s.seconds), s.frames);
        if (s.fight)
            std::printf("  stopped for the fight at (%.3f, %.3f, %.3f), remaining fraction %.3f\n",
                        static_cast<double>(s.stopPosition.x), static_cast<double>(s.stopPosition.y),
                        static_cast<double>(s.stopPosition.z), static_cast<double>(s.stopFraction));
    }
    std::printf("%d of %d enemies shot down\n", result.enemies - result.enemiesAlive, result.enemies);
    // Without a defeat, the run got here by using up its frames.
    if (!result.victory) {
        std::printf("%s after %d frames\n", result.defeat ? "defeat" : "no victory", result.frames);
        return 1;
    }
    std::printf("victory after %d frames\n", result.frames);
    return 0;
}
