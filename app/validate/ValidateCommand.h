#pragma once
// `daub validate [folder]`: checks every scene, prefab, build list and data file of the content folder
// (default: the content root) without running a frame, lists every error and exits non-zero if any.
#include <functional>
#include <string>
#include <vector>

namespace daub {

class ComponentRegistry;

// `args` are the words after "validate"; `registerTypes` fills the registry with every type the content may
// name. Returns the exit status: 0 no errors, 1 errors, 2 bad usage or a folder that does not exist.
int RunValidateCommand(const std::vector<std::string>& args,
                       const std::function<void(ComponentRegistry&)>& registerTypes);

}  // namespace daub
