#pragma once
// `daub validate [folder]`: checks every scene, prefab, build list and data file of the content folder
// (default: the content root) without running a frame, lists every error and exits non-zero if any.
#include <string>
#include <vector>

namespace daub {

// `args` are the words after "validate"; the content may name every type of RegisterContentTypes.
// Returns the exit status: 0 no errors, 1 errors, 2 bad usage or a folder that does not exist.
int RunValidateCommand(const std::vector<std::string>& args);

}  // namespace daub
