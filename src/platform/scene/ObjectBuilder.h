#pragma once
// Internal to platform_scene: builds the objects of scene and prefab documents. Objects are made as the
// document is read; parents named by id and references are set by Finish, once every object exists.
// The caller throws the objects away when any error was reported (loads are all or nothing).
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldCodec.h"
#include "platform/scene/Prefabs.h"

namespace daub::content {

class ObjectBuilder {
public:
    static constexpr int kMaxDepth = 100;
    static constexpr std::size_t kMaxObjects = 100000;

    ObjectBuilder(const ComponentRegistry& registry, Engine& engine, Issues& issues);

    // The objects of a scene document, as roots of `scene` or below `parent`.
    void BuildScene(const Json& doc, const std::string& file, Scene& scene, Transform* parent);
    // The root of a prefab document below `parent`; null when the document has no usable root.
    GameObject* BuildPrefab(const Json& doc, const std::string& file, Scene& scene, Transform* parent);
    // Sets the parents named by id and every reference.
    void Finish();

private:
    struct Frame {
        std::string file;
        std::string prefix;   // namespace of the file's ids
        std::string context;  // where the file was placed, for messages
    };
    struct IdEntry {
        Object* object;
        bool component;
        std::string path;
    };
    struct PendingParent {
        GameObject* child;
        std::string id;
        std::string written;
        std::string file;
        std::string path;
        std::string context;
    };

    ReadContext Context(const Frame& frame);
    const Json* PrefabDocument(const std::string& path, const std::string& fromFile,
                               const std::string& fromPath);
    // `nested`: listed in "children"; `prefabRoot`: the root of a prefab file. Neither may name a parent.
    GameObject* BuildObject(const Json& node, const std::string& path, const Frame& frame, Transform* parent,
                            int depth, bool nested, bool prefabRoot);
    GameObject* BuildInstance(const Json& node, const std::string& path, const Frame& frame,
                              Transform* parent, int depth, bool nested, bool prefabRoot);
    void BuildContents(GameObject& object, const Json& node, const std::string& path, const Frame& frame,
                       int depth, bool nested, bool prefabRoot);
    void BuildComponent(GameObject& object, const Json& node, const std::string& path, const Frame& frame);
    void ApplyComponent(Component& component, const ComponentType& type, const Json& node,
                        const std::string& path, const Frame& frame);
    void ApplyProperties(GameObject& object, const Json& node, const std::string& path, const Frame& frame);
    void ApplyOverrides(const Json& overrides, const std::string& path, const Frame& frame,
                        const std::string& prefix, const std::string& prefabFile);
    bool ReadId(const Json& node, const std::string& path, const Frame& frame, std::string& id);
    void RegisterId(const Json& node, const std::string& path, const Frame& frame, Object& object,
                    bool component);
    std::string TypeName(const Object& object) const;
    void ResolveParent(const PendingParent& pending);
    void ResolveRef(const PendingRef& pending);

    const ComponentRegistry& _registry;
    Engine& _engine;
    Issues& _issues;
    Scene* _scene = nullptr;
    std::unordered_map<std::string, IdEntry> _ids;
    std::vector<PendingParent> _parents;
    std::vector<PendingRef> _refs;
    std::vector<std::string> _prefabStack;
    std::vector<std::string> _dataStack;
    std::map<std::string, const Json*> _documents;  // null for a file that did not read
    std::size_t _objects = 0;
    int _anonymous = 0;
};

// The entries of a build list document; `registry` null: each scene uses its engine's registry.
bool ReadBuildList(const Json& doc, std::string_view name, const ComponentRegistry* registry,
                   std::vector<SceneEntry>& entries, Issues& issues);

}  // namespace daub::content

namespace daub {

struct PrefabLibrary::ParsedFiles {
    std::map<std::string, content::Json> documents;  // by normalised content path
};

}  // namespace daub
