#pragma once
// What a run will write, checked before it starts: the data folder, the screenshot folder, the recording
// and the video. A run whose outputs cannot land must not play to the end and then report success.
#include <string>

#include "app/daub/RunnerOptions.h"

namespace daub::app {

// False with the option and the reason in `error`, e.g. "--data-dir /proc/x: cannot make the folder ...".
bool CheckOutputs(const RunnerOptions& options, std::string& error);

}  // namespace daub::app
