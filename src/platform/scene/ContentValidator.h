#pragma once
// Checks content files without running a frame: every .json file below the content root is read by its
// "kind" (scene, prefab, build, data, or a registered asset kind) and built into objects that never wake,
// then thrown away.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace daub {

class ComponentRegistry;

struct ContentReport {
    std::size_t files = 0;
    std::vector<std::string> errors;  // each error once, in the order of the files
};

class ContentValidator {
public:
    // Every .json file below Paths::ContentRoot(), in path order.
    static ContentReport CheckAll(const ComponentRegistry& registry);
    // One content file by its content path.
    static std::vector<std::string> CheckFile(std::string_view path, const ComponentRegistry& registry);
    // Every scene file the build list names (a list that cannot be read gives nothing here: loading it
    // reports why).
    static std::vector<std::string> CheckBuildScenes(std::string_view buildList,
                                                     const ComponentRegistry& registry);
    // Text as if it were the content file `name`; for fuzzing and tests.
    static std::vector<std::string> CheckText(std::string_view text, std::string_view name,
                                              const ComponentRegistry& registry);
};

}  // namespace daub
