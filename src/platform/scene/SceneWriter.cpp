/*
 * Turns live objects into the text of scenes, prefabs and single components. A tree is walked
 * twice by the same code: the first walk only gathers what references point at, ids are then
 * handed out, and the second walk gives the JSON that is kept. One TreeWriter serves one document,
 * because its ids must be unique within that document. Problems are appended to the caller's list
 * while writing goes on, so text comes back even when something was left out. Save is separate and
 * takes any text.
 */
#include "platform/scene/SceneWriter.h"

#include <unordered_set>

#include "platform/io/Files.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldCodec.h"

namespace daub {

namespace {

using content::Json;
using content::WriteContext;

// Walks up the parents and puts each name in front, so a Gun below Enemy below Level reads
// 'Level/Enemy/Gun' in messages.
std::string Where(const GameObject& object) {
    std::string where = object.Name();
    for (const Transform* t = object.GetTransform().Parent(); t; t = t->Parent())
        where = t->GetGameObject().Name() + "/" + where;
    return "'" + where + "'";
}

// Holds the ids of one document. Objects is the entry point, and the trees must not change while
// it runs: the ids are keyed by address and both walks have to meet the same objects.
class TreeWriter {
public:
    TreeWriter(const ComponentRegistry& registry, std::vector<std::string>& errors)
        : _registry(registry), _errors(errors) {}

    Json Objects(const std::vector<const GameObject*>& roots) {
        // Pass one finds what is referred to, so that exactly those objects get ids.
        std::unordered_set<const Object*> targets;
        // The second walk meets the same problems and reports them, so the messages of this one
        // are dropped.
        std::vector<std::string> ignored;
        WriteContext collect{_registry, ignored};
        collect.collect = &targets;
        for (const GameObject* root : roots)
            ObjectJson(*root, collect);
        // All ids must exist before the second walk starts, since a reference may point at an
        // object that comes later in the tree.
        for (const GameObject* root : roots)
            AssignIds(*root, targets);
        WriteContext ctx{_registry, _errors};
        ctx.ids = &_ids;
        Json list = Json::array();
        for (const GameObject* root : roots)
            list.push_back(ObjectJson(*root, ctx));
        return list;
    }

private:
    // Slashes become underscores, and an empty base or one starting with '#' gets a leading
    // underscore. A taken id gets a number from 2 on: three objects named Enemy become Enemy,
    // Enemy#2 and Enemy#3. The numbered form is checked against the used ids too, so an object
    // really named Enemy#2 cannot clash with it.
    std::string UniqueId(std::string base) {
        for (char& c : base)
            if (c == '/')
                c = '_';
        if (base.empty() || base[0] == '#')
            base = "_" + base;
        std::string id = base;
        for (int n = 2; !_used.insert(id).second; ++n)
            id = base + "#" + std::to_string(n);
        return id;
    }

    // Goes parent first, then children in order, so the same tree with the same names and
    // references gets the same ids at each writing.
    void AssignIds(const GameObject& object, const std::unordered_set<const Object*>& targets) {
        if (targets.count(&object))
            _ids[&object] = UniqueId(object.Name());
        const auto& components = object.Components();
        // Starts at 1 like the loop in ObjectJson: the first component has no entry of its own in
        // the file that could carry an id.
        for (std::size_t i = 1; i < components.size(); ++i)
            if (targets.count(components[i].get())) {
                const ComponentType* type = _registry.TypeOf(*components[i]);
                _ids[components[i].get()] = UniqueId(object.Name() + "." + (type ? type->name : "Component"));
            }
        for (const Transform* child : object.GetTransform().Children())
            AssignIds(child->GetGameObject(), targets);
    }

    // Writes only what differs from position 0, no rotation and scale 1. An untouched transform
    // gives an empty object, which ObjectJson then leaves out.
    Json Placement(const Transform& t, WriteContext& ctx) {
        Json placement = Json::object();
        if (t.LocalPosition() != Vector3(0.0f))
            placement["position"] = content::WriteValue(FieldTypeOf<Vector3>(), &t.LocalPosition(), ctx);
        // Compared in its written form, so a rotation that would come out as three zeros is
        // omitted.
        Json rotation = content::RotationJson(t.LocalRotation(), true);
        if (rotation != Json::array({0.0, 0.0, 0.0}))
            placement["rotation"] = std::move(rotation);
        if (t.LocalScale() != Vector3(1.0f))
            placement["scale"] = content::WriteValue(FieldTypeOf<Vector3>(), &t.LocalScale(), ctx);
        return placement;
    }

