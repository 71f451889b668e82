#pragma once
// The route demo: a level file with direct, Bezier and jump segments and a fight against the game's
// enemies, run headless with a fixed frame time. The game's bot plays it through the pointer: it taps to
// start and shoots the enemies; the level's director reports each segment; the run ends with the level.
#include <string>
#include <vector>

#include "route/RouteDemoDirector.h"

namespace daub {

namespace route_demo {

using daub::RouteDemoDirector;
using daub::SegmentReport;

struct RunResult {
    bool victory = false;
    bool defeat = false;
    int frames = 0;
    int enemies = 0;       // named by the route's waypoints
    int enemiesAlive = 0;  // of them, at the end
    int taps = 0;          // the bot's taps (the start)
    std::vector<SegmentReport> segments;
    std::string error;  // why the level did not run
};

// Pictures of the run: with a folder, the run draws on the headless GL device and keeps every `every`th
// frame there as frame_NNNNNN.png; without one it draws nothing.
struct Pictures {
    std::string folder;
    int every = 30;
};

// Loads the level file (scenes/RouteDemo.json below the content root) into an engine of its own and steps
// it with a fixed frame time until the victory, the defeat or `maxFrames`. No victory when the file does not
// load or pictures were asked for and there is no GL device.
RunResult RunLevel(float frameSeconds, int maxFrames, const Pictures& pictures = {});

}  // namespace route_demo
}  // namespace daub
