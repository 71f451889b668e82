/*
 * Converts, checks and loads the stored poses. Rotations are kept as plain float arrays and become
 * quaternions only in the getter and setter. Problems judges a pose against a bone count; the file
 * check registered at the bottom runs it, while LoadSavedBonesData reports only whether the asset
 * could be read.
 */
#include "ragdoll/SavedBonesData.h"

#include <cmath>

#include "content/HumanoidSkeleton.h"
#include "platform/core/Engine.h"
#include "platform/io/Paths.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/DataAssets.h"
#include "platform/scene/Prefabs.h"

namespace daub {

namespace {

bool Finite(float v) {
    return std::isfinite(v);
}

}  // namespace

std::vector<Quaternion> SavedBonesData::AnimBonesRotations() const {
    std::vector<Quaternion> out;
    out.reserve(_animBonesRotations.size());
    // The quaternion constructor takes w first while the array keeps it last, so the stored
    // identity {0, 0, 0, 1} becomes (1, 0, 0, 0). Without the reordering each rotation would be
    // wrong.
    for (const auto& r : _animBonesRotations)
        out.emplace_back(r[3], r[0], r[1], r[2]);
    return out;
}

void SavedBonesData::SetAnimBonesRotations(const std::vector<Quaternion>& rotations) {
    _animBonesRotations.clear();
    // The reverse of the getter: w goes back to the last place.
    for (const Quaternion& q : rotations)
        _animBonesRotations.push_back({q.x, q.y, q.z, q.w});
}

std::vector<std::string> SavedBonesData::Problems(std::size_t boneCount) const {
    std::vector<std::string> problems;
    if (!Finite(_heightToLift))
        problems.push_back("_heightToLift is not a finite number");
    // Only a shortage is a problem; extra entries are accepted. With 11 bones, 10 entries are
    // reported and 12 are not.
    const auto count = [&](std::size_t have, const char* field) {
        if (have < boneCount)
            problems.push_back(std::string(field) + " holds " + std::to_string(have) + " entries for " +
                               std::to_string(boneCount) + " bones");
    };
    count(_animBonesPositions.size(), "_animBonesPositions");
    count(_animBonesRotations.size(), "_animBonesRotations");
    for (std::size_t i = 0; i < _animBonesPositions.size(); ++i) {
        const Vector3& p = _animBonesPositions[i];
        if (!Finite(p.x) || !Finite(p.y) || !Finite(p.z))
            problems.push_back("_animBonesPositions[" + std::to_string(i) + "] is not finite");
    }
    for (std::size_t i = 0; i < _animBonesRotations.size(); ++i) {
        const auto& r = _animBonesRotations[i];
        // The length may differ from 1 by up to 0.001: 0.9995 passes, 1.002 is reported. The
        // finite test is needed because a comparison with NaN is false, so a NaN length would
        // otherwise pass.
        const float length = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2] + r[3] * r[3]);
        if (!Finite(length) || std::abs(length - 1.0f) > 1e-3f)
            problems.push_back("_animBonesRotations[" + std::to_string(i) + "] is not a unit quaternion");
    }
    return problems;
}

std::shared_ptr<const SavedBonesData> LoadSavedBonesData(std::string_view resourcePath, std::string& error) {
    // The registry loads use: the one set for prefabs, else the engine's.
    const ComponentRegistry& registry = Engine::Current().Service<PrefabLibrary>().Registry();
    std::vector<std::string> errors;
    auto asset = DataAssets::Load<SavedBonesData>(std::string(resourcePath) + ".json", registry, errors);
    // On success the caller's error text is left as it was. On failure it is replaced by the load
    // errors joined with "; ", or by a general message when the loader gave none, so a null result
    // comes with a reason.
    if (!asset) {
        error.clear();
        for (const std::string& e : errors)
            error += (error.empty() ? "" : "; ") + e;
        if (error.empty())
            error = "the pose asset " + std::string(resourcePath) + " could not be loaded";
    }
    return asset;
}

void RegisterSavedBonesData(ComponentRegistry& registry) {
    registry.AddData<SavedBonesData>("SavedBonesData")
        .Field("_heightToLift", &SavedBonesData::_heightToLift)
        .Field("_animBonesPositions", &SavedBonesData::_animBonesPositions)
        .Field("_animBonesRotations", &SavedBonesData::_animBonesRotations);
    // The pose files are read as data and then checked against the humanoid's skeleton.
    registry.AddFileCheck("SavedBonesData.json", [&registry](std::string_view path, std::string& error) {
        std::vector<std::string> errors;
        auto asset = DataAssets::Load<SavedBonesData>(path, registry, errors);
        // A readable file is judged by its pose problems alone; an unreadable one keeps its load
        // errors.
        if (asset)
            errors = asset->Problems(content::HumanoidBones().size());
        for (const std::string& e : errors)
            error += (error.empty() ? "" : "; ") + e;
        return errors.empty();
    });
}

}  // namespace daub
