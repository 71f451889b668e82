#pragma once
// An enemy standing on a floor in front of the camera; at 0.5 s a blast in front of its chest knocks it down
// for 1.2 s, after which it is lifted and blends back into its idle. The enemy stands where a level would put
// it, with what a level holds beside it, so that the run logs no error; what the engine logs goes to `log`.
#include <ostream>
#include <string>

namespace daub::ragdoll_demo {

struct DemoOptions {
    std::string screenshotsDir;  // empty: no pictures (and no GL device)
    int every = 10;
    int frames = 330;
};

struct DemoResult {
    bool ok = false;        // it got up, grounded, no joint went more than 3 degrees past its limit, no error
    int loggedErrors = 0;   // errors the engine and the game logged during the run
    bool grounded = false;  // no capsule went more than 2 cm below the floor
    std::string error;
    float worstJointExcess = 0.0f;
    std::string worstJoint;
    float lowestPoint = 1e9f;
    int knockedDownFrame = -1, liftFrame = -1, blendFrame = -1, gotUpFrame = -1;
};

DemoResult RunKnockDownDemo(const DemoOptions& options, std::ostream& log);

}  // namespace daub::ragdoll_demo