    // Serves both walks. With ctx.collect set the returned JSON is thrown away and just the
    // gathered targets count; with ctx.ids set the ids are written. Values equal to their defaults
    // are left out to keep the file short.
    Json ObjectJson(const GameObject& object, WriteContext& ctx) {
        Json node = Json::object();
        if (ctx.ids)
            if (auto it = _ids.find(&object); it != _ids.end())
                node["id"] = it->second;
        node["name"] = object.Name();
        if (object.Tag() != kUntagged)
            node["tag"] = object.Tag();
        if (object.Layer() != 0)
            node["layer"] = object.Layer();
        if (!object.ActiveSelf())
            node["active"] = false;
        if (Json placement = Placement(object.GetTransform(), ctx); !placement.empty())
            node["transform"] = std::move(placement);
        Json components = Json::array();
        const auto& all = object.Components();
        for (std::size_t i = 1; i < all.size(); ++i) {
            const Component& component = *all[i];
            const ComponentType* type = _registry.TypeOf(component);
            if (!type) {
                // This goes straight to _errors, not through the context, so without the check
                // each such component would be reported once per walk.
                if (!ctx.collect)
                    _errors.push_back(Where(object) + ": a component of the unregistered type " +
                                      _registry.NameOf(typeid(component)) + " was left out");
                continue;
            }
            Json entry = {{"type", type->name}};
            if (ctx.ids)
                if (auto it = _ids.find(&component); it != _ids.end())
                    entry["id"] = it->second;
            // The cast is valid only for a Behaviour, so the type's flag has to be tested first.
            if (type->behaviour && !static_cast<const Behaviour&>(component).Enabled())
                entry["enabled"] = false;
            // Set anew for each component before its fields are written, so that messages name the
            // right owner.
            ctx.where = Where(object) + ": " + type->name;
            entry["fields"] = content::WriteFields(*type, type->selfConst(component), ctx);
            components.push_back(std::move(entry));
        }
        if (!components.empty())
            node["components"] = std::move(components);
        Json children = Json::array();
        for (const Transform* child : object.GetTransform().Children())
            children.push_back(ObjectJson(child->GetGameObject(), ctx));
        if (!children.empty())
            node["children"] = std::move(children);
        return node;
    }

    const ComponentRegistry& _registry;
    std::vector<std::string>& _errors;
    std::unordered_map<const Object*, std::string> _ids;
    std::unordered_set<std::string> _used;
};

// Invalid UTF-8 in a name or field is replaced; by default the JSON library would throw on it.
// Other non-ASCII text is written as it is, not escaped.
std::string Text(const Json& doc) {
    return doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace

std::string SceneWriter::WriteScene(const Scene& scene, const ComponentRegistry& registry,
                                    std::vector<std::string>& errors) {
    std::vector<const GameObject*> roots;
    // Roots already marked for destruction may still be in the scene's list, and writing them
    // would bring them back on loading.
    for (const GameObject* root : scene.RootGameObjects())
        if (!root->IsDestroyRequested())
            roots.push_back(root);
    return WriteObjects(roots, registry, errors);
}

std::string SceneWriter::WriteObjects(const std::vector<const GameObject*>& roots,
                                      const ComponentRegistry& registry, std::vector<std::string>& errors) {
    TreeWriter writer(registry, errors);
    Json doc = {{"kind", "scene"}};
    doc["objects"] = writer.Objects(roots);
    return Text(doc);
}

std::string SceneWriter::WritePrefab(const GameObject& root, const ComponentRegistry& registry,
                                     std::vector<std::string>& errors) {
    TreeWriter writer(registry, errors);
    Json doc = {{"kind", "prefab"}};
    // One root goes in, so the list has exactly one entry to take.
    doc["root"] = writer.Objects({&root})[0];
    return Text(doc);
}

std::string SceneWriter::WriteFields(const Component& component, const ComponentRegistry& registry,
                                     std::vector<std::string>& errors) {
    const ComponentType* type = registry.TypeOf(component);
    if (!type) {
        errors.push_back(Where(component.GetGameObject()) + ": the component's type " +
                         registry.NameOf(typeid(component)) + " is not registered");
        // An empty object keeps the result readable as JSON; the failure shows only in `errors`.
        return "{}\n";
    }
    WriteContext ctx{registry, errors};
    ctx.where = Where(component.GetGameObject()) + ": " + type->name;
    return Text(content::WriteFields(*type, type->selfConst(component), ctx));
}

// The new text is flushed to disk before the rename, so a crash leaves either the old file or the
// whole new one under the final name. The temporary file lies in the same folder because a rename
// cannot replace a file across file systems.
bool SceneWriter::Save(std::string_view text, const std::filesystem::path& file, std::string& error) {
    const std::filesystem::path beside = file.string() + ".tmp";
    if (!Files::WriteSynced(beside, text, error))
        return false;
    if (!Files::Rename(beside, file, error)) {
        Files::RemoveIfFile(beside);
        return false;
    }
    // Flushing the folder makes the rename itself durable. A bare file name has an empty parent
    // path, hence ".". If this step fails, the file has already been replaced although the result
    // is false.
    return Files::SyncFolder(file.has_parent_path() ? file.parent_path() : std::filesystem::path("."), error);
}

}  // namespace daub
