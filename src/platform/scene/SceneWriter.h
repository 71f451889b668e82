#pragma once
// Writes objects back to the file forms SceneFile reads: what is written and read again is identical.
// Objects and components that something refers to get ids; references to prefab templates are written as
// {"prefab": path}. What cannot be written (an unregistered component, a reference outside the written
// objects, an asset made in code) is reported in `errors` and left out or written as null.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Scene.h"

namespace daub {

class ComponentRegistry;

class SceneWriter {
public:
    static std::string WriteScene(const Scene& scene, const ComponentRegistry& registry,
                                  std::vector<std::string>& errors);
    // A scene file holding these trees.
    static std::string WriteObjects(const std::vector<const GameObject*>& roots,
                                    const ComponentRegistry& registry, std::vector<std::string>& errors);
    static std::string WritePrefab(const GameObject& root, const ComponentRegistry& registry,
                                   std::vector<std::string>& errors);
    // {"<field>": value, ...} of one component's registered fields.
    static std::string WriteFields(const Component& component, const ComponentRegistry& registry,
                                   std::vector<std::string>& errors);

    // Replaces `file` atomically (written beside, flushed, renamed).
    static bool Save(std::string_view text, const std::filesystem::path& file, std::string& error);
};

}  // namespace daub
