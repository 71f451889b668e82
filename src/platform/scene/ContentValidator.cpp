/*
 * Reads content as JSON, builds or parses it by its "kind", and returns the error texts found on
 * the way, keeping nothing it built. The public calls lead to Check, which runs a file check
 * registered for that name if there is one, and otherwise parses the JSON and hands it to
 * CheckDocument. From there scenes and prefabs are built in a throwaway Scene, build lists also
 * get their levels built, data documents go through the field reader, and other path-named assets
 * are loaded. Errors gather in an Issues list that is passed down by reference, so a failing step
 * adds to it and later steps can still run.
 */
#include "platform/scene/ContentValidator.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <unordered_set>

#include "platform/core/Engine.h"
#include "platform/io/Paths.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/ObjectBuilder.h"

namespace daub {

namespace {

using content::Issues;
using content::Json;

// Objects built below an inactive holder in a scene of no build: nothing wakes, nothing is found.
void CheckObjects(const Json& doc, const std::string& name, bool prefab, Engine& engine,
                  const ComponentRegistry& registry, Issues& issues) {
    // The scene and all that is built in it are destroyed when this function returns; what stays
    // is the text in issues.
    Scene staging(engine, "Checking " + name, -1);
    GameObject& holder = staging.CreateGameObject("Holder");
    // Must come before the build: the objects are created below the holder, and an active one
    // would let them wake.
    holder.SetActive(false);
    content::ObjectBuilder builder(registry, engine, issues);
    // BuildScene gives no result, so built stays true for a scene and Finish runs even after
    // errors. A prefab without a root object leaves nothing to finish.
    bool built = true;
    if (prefab)
        built = builder.BuildPrefab(doc, name, staging, &holder.GetTransform()) != nullptr;
    else
        builder.BuildScene(doc, name, staging, &holder.GetTransform());
    if (built)
        builder.Finish();
}

// Walks the tree depth first and gathers the registered names of the components found, the
// starting object's included. Components that the registry has no type for are skipped, and a name
// met twice is kept once. Inactive objects count too, which matters because CheckLevels builds its
// levels below an inactive holder.
void CollectTypes(const Transform& transform, const ComponentRegistry& registry, std::unordered_set<std::string>& out) {
    for (const auto& component : transform.GetGameObject().Components())
        if (const ComponentType* type = registry.TypeOf(*component))
            out.insert(type->name);
    for (const Transform* child : transform.Children())
        CollectTypes(*child, registry, out);
}

// Every level of the build list (index 1 and up) holds the pieces a level cannot run without. A scene with
// errors of its own is left to its own check.
void CheckLevels(const Json& doc, const std::string& name, Engine& engine, const ComponentRegistry& registry,
                 Issues& issues) {
    const auto& needs = registry.LevelRequirements();
    if (needs.empty() || !doc.contains("scenes") || !doc["scenes"].is_array())
        return;
    const Json& scenes = doc["scenes"];
    // Index 0 is exempt from the level requirements. With ["menu", "a", "b"] the scenes "a" and
    // "b" are checked, and a failing "b" is reported at index 2 of "scenes".
    for (std::size_t i = 1; i < scenes.size(); ++i) {
        if (!scenes[i].is_string())
            continue;
        const std::string scene = scenes[i].get<std::string>();
        // A separate list, never merged into issues: it decides whether this scene is sound enough
        // to judge, without repeating its errors under the name of the build list.
        Issues own;
        const std::optional<Json> sceneDoc = content::ReadContentJson(scene, "scene", "", "", own);
        if (!sceneDoc)
            continue;
        Scene staging(engine, "Checking " + scene, -1);
        GameObject& holder = staging.CreateGameObject("Holder");
        holder.SetActive(false);
        content::ObjectBuilder builder(registry, engine, own);
        builder.BuildScene(*sceneDoc, scene, staging, &holder.GetTransform());
        // A scene that failed to build may lack a component just because of that error, so
        // reporting a missing piece here would mislead.
        if (!own.Empty())
            continue;
        builder.Finish();
        std::unordered_set<std::string> present;
        CollectTypes(holder.GetTransform(), registry, present);
        // The full list of roles is joined before the search, so that each message can name them
        // all: "camera" and "light" become "camera, light".
        std::string roles;
        for (const auto& [type, role] : needs)
            roles.append(roles.empty() ? "" : ", ").append(role);
        for (const auto& [type, role] : needs)
            if (!present.contains(type))
                issues.Add(name, content::Index(content::Key(content::kRoot, "scenes"), i),
                           "the level '" + scene + "' has no " + role + " (" + type +
                               ") (expected every level to have: " + roles + ")");
    }
}

// Chooses the check by "kind". The four built-in names are tested first, so an asset type
// registered under one of them is not reached here. An asset type that is named by something other
// than a path counts as an unknown kind, since it has no content file of its own.
void CheckDocument(const Json& doc, const std::string& name, bool fromFile, Engine& engine,
                   const ComponentRegistry& registry, Issues& issues) {
    const std::string kinds = "one of scene, prefab, build, data or a registered asset kind";
    if (!doc.is_object() || !doc.contains("kind") || !doc["kind"].is_string()) {
        // The "got" part has three cases: the value of a "kind" that is not a string, "nothing"
        // for an object without one, or a description of the whole document when it is not an
        // object.
        issues.Add(name, content::Key(content::kRoot, "kind"),
                   "expected " + kinds + ", got " +
                       (doc.is_object() && doc.contains("kind") ? content::Describe(doc["kind"])
                        : doc.is_object()                       ? "nothing"
                                                                : content::Describe(doc)));
        return;
    }
    const std::string kind = doc["kind"].get<std::string>();
    if (kind == "scene" || kind == "prefab") {
        CheckObjects(doc, name, kind == "prefab", engine, registry, issues);
    } else if (kind == "build") {
        std::vector<SceneEntry> entries;
        // The levels are looked at only after the list itself was read successfully, because
        // CheckLevels takes its scene names from the same document.
        if (content::ReadBuildList(doc, name, &registry, entries, issues))
            CheckLevels(doc, name, engine, registry, issues);
    } else if (kind == "data") {
        std::vector<std::string> stack;
        // The null refs make the field reader refuse references to scene objects. The stack starts
        // empty for each document and has to outlive ctx, which keeps a pointer to it.
        content::ReadContext ctx{registry, issues, name, "", nullptr, &stack};
        content::ReadDataDocument(doc, name, nullptr, "", "", ctx);
    } else if (const AssetType* asset = registry.FindAsset(kind);
               asset && asset->naming == AssetNaming::Path) {
        AssetRequest request{name, {}};
        std::string error;
        // The loader works from a resolved file, which bare text does not have.
        if (!fromFile) {
            issues.Add(name, "", "a " + kind + " is checked from its file only");
        } else if (!Paths::ResolveContent(name, request.file, error) || !asset->load(request, error)) {
            issues.Add(name, "", "is not a usable " + kind + ": " + error);
        }
    } else {
        issues.Add(name, content::Key(content::kRoot, "kind"),
                   "unknown kind " + doc["kind"].dump() + " (expected " + kinds + ")");
    }
}

// The common path of the public checks. With fromFile true the text is ignored and the name is
// read as a content path; with false the text is parsed and the name serves for messages.
std::vector<std::string> Check(std::string_view text, std::string_view name, bool fromFile,
                               const ComponentRegistry& registry, Engine& engine) {
    Issues issues;
    // A registered file check replaces the JSON route completely, so such a file needs no "kind".
    if (const auto* check = fromFile ? registry.FindFileCheck(name) : nullptr) {
        std::string error;
        if (!(*check)(name, error))
            issues.Add(name, "", error.empty() ? "is not a usable content file" : error);
        return issues.List();
    }
    std::optional<Json> doc = fromFile ? content::ReadContentJson(name, "content file", "", "", issues)
                                       : content::ParseJson(text, name, issues);
    if (doc) {
        // Components and loaders run while a document is checked. An exception from them becomes
        // one more error of this file, and CheckAll can go on to the next.
        try {
            CheckDocument(*doc, std::string(name), fromFile, engine, registry, issues);
        } catch (const std::exception& e) {
            issues.Add(name, "", std::string("could not be read: ") + e.what());
        }
    }
    return issues.List();
}

}  // namespace

ContentReport ContentValidator::CheckAll(const ComponentRegistry& registry) {
    ContentReport report;
    const std::filesystem::path root = Paths::ContentRoot();
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) {
        report.errors.push_back(root.string() + ": the content folder does not exist");
        return report;
    }
    std::vector<std::string> files;
    // The error_code forms keep the walk from throwing. Each increment sets ec anew, so a failed
    // is_directory or is_regular_file inside the loop does not end the walk, while a failed
    // increment does.
    for (auto it = std::filesystem::recursive_directory_iterator(
             root, std::filesystem::directory_options::skip_permission_denied, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        const std::filesystem::path& p = it->path();
        // Names that start with a dot are left out, and for a directory so is all below it.
        if (p.filename().string().starts_with(".")) {
            if (it->is_directory(ec))
                it.disable_recursion_pending();
            continue;
        }
        // Paths are kept relative to the root with forward slashes, which gives the same names on
        // each platform: "levels/one.json".
        if (it->is_regular_file(ec) && p.extension() == ".json")
            files.push_back(p.lexically_relative(root).generic_string());
    }
    // A broken walk is reported, but the files found up to then are still checked.
    if (ec)
        report.errors.push_back(root.string() + ": cannot list the content folder: " + ec.message());
    // Directory order is unspecified; sorting keeps the report the same from run to run.
    std::sort(files.begin(), files.end());
    Engine engine;
    std::unordered_set<std::string> seen;
    for (const std::string& file : files) {
        ++report.files;
        // A broken data asset can give the same text from its own check and from each file that
        // refers to it, so repeats are dropped. insert copies e, which leaves it free to be moved
        // afterwards.
        for (std::string& e : Check({}, file, true, registry, engine))
            if (seen.insert(e).second)
                report.errors.push_back(std::move(e));
    }
    return report;
}

std::vector<std::string> ContentValidator::CheckFile(std::string_view path,
                                                     const ComponentRegistry& registry) {
    Engine engine;
    return Check({}, path, true, registry, engine);
}

std::vector<std::string> ContentValidator::CheckBuildScenes(std::string_view buildList,
                                                            const ComponentRegistry& registry) {
    Issues issues;
    std::optional<Json> doc = content::ReadContentJson(buildList, "build list", "", "", issues);
    // A list that cannot be read has its own errors from BuildList::Load; here only its scenes count.
    if (!doc || !doc->is_object() || !doc->contains("scenes") || !(*doc)["scenes"].is_array())
        return {};
    Engine engine;
    std::vector<std::string> errors;
    // Entries that are not strings are passed over. Unlike CheckAll this does not drop repeats, so
    // a scene listed twice gives its errors twice.
    for (const Json& scene : (*doc)["scenes"])
        if (scene.is_string())
            for (std::string& e : Check({}, scene.get<std::string>(), true, registry, engine))
                errors.push_back(std::move(e));
    return errors;
}

// As fromFile is false, file checks registered by name do not run, and a path-named asset kind is
// answered with an error instead of being loaded.
std::vector<std::string> ContentValidator::CheckText(std::string_view text, std::string_view name,
                                                     const ComponentRegistry& registry) {
    Engine engine;
    return Check(text, name, false, registry, engine);
}

}  // namespace daub
