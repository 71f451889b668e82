#pragma once
// Authoring commands for ragdoll content, run by `daub bake-bones` and `daub bake-poses`.
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace daub {

class ComponentRegistry;

// The ragdoll bone list each RagdollController of the prefab would get from FillBonesList (the prefab built
// and woken once), as bone paths. Errors when the prefab cannot load or holds no controller.
bool ComputeBoneLists(std::string_view prefabPath, const ComponentRegistry& registry,
                      std::vector<std::vector<std::string>>& lists, std::string& error);

// Writes the bone lists into the prefab file. With `checkOnly` nothing is written and the result tells
// whether the stored lists are current (and not empty).
bool BakeBones(std::string_view prefabPath, const ComponentRegistry& registry, bool checkOnly,
               std::ostream& out, std::ostream& err);

// "path: ..." for every prefab under the content root whose RagdollController's stored bone list is empty or
// differs from what FillBonesList makes now (prefabs that do not load are left to the validator).
std::vector<std::string> CheckRagdollBoneLists(const ComponentRegistry& registry);

// Captures the three stored poses from the first frame of the enemy controller's get-up states
// ("TwoLegsGetUp", "OneLegGetUp", "NoLegsGetUp") on the humanoid, with the lift bone's height in each as its
// lift height, and writes them under Scripts/ScriptableObjects/.
bool BakePoses(const ComponentRegistry& registry, std::ostream& out, std::ostream& err);

// `daub bake-bones [--check] PREFAB` and `daub bake-poses`: the exit status.
int RunBakeCommand(const std::vector<std::string>& args, const ComponentRegistry& registry, std::ostream& out,
                   std::ostream& err);

}  // namespace daub
