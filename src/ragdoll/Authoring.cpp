/*
 * Produces the ragdoll data that is stored in content files: bone path lists inside prefabs and
 * the poses for getting up. RunBakeCommand turns the command line into one of these jobs and an
 * exit status. For bone lists, ComputeBoneLists wakes an instance of the prefab and collects what
 * its controllers find; BakeBones loads the file again to compare or replace the stored lists, and
 * CheckRagdollBoneLists runs the comparing mode over the content tree. Poses are sampled from a
 * figure built in code. Each computation has its own local Engine.
 */
#include "ragdoll/Authoring.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>

#include "content/Humanoid.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/io/Paths.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/DataAssets.h"
#include "platform/scene/Prefabs.h"
#include "platform/scene/SceneWriter.h"
#include "ragdoll/CombatRagdoll.h"
#include "ragdoll/RagdollController.h"
#include "ragdoll/SavedBonesData.h"

namespace daub {

namespace {

constexpr const char* kEnemyController = "animation/enemy/enemy.controller.json";
// Equal to CombatRagdoll's default _loadPath; if the two part, baked poses land where SetBoneData
// does not look for them.
constexpr const char* kPoseFolder = "Scripts/ScriptableObjects/";

std::string Join(const std::vector<std::string>& errors) {
    std::string text;
    for (const std::string& e : errors)
        text += (text.empty() ? "" : "; ") + e;
    return text;
}

}  // namespace

// Works on an instance because a skeleton may be built only when the character wakes. On failure
// `lists` keeps its old content, since it is cleared only once controllers are found.
bool ComputeBoneLists(std::string_view prefabPath, const ComponentRegistry& registry,
                      std::vector<std::vector<std::string>>& lists, std::string& error) {
    Engine engine;
    engine.Service<PrefabLibrary>().SetRegistry(&registry);
    std::vector<std::string> errors;
    if (!engine.Service<PrefabLibrary>().Load(prefabPath, errors)) {
        error = Join(errors);
        return false;
    }
    GameObject* instance = Prefabs::Instantiate(prefabPath);
    std::vector<RagdollController*> controllers;
    if (instance)
        instance->GetComponentsInChildren(controllers, true);
    if (controllers.empty()) {
        error = "no RagdollController in " + std::string(prefabPath);
        return false;
    }
    lists.clear();
    for (RagdollController* controller : controllers) {
        controller->FillBonesList();
        lists.push_back(controller->_ragdollBonePaths);
    }
    engine.Scenes().UnloadAll();
    return true;
}

bool BakeBones(std::string_view prefabPath, const ComponentRegistry& registry, bool checkOnly,
               std::ostream& out, std::ostream& err) {
    std::vector<std::vector<std::string>> lists;
    std::string error;
    if (!ComputeBoneLists(prefabPath, registry, lists, error)) {
        err << "daub bake-bones: " << error << "\n";
        return false;
    }
    // This second engine loads the prefab without instantiating it, so the controllers still hold
    // the lists from the file and not ones made on waking.
    Engine engine;
    engine.Service<PrefabLibrary>().SetRegistry(&registry);
    std::vector<std::string> errors;
    GameObject* root = engine.Service<PrefabLibrary>().Load(prefabPath, errors);
    std::vector<RagdollController*> stored;
    if (root)
        root->GetComponentsInChildren(stored, true);
    // Lists and controllers are paired by index alone, so both searches must find the same
    // controllers in the same order.
    if (!root || stored.size() != lists.size()) {
        err << "daub bake-bones: " << prefabPath << " could not be read again: " << Join(errors) << "\n";
        return false;
    }
    bool current = true;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        // Two empty lists are equal yet do not count as current: stored {} against computed {}
        // gives false. The assignment runs for every controller, even after a mismatch.
        current = current && !lists[i].empty() && stored[i]->_ragdollBonePaths == lists[i];
        stored[i]->_ragdollBonePaths = lists[i];
    }
    if (checkOnly) {
        if (current)
            out << "daub bake-bones: " << prefabPath << ": the bone lists are current\n";
        else
            err << "daub bake-bones: " << prefabPath
                << ": the bone list is empty or stale; run daub bake-bones " << prefabPath << "\n";
        return current;
    }
    const std::string text = SceneWriter::WritePrefab(*root, registry, errors);
    std::filesystem::path file;
    // `errors` still holds whatever Load reported, so a load that gave a root along with errors
    // also blocks the write. ResolveContent comes before Save because it supplies `file`.
    if (!errors.empty() || !Paths::ResolveContent(prefabPath, file, error) ||
        !SceneWriter::Save(text, file, error)) {
        err << "daub bake-bones: " << prefabPath << ": " << (errors.empty() ? error : Join(errors)) << "\n";
        return false;
    }
    out << "daub bake-bones: " << prefabPath << ": " << lists.front().size() << " bones written\n";
    return true;
}

