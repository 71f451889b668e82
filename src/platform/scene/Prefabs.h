#pragma once
// Prefab assets at run time. A prefab file is built once per engine into a template object that lives
// outside every loaded scene (under an inactive holder, so nothing of it wakes or is found by searches);
// Instantiate copies the template into the active scene like any other object.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"

namespace daub {

class ComponentRegistry;

class PrefabLibrary final : public EngineService {
public:
    explicit PrefabLibrary(Engine& engine);
    ~PrefabLibrary() override;

    // The registry of loads that name none; null returns to the engine's (ComponentRegistry::Of).
    void SetRegistry(const ComponentRegistry* registry) { _registry = registry; }
    const ComponentRegistry& Registry() const;

    // The template's root, built on first use. Null, with every error appended, when the file has errors;
    // a failed file is not kept and is read again by the next call.
    GameObject* Load(std::string_view path, std::vector<std::string>& errors);
    GameObject* Load(std::string_view path, const ComponentRegistry& registry,
                     std::vector<std::string>& errors);

    // The content path of the template an object belongs to, and that template's root; empty for objects of
    // no template.
    std::string PathOf(const GameObject& object, const GameObject** root = nullptr) const;
    std::size_t Count() const { return _entries.size(); }
    // Drops every template and every parsed file; references to them test false afterwards.
    void Clear();

    // Prefab files as the first load that read them parsed them, kept for the loads that follow so that a
    // scene of many instances reads each file once per engine, not once per load (a file that did not
    // read or check is not kept). Defined with the scene loader.
    struct ParsedFiles;
    ParsedFiles& Parsed() { return *_parsed; }

private:
    struct Entry {
        std::unique_ptr<Scene> scene;
        GameObject* root = nullptr;
    };
    Engine& _engine;
    const ComponentRegistry* _registry = nullptr;
    std::map<std::string, Entry> _entries;  // by normalised content path
    std::unique_ptr<ParsedFiles> _parsed;
};

class Prefabs {
public:
    // The current engine's template of a prefab file; errors go to the log.
    static GameObject* Load(std::string_view path);
    // A copy of the prefab in the active scene, or under `parent`; null (errors logged) when it cannot load.
    static GameObject* Instantiate(std::string_view path, Transform* parent = nullptr);
};

}  // namespace daub
