#pragma once
// One run of the game as the command line asks: the content and the settings folders, a window or the
// headless device, the frame loop with its stop conditions, scripted or recorded input, screenshots and
// video, and the debug overlay. Progress goes to `out`, problems to `err`; the last line of `out` tells
// the outcome and the exit status agrees with it (see RunVerdict).
//
// A recording given as --input also gives the frame times of the recorded run, which the replay steps by
// (unless --frame-time is given) so that it plays the same frames. Headless runs without --input tap once
// at 0.5 s, without --frames or --until play to the first outcome, and, when the mode was picked rather
// than forced, keep screenshots in the data folder. A run without
// --until goes on after an outcome: when nobody plays by hand (headless or scripted input) the end menu's
// next-level or restart button is pressed through the input system once it is on the screen.
#include <ostream>
#include <string>
#include <vector>

#include "app/daub/RunVerdict.h"
#include "app/daub/RunnerOptions.h"

namespace daub::app {

struct RunReport {
    int exitCode = kExitOk;
    std::string summary;
    long frames = 0;
    int screenshots = 0;
    bool window = false;
    std::vector<OutcomeRecord> outcomes;
};

// Headless runs without --frames stop after this much game, whatever happens.
inline constexpr double kHeadlessLimitSeconds = 600.0;

RunReport RunGame(const RunnerOptions& options, std::ostream& out, std::ostream& err);

}  // namespace daub::app