std::vector<std::string> CheckRagdollBoneLists(const ComponentRegistry& registry) {
    std::vector<std::string> problems;
    const std::filesystem::path root = Paths::ContentRoot();
    std::error_code ec;
    std::vector<std::string> prefabs;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".json")
            continue;
        std::ifstream file(it->path());
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // Only prefabs that hold a controller are built; the rest cannot have a stale list.
        if (text.find("\"RagdollController\"") != std::string::npos &&
            text.find("\"prefab\"") != std::string::npos)
            prefabs.push_back(it->path().lexically_relative(root).generic_string());
    }
    // Directory iteration has no specified order; sorting keeps the report the same between runs.
    std::sort(prefabs.begin(), prefabs.end());
    for (const std::string& path : prefabs) {
        std::ostringstream out, err;
        std::vector<std::vector<std::string>> lists;
        std::string error;
        // BakeBones returns false both for a prefab that cannot be built and for a stale list.
        // Computing the lists first filters out the former, so a failure below can be reported as
        // stale.
        if (!ComputeBoneLists(path, registry, lists, error))
            continue;
        if (!BakeBones(path, registry, true, out, err))
            problems.push_back(path + ": the ragdoll bone list is empty or stale; run daub bake-bones " +
                               path);
    }
    return problems;
}

bool BakePoses(const ComponentRegistry& registry, std::ostream& out, std::ostream& err) {
    const CombatRagdoll defaults;
    const std::pair<const char*, std::string> states[] = {{"TwoLegs", defaults._twoLegsFileName},
                                                          {"OneLeg", defaults._oneLegFileName},
                                                          {"NoLegs", defaults._noLegsFileName}};
    for (const auto& [legs, name] : states) {
        Engine engine;
        engine.Service<PrefabLibrary>().SetRegistry(&registry);
        GameObject& figure = CreateGameObject("Figure");
        content::HumanoidLook look;
        look.withMesh = false;
        const content::HumanoidParts parts = content::BuildHumanoid(figure, look);
        auto& animator = figure.AddComponent<Animator>();
        std::string error;
        if (!animator.SetControllerPath(kEnemyController, &error) ||
            !animator.Play(std::string(legs) + "GetUp")) {
            err << "daub bake-poses: " << kEnemyController << ": "
                << (error.empty() ? "no get-up state" : error) << "\n";
            return false;
        }
        // Poses the bones at the state's start without advancing time; the transforms are read
        // just below.
        animator.Evaluate(0.0f);
        SavedBonesData pose;
        std::vector<Vector3> positions;
        std::vector<Quaternion> rotations;
        // The order of parts.bones becomes the order of the entries. CombatRagdoll pairs entry i
        // with its bone i, so a reordering here must match the ragdoll's bone list.
        for (GameObject* bone : parts.bones) {
            positions.push_back(bone->GetTransform().LocalPosition());
            rotations.push_back(bone->GetTransform().LocalRotation());
        }
        pose.SetAnimBonesPositions(positions);
        pose.SetAnimBonesRotations(rotations);
        const Transform* liftBone = figure.GetTransform().Find(defaults._liftBonePath);
        // A world height, which is also what Lifting compares the bone's y against; 1.0 is used
        // when the path finds no bone.
        pose.SetHeightToLift(liftBone ? liftBone->Position().y : 1.0f);
        std::vector<std::string> errors;
        const std::string text = DataAssets::Write(pose, registry, errors);
        const std::string path = std::string(kPoseFolder) + name + ".json";
        std::filesystem::path file = Paths::ContentRoot() / path;
        std::filesystem::create_directories(file.parent_path());
        if (!errors.empty() || !SceneWriter::Save(text, file, error)) {
            err << "daub bake-poses: " << path << ": " << (errors.empty() ? error : Join(errors)) << "\n";
            return false;
        }
        out << "daub bake-poses: " << path << ": " << parts.bones.size() << " bones, lift height "
            << pose.HeightToLift() << "\n";
    }
    return true;
}

int RunBakeCommand(const std::vector<std::string>& args, const ComponentRegistry& registry, std::ostream& out,
                   std::ostream& err) {
    if (!args.empty() && args[0] == "bake-poses" && args.size() == 1)
        return BakePoses(registry, out, err) ? 0 : 1;
    if (!args.empty() && args[0] == "bake-bones") {
        const bool check = args.size() == 3 && args[1] == "--check";
        // The prefab comes last in both forms, with or without --check. Other argument counts fall
        // through to the usage text and status 2, while a failed or stale bake gives 1.
        if (args.size() == 2 || check)
            return BakeBones(args.back(), registry, check, out, err) ? 0 : 1;
    }
    err << "usage: daub bake-bones [--check] PREFAB   (a content path, e.g. prefabs/Enemy.json)\n"
           "       daub bake-poses\n";
    return 2;
}

}  // namespace daub
