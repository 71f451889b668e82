#pragma once
// The spine demo: a manager scene and level scenes (scenes/SpineDemoLevel.json, a short route with the
// game's interface) whose director taps, waits for the route's victory and presses the victory menu's
// next-level button, printing each step. Its taps press the screen through the pointer seam, as a
// player's would.
#include <vector>

#include "platform/core/SceneSystem.h"
#include "platform/input/InputSystem.h"

namespace daub::demo {

struct DemoOptions {
    int levelScenes = 3;
    int levelsToPlay = 2;
};

std::vector<SceneEntry> BuildList(const DemoOptions& options);
// Set by the director when it has played the levels it was asked to.
bool Finished();
// The demo's finger: the input system's source for the run.
PointerSource& Pointer();

}  // namespace daub::demo
