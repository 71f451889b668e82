#pragma once
// The route demo: a level file with direct, Bezier and jump segments and a fight, run headless with a
// fixed frame time. The driver taps the screen to start; the level's director kills the fight's enemies a
// while after the player has stopped for them and reports each segment; the run ends with the victory.
#include <string>
#include <vector>

#include "route/RouteDemoDirector.h"

namespace daub {

namespace route_demo {

using daub::RouteDemoDirector;
using daub::SegmentReport;

struct RunResult {
    bool victory = false;
    int frames = 0;
    std::vector<SegmentReport> segments;
};

// Loads the level file (scenes/RouteDemo.json below the content root) into an engine of its own and steps
// it with a fixed frame time until the victory or `maxFrames`. No victory when the file does not load.
RunResult RunLevel(float frameSeconds, int maxFrames);

}  // namespace route_demo
}  // namespace daub
