/*
 * Turns prefab files into template objects and hands out the same root for a path until the
 * library is cleared. A load parses the document, builds it below an inactive holder in a scene of
 * its own, then lets the builder resolve parents and references. The entry stays only if none of
 * this reports an issue. The static functions use the current engine's library, log its errors and
 * copy the template.
 */
#include "platform/scene/Prefabs.h"

#include "platform/core/Log.h"
#include "platform/core/Objects.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/ObjectBuilder.h"

namespace daub {

PrefabLibrary::PrefabLibrary(Engine& engine) : _engine(engine), _parsed(std::make_unique<ParsedFiles>()) {}

// Defaulted here, where ObjectBuilder.h has completed ParsedFiles; unique_ptr needs the full type
// to delete it.
PrefabLibrary::~PrefabLibrary() = default;

void PrefabLibrary::Clear() {
    _entries.clear();
    _parsed->documents.clear();
}

const ComponentRegistry& PrefabLibrary::Registry() const {
    return _registry ? *_registry : ComponentRegistry::Of(_engine);
}

GameObject* PrefabLibrary::Load(std::string_view path, std::vector<std::string>& errors) {
    return Load(path, Registry(), errors);
}

// Templates are looked up by path alone, so `registry` matters only to the call that builds one.
GameObject* PrefabLibrary::Load(std::string_view path, const ComponentRegistry& registry,
                                std::vector<std::string>& errors) {
    const std::string key = content::NormalPath(path);
    if (auto it = _entries.find(key); it != _entries.end())
        return it->second.root;  // while it is being built (a prefab that refers to itself) the root exists
    content::Issues issues;
    std::optional<content::Json> doc = content::ReadContentJson(path, "prefab", "", "", issues);
    if (!doc) {
        errors.insert(errors.end(), issues.List().begin(), issues.List().end());
        return nullptr;
    }
    // A std::map reference stays valid if other entries are added during the build.
    Entry& entry = _entries[key];
    entry.scene = std::make_unique<Scene>(_engine, "Prefab " + key, -1);
    // The inactive holder keeps the template asleep and out of every search.
    GameObject& holder = entry.scene->CreateGameObject("Prefab holder");
    holder.SetActive(false);
    try {
        content::ObjectBuilder builder(registry, _engine, issues);
        // The root is stored before Finish, so a reference back to this path that is resolved
        // there finds it.
        entry.root = builder.BuildPrefab(*doc, std::string(path), *entry.scene, &holder.GetTransform());
        if (entry.root)
            builder.Finish();
    } catch (const std::exception& e) {
        issues.Add(path, "", std::string("could not be read: ") + e.what());
    }
    // A root alone is not enough: one issue discards the template, and erasing the entry destroys
    // its scene too.
    if (!entry.root || !issues.Empty()) {
        errors.insert(errors.end(), issues.List().begin(), issues.List().end());
        _entries.erase(key);
        return nullptr;
    }
    return entry.root;
}

std::string PrefabLibrary::PathOf(const GameObject& object, const GameObject** root) const {
    for (const auto& [key, entry] : _entries)
        if (entry.root && object.GetTransform().IsChildOf(entry.root->GetTransform())) {
            if (root)
                *root = entry.root;
            return key;
        }
    return {};
}

GameObject* Prefabs::Load(std::string_view path) {
    std::vector<std::string> errors;
    GameObject* root = Engine::Current().Service<PrefabLibrary>().Load(path, errors);
    for (const std::string& e : errors)
        Log::Error(e);
    return root;
}

GameObject* Prefabs::Instantiate(std::string_view path, Transform* parent) {
    GameObject* root = Load(path);
    if (!root) {
        Log::Error("Instantiate: prefab '" + std::string(path) + "' could not be loaded");
        return nullptr;
    }
    // The qualifier is needed because the member of the same name hides the free function.
    return &daub::Instantiate(*root, parent);
}

}  // namespace daub
