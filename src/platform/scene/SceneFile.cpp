/*
 * Loads scene documents into a Scene and build lists into scene entries. Both kinds of load parse
 * first, collect every problem in an Issues list and finish through one helper that appends the
 * list to the caller's errors and reports success only if it is empty. A build list entry holds a
 * deferred builder, so its scene document is parsed only when that builder runs, through the same
 * scene load as a direct call.
 */
#include "platform/scene/SceneFile.h"

#include <filesystem>

#include "platform/core/Scene.h"
#include "platform/io/Paths.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/ObjectBuilder.h"
#include "platform/scene/Prefabs.h"

namespace daub {

namespace {

// Objects placed below a parent belong to the parent's scene, which may differ from `scene`, so
// that scene's BuildObjects wraps the work. Exceptions are caught inside the callback and become
// an issue, so a std::exception reaches neither BuildObjects nor the caller.
bool Build(const content::Json& doc, const std::string& file, Scene& scene, Transform* parent,
           const ComponentRegistry& registry, content::Issues& issues) {
    Scene& owner = parent ? parent->GetGameObject().GetScene() : scene;
    owner.BuildObjects([&] {
        try {
            content::ObjectBuilder builder(registry, scene.GetEngine(), issues);
            builder.BuildScene(doc, file, scene, parent);
            // Must follow BuildScene: parents named by id and references may point to objects that
            // appear later in the document.
            builder.Finish();
        } catch (const std::exception& e) {
            issues.Add(file, "", std::string("could not be read: ") + e.what());
        }
    });
    return issues.Empty();
}

// Appends to `errors` and keeps what is there, so one vector can gather several loads. The result
// depends on this load's issues alone.
bool Done(const content::Issues& issues, std::vector<std::string>& errors) {
    errors.insert(errors.end(), issues.List().begin(), issues.List().end());
    return issues.Empty();
}

// The path is captured by value but the registry by pointer, so a registry passed in must outlive
// the builder. With null, the registry is looked up at each run from the engine of the scene being
// built.
SceneBuilder MakeBuilder(std::string path, const ComponentRegistry* registry) {
    return [path = std::move(path), registry](Scene& scene, std::string& error) {
        const ComponentRegistry& r =
            registry ? *registry : scene.GetEngine().Service<PrefabLibrary>().Registry();
        std::vector<std::string> errors;
        if (SceneFile::Load(path, scene, nullptr, r, errors))
            return true;
        // Each error gets a leading newline: "a" and "b" become "\na\nb", ready to follow a
        // heading line.
        error.clear();
        for (const std::string& e : errors)
            error += "\n" + e;
        return false;
    };
}

}  // namespace

SceneBuilder SceneFile::Builder(std::string path) {
    return MakeBuilder(std::move(path), nullptr);
}

SceneBuilder SceneFile::Builder(std::string path, const ComponentRegistry& registry) {
    return MakeBuilder(std::move(path), &registry);
}

// Objects made before an error are not removed here; on false the caller has to discard them.
bool SceneFile::Load(std::string_view path, Scene& scene, Transform* parent,
                     const ComponentRegistry& registry, std::vector<std::string>& errors) {
    content::Issues issues;
    std::optional<content::Json> doc = content::ReadContentJson(path, "scene", "", "", issues);
    if (doc)
        Build(*doc, std::string(path), scene, parent, registry, issues);
    return Done(issues, errors);
}

// `name` stands in for the file path, both in messages and as the file given to the builder.
bool SceneFile::LoadText(std::string_view text, std::string_view name, Scene& scene, Transform* parent,
                         const ComponentRegistry& registry, std::vector<std::string>& errors) {
    content::Issues issues;
    std::optional<content::Json> doc = content::ParseJson(text, name, issues);
    if (doc)
        Build(*doc, std::string(name), scene, parent, registry, issues);
    return Done(issues, errors);
}

bool BuildList::Load(std::string_view path, std::vector<SceneEntry>& entries,
                     std::vector<std::string>& errors) {
    content::Issues issues;
    if (std::optional<content::Json> doc = content::ReadContentJson(path, "build list", "", "", issues))
        content::ReadBuildList(*doc, path, nullptr, entries, issues);
    return Done(issues, errors);
}

bool BuildList::Load(std::string_view path, const ComponentRegistry& registry,
                     std::vector<SceneEntry>& entries, std::vector<std::string>& errors) {
    content::Issues issues;
    if (std::optional<content::Json> doc = content::ReadContentJson(path, "build list", "", "", issues))
        content::ReadBuildList(*doc, path, &registry, entries, issues);
    return Done(issues, errors);
}

// SceneEntry is filled with a short name and a builder, not the path, so the document is read a
// second time for the paths. The first load checks the list, which is why the loop can take
// "scenes" as an array of strings without testing; its entries are dropped. `scenes` is replaced
// only on success.
bool BuildList::ScenePaths(std::string_view path, std::vector<std::string>& scenes,
                           std::vector<std::string>& errors) {
    std::vector<SceneEntry> entries;
    if (!Load(path, entries, errors))
        return false;
    content::Issues issues;
    const std::optional<content::Json> doc = content::ReadContentJson(path, "build list", "", "", issues);
    if (!doc)
        return Done(issues, errors);
    std::vector<std::string> list;
    for (const content::Json& scene : (*doc)["scenes"])
        list.push_back(scene.get<std::string>());
    scenes = std::move(list);
    return true;
}

bool BuildList::LoadText(std::string_view text, std::string_view name, const ComponentRegistry* registry,
                         std::vector<SceneEntry>& entries, std::vector<std::string>& errors) {
    content::Issues issues;
    if (std::optional<content::Json> doc = content::ParseJson(text, name, issues))
        content::ReadBuildList(*doc, name, registry, entries, issues);
    return Done(issues, errors);
}

namespace content {

// Goes on after a bad "kind" or a bad entry so that one call reports as many problems as it can;
// it stops early only when there is no usable object or array to walk.
bool ReadBuildList(const Json& doc, std::string_view name, const ComponentRegistry* registry,
                   std::vector<SceneEntry>& entries, Issues& issues) {
    // `issues` may already hold entries from the caller, so success is judged by whether the count
    // grew.
    const std::size_t before = issues.Count();
    if (!CheckObject(doc, name, kRoot, "a build list {\"kind\": \"build\", \"scenes\": [...]}",
                     {"kind", "scenes"}, issues))
        return false;
    if (!doc.contains("kind") || doc["kind"] != "build")
        issues.Add(name, Key(kRoot, "kind"),
                   "expected \"build\", got " + (doc.contains("kind") ? Describe(doc["kind"]) : "nothing"));
    const std::string scenesPath = Key(kRoot, "scenes");
    // The contains test must come first: operator[] on a const Json requires the key to exist.
    if (!doc.contains("scenes") || !doc["scenes"].is_array() || doc["scenes"].empty()) {
        issues.Add(name, scenesPath,
                   "expected a non-empty array of scene paths, the manager scene first, got " +
                       (doc.contains("scenes") ? Describe(doc["scenes"]) : "nothing"));
        return false;
    }
    std::vector<SceneEntry> list;
    const Json& scenes = doc["scenes"];
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        const std::string entryPath = Index(scenesPath, i);
        if (!scenes[i].is_string()) {
            issues.Add(name, entryPath,
                       "expected the content path of a scene file, got " + Describe(scenes[i]));
            continue;
        }
        const std::string scene = scenes[i].get<std::string>();
        std::filesystem::path file;
        std::string error;
        if (!Paths::ResolveContent(scene, file, error)) {
            issues.Add(name, entryPath, error + " (expected a scene path inside the content root)");
            continue;
        }
        std::error_code ec;
        // The error_code overload does not throw; a file that cannot be examined counts as
        // missing.
        if (!std::filesystem::is_regular_file(file, ec)) {
            issues.Add(name, entryPath,
                       "missing scene '" + scene + "' (expected an existing file below the content root)");
            continue;
        }
        // The entry is named by the file's stem, so "levels/Cave.json" gives "Cave". The builder
        // keeps the path as written in the list, not the resolved one.
        list.push_back({std::filesystem::path(scene).stem().string(),
                        registry ? SceneFile::Builder(scene, *registry) : SceneFile::Builder(scene)});
    }
    // With three scenes and the second missing, `list` holds two, but the count has grown, so
    // `entries` is left as it was.
    if (issues.Count() != before)
        return false;
    entries = std::move(list);
    return true;
}

}  // namespace content

}  // namespace daub
