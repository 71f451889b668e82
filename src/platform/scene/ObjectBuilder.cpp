/*
 * Builds live objects from parsed scene and prefab documents in two phases. BuildScene and
 * BuildPrefab walk the JSON, create objects and components, read their values and enter their ids
 * in _ids, while parents named by id and references are queued. Finish must run afterwards to link
 * them, since an id may be defined later in the file than its use. A Frame carries the current
 * file and an id prefix, so each placement of a prefab has its own ids. Problems go to _issues and
 * the build carries on where it can, so one load reports many of them.
 */
#include "platform/scene/ObjectBuilder.h"

#include <algorithm>

#include "platform/scene/Prefabs.h"

namespace daub::content {

namespace {

const std::initializer_list<std::string_view> kObjectKeys = {
    "id", "name", "tag", "layer", "active", "parent", "transform", "components", "children"};
// An instance takes the keys of a plain object plus "prefab" and "overrides".
const std::initializer_list<std::string_view> kInstanceKeys = {
    "id",     "prefab",    "name",      "tag",        "layer",   "active",
    "parent", "transform", "overrides", "components", "children"};
// An override changes what the prefab already holds; without "id", "parent" and "children" here it
// cannot rename ids, move objects or add new ones.
const std::initializer_list<std::string_view> kObjectOverrideKeys = {"name",   "tag",       "layer",
                                                                     "active", "transform", "components"};
constexpr const char* kObjectExpected =
    "an object {\"name\", \"transform\", \"components\", \"children\", ...}";

// The key is tested before it is read, since operator[] on a const document requires the key to
// exist.
bool IsKind(const Json& doc, std::string_view kind) {
    return doc.is_object() && doc.contains("kind") && doc["kind"].is_string() &&
           doc["kind"].get<std::string>() == kind;
}

}  // namespace

ObjectBuilder::ObjectBuilder(const ComponentRegistry& registry, Engine& engine, Issues& issues)
    : _registry(registry), _engine(engine), _issues(issues) {}

// Readers made from this context share _refs, the queue that Finish walks, and take the frame's
// prefix so that ids they meet belong to the right prefab placement.
ReadContext ObjectBuilder::Context(const Frame& frame) {
    return ReadContext{_registry, _issues, frame.file, frame.prefix, &_refs, &_dataStack};
}

void ObjectBuilder::BuildScene(const Json& doc, const std::string& file, Scene& scene, Transform* parent) {
    _scene = &scene;
    if (!CheckObject(doc, file, kRoot, "a scene file {\"kind\": \"scene\", \"objects\": [...]}",
                     {"kind", "objects"}, _issues))
        return;
    // A wrong kind is reported but does not stop the build, so errors in the objects show up in
    // the same load. BuildPrefab is stricter and stops.
    if (!IsKind(doc, "scene"))
        _issues.Add(file, Key(kRoot, "kind"),
                    "expected \"scene\", got " + (doc.contains("kind") ? Describe(doc["kind"]) : "nothing"));
    if (!doc.contains("objects") || !doc["objects"].is_array()) {
        _issues.Add(file, Key(kRoot, "objects"),
                    "expected an array of objects, got " +
                        (doc.contains("objects") ? Describe(doc["objects"]) : "nothing"));
        return;
    }
    const Frame frame{file, "", ""};
    const Json& objects = doc["objects"];
    // Top-level objects are neither nested nor a prefab's root, which is what allows them a
    // "parent" id.
    for (std::size_t i = 0; i < objects.size(); ++i)
        BuildObject(objects[i], Index(Key(kRoot, "objects"), i), frame, parent, 0, false, false);
}

GameObject* ObjectBuilder::BuildPrefab(const Json& doc, const std::string& file, Scene& scene,
                                       Transform* parent) {
    _scene = &scene;
    const std::size_t before = _issues.Count();
    if (!CheckObject(doc, file, kRoot, "a prefab file {\"kind\": \"prefab\", \"root\": {...}}",
                     {"kind", "root"}, _issues))
        return nullptr;
    if (!IsKind(doc, "prefab"))
        _issues.Add(file, Key(kRoot, "kind"),
                    "expected \"prefab\", got " + (doc.contains("kind") ? Describe(doc["kind"]) : "nothing"));
    if (!doc.contains("root")) {
        _issues.Add(file, kRoot, "expected a \"root\" object");
        return nullptr;
    }
    // Comparing counts also catches issues that were added without an early return, such as the
    // wrong kind above.
    if (_issues.Count() != before)
        return nullptr;
    // The file goes on the stack before its root is built, so an instance of the same file
    // anywhere below is recognised as a cycle.
    _prefabStack.push_back(NormalPath(file));
    GameObject* root =
        BuildObject(doc["root"], Key(kRoot, "root"), Frame{file, "", ""}, parent, 0, false, true);
    _prefabStack.pop_back();
    return root;
}

// Returns the checked document of a prefab, or null if it has errors. It looks first in this
// builder's _documents, then in the library's parsed documents, and reads the file last.
// _documents holds pointers into the library's table, so those entries must stay in place while
// the builder is in use.
const Json* ObjectBuilder::PrefabDocument(const std::string& path, const std::string& fromFile,
                                          const std::string& fromPath) {
    const std::string key = NormalPath(path);
    // The stored pointer may be null: a broken prefab placed ten times is read and reported once,
    // and the other nine placements are dropped without a further issue.
    if (auto it = _documents.find(key); it != _documents.end())
        return it->second;
    auto& parsed = _engine.Service<PrefabLibrary>().Parsed().documents;
    if (auto it = parsed.find(key); it != parsed.end())
        return _documents[key] = &it->second;
    std::optional<Json> doc = ReadContentJson(path, "prefab", fromFile, fromPath, _issues);
    if (doc) {
        const std::size_t before = _issues.Count();
        CheckObject(*doc, path, kRoot, "a prefab file {\"kind\": \"prefab\", \"root\": {...}}",
                    {"kind", "root"}, _issues);
        if (doc->is_object() && !IsKind(*doc, "prefab"))
            _issues.Add(
                path, Key(kRoot, "kind"),
                "expected \"prefab\", got " + (doc->contains("kind") ? Describe((*doc)["kind"]) : "nothing"));
        if (doc->is_object() && !doc->contains("root"))
            _issues.Add(path, kRoot, "expected a \"root\" object");
        // Only a document without any issue enters the library's table, so BuildInstance can take
        // "root" from it without testing for the key.
        if (_issues.Count() != before)
            doc.reset();
    }
    // A file with errors is read again by the next load, which reports them again.
    return _documents[key] = doc ? &(parsed[key] = std::move(*doc)) : nullptr;
}

// Builds one node and everything below it, and returns null when nothing could be made. The flags
// say why a "parent" key would be wrong here: nested for a node inside "children", prefabRoot for
// the root of a prefab file.
GameObject* ObjectBuilder::BuildObject(const Json& node, const std::string& path, const Frame& frame,
                                       Transform* parent, int depth, bool nested, bool prefabRoot) {
    // An instance and the prefab's root each take a level, so chains of prefabs are bounded along
    // with plain children.
    if (depth > kMaxDepth) {
        _issues.Add(frame.file, path, "objects nest more than 100 levels deep (expected at most 100 levels)");
        return nullptr;
    }
    // Small files can multiply: a prefab holding ten instances of another that holds ten more
    // yields over a hundred objects. The count therefore covers the whole builder, not one file.
    if (_objects >= kMaxObjects) {
        _issues.Add(frame.file, path, "more than 100000 objects in one load (expected at most 100000)");
        return nullptr;
    }
    if (node.is_object() && node.contains("prefab"))
        return BuildInstance(node, path, frame, parent, depth, nested, prefabRoot);
    if (!CheckObject(node, frame.file, path, kObjectExpected, kObjectKeys, _issues))
        return nullptr;
    // Instances are not counted themselves; the root of their prefab passes through here and is
    // counted once.
    ++_objects;
    GameObject& object = parent ? _scene->CreateGameObject("GameObject", parent) : _scene->CreateGameObject();
    RegisterId(node, path, frame, object, false);
    ApplyProperties(object, node, path, frame);
    BuildContents(object, node, path, frame, depth, nested, prefabRoot);
    return &object;
}

// Builds the prefab's root first and then applies the instance's own keys on top, so what the
// placing file says wins over what the prefab says.
GameObject* ObjectBuilder::BuildInstance(const Json& node, const std::string& path, const Frame& frame,
                                         Transform* parent, int depth, bool nested, bool prefabRoot) {
    CheckObject(node, frame.file, path, "a prefab instance {\"prefab\", \"overrides\", ...}", kInstanceKeys,
                _issues);
    const Json& prefab = node["prefab"];
    const std::string prefabPath = Key(path, "prefab");
    if (!prefab.is_string() || prefab.get<std::string>().empty()) {
        _issues.Add(frame.file, prefabPath, "expected a prefab path, got " + Describe(prefab));
        return nullptr;
    }
    const std::string file = prefab.get<std::string>();
    const Json* doc = PrefabDocument(file, frame.file, prefabPath);
    if (!doc)
        return nullptr;
    const std::string key = NormalPath(file);
    // The stack holds the prefabs now being built, not those already finished, so two instances
    // side by side are fine while A -> B -> A is refused. The test must come before the recursion,
    // which would otherwise run on to the depth limit.
    if (std::find(_prefabStack.begin(), _prefabStack.end(), key) != _prefabStack.end()) {
        std::string chain;
        for (const std::string& p : _prefabStack)
            chain += p + " -> ";
        _issues.Add(frame.file, prefabPath,
                    "prefab cycle " + chain + key + " (expected a prefab that does not contain itself)");
        return nullptr;
    }
    std::string id;
    const bool hasId = ReadId(node, path, frame, id);
    // In a frame with an empty prefix, an instance with id "door" gives the prefix "door/", so the
    // prefab's "hinge" is entered as "door/hinge". An instance without a usable id gets "#1/",
    // "#2/" and so on, which no written id can match because ReadId refuses a leading '#'.
    const Frame inner{file, frame.prefix + (hasId ? id : "#" + std::to_string(++_anonymous)) + "/",
                      " (placed at " + frame.file + ": " + path + ")" + frame.context};

    _prefabStack.push_back(key);
    // The context tells where the prefab was placed, as the issue itself names the prefab's file.
    // It is restored before the null test below, so a failed root cannot leave it behind.
    const std::string saved = std::exchange(_issues.context, inner.context);
    GameObject* root = BuildObject((*doc)["root"], Key(kRoot, "root"), inner, parent, depth + 1, false, true);
    _issues.context = saved;
    _prefabStack.pop_back();
    if (!root)
        return nullptr;

    // The root is entered under the instance's id in the outer frame, besides any id it has in its
    // own file. The outer file can thus refer to the placed object by the id it gave.
    RegisterId(node, path, frame, *root, false);
    // Keys missing from the instance leave the prefab's values alone: an instance with only a
    // "position" keeps the prefab's rotation and scale.
    ApplyProperties(*root, node, path, frame);
    // The inner prefix finds the targets, while the outer frame is used to read the values, so
    // references inside an override use the ids of the placing file. Overrides run before
    // BuildContents and so see the prefab's components, not those this instance adds.
    if (node.contains("overrides"))
        ApplyOverrides(node["overrides"], Key(path, "overrides"), frame, inner.prefix, file);
    // The instance's own components and children are added to those the prefab's root already has.
    BuildContents(*root, node, path, frame, depth, nested, prefabRoot);
    return root;
}

void ObjectBuilder::BuildContents(GameObject& object, const Json& node, const std::string& path,
                                  const Frame& frame, int depth, bool nested, bool prefabRoot) {
    if (node.contains("parent")) {
        const Json& parent = node["parent"];
        const std::string parentPath = Key(path, "parent");
        if (nested) {
            _issues.Add(frame.file, parentPath,
                        "an object inside \"children\" has its parent already (expected no \"parent\" here)");
        } else if (prefabRoot) {
            _issues.Add(frame.file, parentPath,
                        "the root of a prefab has no parent in its file (expected no \"parent\" here)");
        } else if (!parent.is_string() || parent.get<std::string>().empty()) {
            _issues.Add(frame.file, parentPath, "expected the id of an object, got " + Describe(parent));
        } else {
            // The parent may not exist yet, so only its full id is kept. The current issue context
            // is copied along because it will have changed by the time Finish uses it.
            _parents.push_back({&object, frame.prefix + parent.get<std::string>(), parent.get<std::string>(),
                                frame.file, parentPath, _issues.context});
        }
    }
    if (node.contains("components")) {
        const Json& components = node["components"];
        const std::string listPath = Key(path, "components");
        if (!components.is_array())
            _issues.Add(frame.file, listPath, "expected an array of components, got " + Describe(components));
        else
            for (std::size_t i = 0; i < components.size(); ++i)
                BuildComponent(object, components[i], Index(listPath, i), frame);
    }
    if (node.contains("children")) {
        const Json& children = node["children"];
        const std::string listPath = Key(path, "children");
        if (!children.is_array())
            _issues.Add(frame.file, listPath, "expected an array of objects, got " + Describe(children));
        else
            for (std::size_t i = 0; i < children.size(); ++i)
                BuildObject(children[i], Index(listPath, i), frame, &object.GetTransform(), depth + 1, true,
                            false);
    }
}

// Creates one component from its registered type. A faulty entry is reported and skipped, and the
// object keeps its other components.
void ObjectBuilder::BuildComponent(GameObject& object, const Json& node, const std::string& path,
                                   const Frame& frame) {
    if (!CheckObject(node, frame.file, path, "a component {\"type\", \"fields\"}",
                     {"type", "id", "enabled", "fields"}, _issues))
        return;
    if (!node.contains("type") || !node["type"].is_string()) {
        _issues.Add(frame.file, Key(path, "type"),
                    "expected the name of a component type, got " +
                        (node.contains("type") ? Describe(node["type"]) : "nothing"));
        return;
    }
    const std::string name = node["type"].get<std::string>();
    if (name == "Transform") {
        _issues.Add(
            frame.file, Key(path, "type"),
            "every object has a Transform already (expected its placement under the object's \"transform\")");
        return;
    }
    const ComponentType* type = _registry.FindComponent(name);
    if (!type) {
        _issues.Add(frame.file, Key(path, "type"),
                    "unknown component type '" + name + "' (expected a registered component type)");
        return;
    }
    // The component is attached before its fields are read, so a faulty field costs only that
    // field's value and not the component.
    Component& component = object.AddCopiedComponent(type->create(), type->cloner);
    // Component ids share one table with object ids, so within a file the two must differ as well;
    // the flag tells them apart later.
    RegisterId(node, path, frame, component, true);
    ApplyComponent(component, *type, node, path, frame);
}

// Sets a component's enabled flag and fields from JSON, for new components and for overrides
// alike. Keys that are absent change nothing, which is what lets an override name a single field.
void ObjectBuilder::ApplyComponent(Component& component, const ComponentType& type, const Json& node,
                                   const std::string& path, const Frame& frame) {
    if (node.contains("enabled")) {
        const Json& enabled = node["enabled"];
        // The cast to Behaviour below is valid only for types marked as behaviours, so this test
        // has to come first.
        if (!type.behaviour)
            _issues.Add(
                frame.file, Key(path, "enabled"),
                type.name +
                    " has no enabled flag (expected no \"enabled\" for a component that is not a behaviour)");
        else if (!enabled.is_boolean())
            _issues.Add(frame.file, Key(path, "enabled"), "expected true or false, got " + Describe(enabled));
        else
            static_cast<Behaviour&>(component).SetEnabled(enabled.get<bool>());
    }
    if (node.contains("fields")) {
        ReadContext ctx = Context(frame);
        ReadFields(node["fields"], type, type.self(component), Key(path, "fields"), ctx, true);
    }
}

// Applies the keys shared by objects, instances and object overrides. A value is set only if its
// key is present and reads without error; otherwise the object keeps what it had, be it a default
// or the prefab's value.
void ObjectBuilder::ApplyProperties(GameObject& object, const Json& node, const std::string& path,
                                    const Frame& frame) {
    ReadContext ctx = Context(frame);
    if (node.contains("name")) {
        std::string name;
        if (ReadValue(node["name"], FieldTypeOf<std::string>(), {}, &name, Key(path, "name"), ctx))
            object.SetName(std::move(name));
    }
    if (node.contains("tag")) {
        std::string tag;
        if (ReadValue(node["tag"], FieldTypeOf<std::string>(), {}, &tag, Key(path, "tag"), ctx))
            object.SetTag(std::move(tag));
    }
    if (node.contains("layer")) {
        int layer = 0;
        // Both ends are allowed: layer 31 is accepted and 32 refused.
        if (ReadValue(node["layer"], FieldTypeOf<int>(), FieldRange::Between(0, 31), &layer,
                      Key(path, "layer"), ctx))
            object.SetLayer(layer);
    }
    if (node.contains("active")) {
        bool active = true;
        if (ReadValue(node["active"], FieldTypeOf<bool>(), {}, &active, Key(path, "active"), ctx))
            object.SetActive(active);
    }
    if (!node.contains("transform"))
        return;
    const Json& placement = node["transform"];
    const std::string placementPath = Key(path, "transform");
    if (!CheckObject(placement, frame.file, placementPath,
                     "a placement {\"position\", \"rotation\", \"scale\"}", {"position", "rotation", "scale"},
                     _issues))
        return;
    Transform& transform = object.GetTransform();
    // Position and scale share this variable. It is used only right after a successful read, so
    // neither can pick up the other's value.
    Vector3 v(0.0f);
    if (placement.contains("position") &&
        ReadValue(placement["position"], FieldTypeOf<Vector3>(), {}, &v, Key(placementPath, "position"), ctx))
        transform.SetLocalPosition(v);
    Quaternion q = IdentityRotation();
    if (placement.contains("rotation") && ReadValue(placement["rotation"], FieldTypeOf<Quaternion>(), {}, &q,
                                                    Key(placementPath, "rotation"), ctx))
        transform.SetLocalRotation(q);
    if (placement.contains("scale") &&
        ReadValue(placement["scale"], FieldTypeOf<Vector3>(), {}, &v, Key(placementPath, "scale"), ctx))
        transform.SetLocalScale(v);
}

// Changes objects and components inside a freshly built prefab. Each key is an id from the
// prefab's file; a faulty entry is reported and the next one is still applied.
void ObjectBuilder::ApplyOverrides(const Json& overrides, const std::string& path, const Frame& frame,
                                   const std::string& prefix, const std::string& prefabFile) {
    if (!overrides.is_object()) {
        _issues.Add(frame.file, path,
                    "expected an object of overrides by the prefab's ids, got " + Describe(overrides));
        return;
    }
    for (const auto& [id, value] : overrides.items()) {
        const std::string overridePath = Key(path, id);
        // With prefix "house/", the key "lamp" finds "house/lamp", and "door/hinge" reaches
        // through a nested instance to "house/door/hinge".
        auto it = _ids.find(prefix + id);
        if (it == _ids.end()) {
            _issues.Add(frame.file, overridePath,
                        "no object or component with id '" + id + "' in prefab '" + prefabFile +
                            "' (expected an id defined in the prefab)");
            continue;
        }
        // The flag decides which cast is valid. A component found by id was created by
        // BuildComponent from a registered type, so TypeOf can be dereferenced.
        if (it->second.component) {
            auto& component = static_cast<Component&>(*it->second.object);
            if (CheckObject(value, frame.file, overridePath, "a component override {\"enabled\", \"fields\"}",
                            {"enabled", "fields"}, _issues))
                ApplyComponent(component, *_registry.TypeOf(component), value, overridePath, frame);
            continue;
        }
        auto& object = static_cast<GameObject&>(*it->second.object);
        if (!CheckObject(value, frame.file, overridePath,
                         "an object override {\"name\", \"transform\", \"components\", ...}",
                         kObjectOverrideKeys, _issues))
            continue;
        ApplyProperties(object, value, overridePath, frame);
        if (!value.contains("components"))
            continue;
        const Json& components = value["components"];
        const std::string componentsPath = Key(overridePath, "components");
        if (!components.is_object()) {
            _issues.Add(
                frame.file, componentsPath,
                "expected an object of component overrides by type name, got " + Describe(components));
            continue;
        }
        for (const auto& [typeName, componentOverride] : components.items()) {
            const std::string componentPath = Key(componentsPath, typeName);
            Component* target = nullptr;
            std::string present;
            // The search starts at 1 to pass over the Transform, whose placement is changed
            // through "transform" instead. The first component of the named type is taken; a
            // second one of that type needs an id of its own to be overridden. The loop runs on
            // after a match because it also gathers the names for the error text.
            for (std::size_t i = 1; i < object.Components().size(); ++i) {
                Component& c = *object.Components()[i];
                const std::string name = TypeName(c);
                present += (present.empty() ? "" : ", ") + name;
                if (!target && name == typeName)
                    target = &c;
            }
            if (!target) {
                _issues.Add(frame.file, componentPath,
                            "object '" + id + "' of prefab '" + prefabFile + "' has no " + typeName +
                                " (expected one of its components: " + (present.empty() ? "none" : present) +
                                ")");
                continue;
            }
            if (CheckObject(componentOverride, frame.file, componentPath,
                            "a component override {\"enabled\", \"fields\"}", {"enabled", "fields"}, _issues))
                ApplyComponent(*target, *_registry.TypeOf(*target), componentOverride, componentPath, frame);
        }
    }
}

// Returns false both when there is no id and when the id is malformed; only the second adds an
// issue. The id argument is left untouched in either case.
bool ObjectBuilder::ReadId(const Json& node, const std::string& path, const Frame& frame, std::string& id) {
    if (!node.contains("id"))
        return false;
    const Json& value = node["id"];
    // The order matters: the type is tested before the string is taken and emptiness before its
    // first character. A '/' would be confused with the prefix separator, and a leading '#' with
    // the prefixes of unnamed instances.
    if (!value.is_string() || value.get<std::string>().empty() ||
        value.get<std::string>().find('/') != std::string::npos || value.get<std::string>()[0] == '#') {
        _issues.Add(frame.file, Key(path, "id"),
                    "expected an id: a non-empty string without '/' that does not start with '#', got " +
                        Describe(value));
        return false;
    }
    id = value.get<std::string>();
    return true;
}

void ObjectBuilder::RegisterId(const Json& node, const std::string& path, const Frame& frame, Object& object,
                               bool component) {
    std::string id;
    if (!ReadId(node, path, frame, id))
        return;
    const std::string idPath = Key(path, "id");
    // try_emplace leaves an existing entry as it is, so on a duplicate the first holder keeps the
    // id and later lookups go to it. The prefix keeps two placements of one prefab from clashing.
    auto [it, inserted] = _ids.try_emplace(frame.prefix + id, IdEntry{&object, component, idPath});
    if (!inserted)
        _issues.Add(frame.file, idPath,
                    "duplicate id '" + id + "', given first at " + it->second.path +
                        " (expected ids unique within the file)");
}

// Gives the name for error texts and for matching overrides: the registered name for a known
// component type, otherwise the registry's name for the object's dynamic type.
std::string ObjectBuilder::TypeName(const Object& object) const {
    if (const auto* c = dynamic_cast<const Component*>(&object))
        if (const ComponentType* type = _registry.TypeOf(*c))
            return type->name;
    return _registry.NameOf(typeid(object));
}

// Links what the build phase queued, once all ids are known. Each entry sets the issue context it
// was queued with, so the last one has to be cleared at the end.
void ObjectBuilder::Finish() {
    for (const PendingParent& pending : _parents)
        ResolveParent(pending);
    for (std::size_t i = 0; i < _refs.size(); ++i)
        ResolveRef(_refs[i]);
    _issues.context.clear();
}

// Moves a top-level object under the object its "parent" names. If the id is unknown, belongs to a
// component or would close a loop, the object stays where it was built.
void ObjectBuilder::ResolveParent(const PendingParent& pending) {
    _issues.context = pending.context;
    auto it = _ids.find(pending.id);
    if (it == _ids.end()) {
        _issues.Add(pending.file, pending.path,
                    "no object with id '" + pending.written +
                        "' in this file (expected the id of an object in the file)");
        return;
    }
    if (it->second.component) {
        _issues.Add(pending.file, pending.path,
                    "'" + pending.written + "' is a " + TypeName(*it->second.object) +
                        " component (expected the id of an object)");
        return;
    }
    Transform& parent = static_cast<GameObject*>(it->second.object)->GetTransform();
    Transform& child = pending.child->GetTransform();
    // Entries are linked one by one, so the test sees earlier links: if A names B and B names A, A
    // goes under B first, and then B's request is refused because A is already below it.
    if (parent.IsChildOf(child)) {
        _issues.Add(
            pending.file, pending.path,
            "parenting cycle: '" + pending.written +
                "' is the object itself or below it (expected a parent outside the object's own subtree)");
        return;
    }
    child.SetParent(&parent, false);
}

// Finds the object a queued reference means, fits it to the field's kind and stores it. On failure
// it returns before setRef, so the field keeps the value it had.
void ObjectBuilder::ResolveRef(const PendingRef& pending) {
    _issues.context = pending.context;
    const FieldType& type = *pending.type;
    const std::string wanted = _registry.NameOf(type.cppType);
    Object* found = nullptr;
    bool isComponent = false;
    std::string written = "'" + pending.written + "'";
    if (!pending.prefab.empty()) {
        std::vector<std::string> errors;
        // The reference gets the root of the prefab as the library loads it, not a copy placed in
        // the scene. Errors from that load are listed after the issue that names the referring
        // field.
        found = _engine.Service<PrefabLibrary>().Load(pending.prefab, _registry, errors);
        if (!found) {
            _issues.Add(pending.file, pending.path,
                        "prefab '" + pending.prefab +
                            "' could not be loaded (expected a prefab file without errors)");
            for (std::string& e : errors)
                _issues.AddLine(std::move(e));
            return;
        }
        written = "the root of prefab '" + pending.prefab + "'";
    } else {
        auto it = _ids.find(pending.id);
        if (it == _ids.end()) {
            _issues.Add(pending.file, pending.path,
                        "no object or component with id '" + pending.written +
                            "' in this file (expected the id of an object or component in the file)");
            return;
        }
        found = it->second.object;
        isComponent = it->second.component;
    }
    // From here a prefab root is treated like an object found by id, as isComponent is still false
    // for it.
    Object* target = nullptr;
    switch (type.kind) {
        case FieldKind::ObjectRef:
        case FieldKind::TransformRef:
            if (isComponent) {
                _issues.Add(
                    pending.file, pending.path,
                    written + " is a " + TypeName(*found) + " component (expected the id of an object)");
                return;
            }
            target = found;
            // Files name the object for a transform reference, as RefJson writes it, so the
            // transform is fetched here.
            if (type.kind == FieldKind::TransformRef)
                target = &static_cast<GameObject*>(found)->GetTransform();
            break;
        default:
            // A component reference may give the component's own id or that of its object. For an
            // object the first component accepted is used, and since accepts tests with
            // dynamic_cast, a derived type also fits.
            if (isComponent) {
                if (!type.accepts(*found)) {
                    _issues.Add(pending.file, pending.path,
                                written + " is a " + TypeName(*found) + " (expected a " + wanted + ")");
                    return;
                }
                target = found;
            } else {
                for (const auto& c : static_cast<GameObject*>(found)->Components())
                    if (type.accepts(*c)) {
                        target = c.get();
                        break;
                    }
                if (!target) {
                    _issues.Add(pending.file, pending.path,
                                written + " has no " + wanted + " (expected an object with a " + wanted +
                                    " or the id of a " + wanted + ")");
                    return;
                }
            }
    }
    // The pending target is the address of the Ref itself, so the storage holding it must not move
    // between reading the field and Finish.
    type.setRef(pending.target, target);
}

}  // namespace daub::content
