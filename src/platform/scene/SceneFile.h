#pragma once
// Scene files and the build list. A scene file is
//     {"kind": "scene", "objects": [ {object}, ... ]}
// where an object is
//     {"id", "name", "tag", "layer", "active", "parent": id, "transform": {"position", "rotation", "scale"},
//      "components": [{"type", "id", "enabled", "fields": {...}}], "children": [ {object}, ... ]}
// or a prefab instance {"prefab": path, "id", ..., "overrides": {"<id in the prefab>": {...}}}.
// Loading is all or nothing: a file with any error builds nothing and every error names the file, the JSON
// path and what was expected.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/SceneSystem.h"

namespace daub {

class ComponentRegistry;

class SceneFile {
public:
    // A builder for the build list. Without a registry it uses the engine's (PrefabLibrary::Registry()).
    // The registry must outlive the builder.
    static SceneBuilder Builder(std::string path);
    static SceneBuilder Builder(std::string path, const ComponentRegistry& registry);

    // Builds the file's objects into `scene`, as roots or below `parent`. On failure the objects made so
    // far are left in place: load into a scene that is being built, or below an inactive object that is
    // then destroyed.
    static bool Load(std::string_view path, Scene& scene, Transform* parent,
                     const ComponentRegistry& registry, std::vector<std::string>& errors);
    // The same for text that did not come from a file; `name` stands for the file in messages.
    static bool LoadText(std::string_view text, std::string_view name, Scene& scene, Transform* parent,
                         const ComponentRegistry& registry, std::vector<std::string>& errors);
};

// The build list: {"kind": "build", "scenes": ["scenes/Manager.json", "scenes/Level1.json", ...]};
// index 0 is the manager scene. Each entry is named after its file ("Level1").
class BuildList {
public:
    static bool Load(std::string_view path, std::vector<SceneEntry>& entries,
                     std::vector<std::string>& errors);
    static bool Load(std::string_view path, const ComponentRegistry& registry,
                     std::vector<SceneEntry>& entries, std::vector<std::string>& errors);
    static bool LoadText(std::string_view text, std::string_view name, const ComponentRegistry* registry,
                         std::vector<SceneEntry>& entries, std::vector<std::string>& errors);
    // The content paths of the list's scenes by build index; false with the errors of a list Load refuses.
    static bool ScenePaths(std::string_view path, std::vector<std::string>& scenes,
                           std::vector<std::string>& errors);
};

}  // namespace daub
