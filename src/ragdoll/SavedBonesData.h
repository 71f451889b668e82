#pragma once
// SavedBonesData: a stored pose to get up into, one asset per legs state. Entry i of both lists belongs to
// ragdoll bone i (depth-first, hips first): its local position and local rotation. Rotations are stored as
// x, y, z, w. The lists are read and written as copies.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Types.h"

namespace daub {

class ComponentRegistry;

class SavedBonesData {
public:
    SavedBonesData() {
        _animBonesPositions.reserve(11);
        _animBonesRotations.reserve(11);
    }

    float HeightToLift() const { return _heightToLift; }
    void SetHeightToLift(float height) { _heightToLift = height; }
    std::vector<Vector3> AnimBonesPositions() const { return _animBonesPositions; }
    void SetAnimBonesPositions(const std::vector<Vector3>& positions) { _animBonesPositions = positions; }
    std::vector<Quaternion> AnimBonesRotations() const;
    void SetAnimBonesRotations(const std::vector<Quaternion>& rotations);
    std::size_t PositionCount() const { return _animBonesPositions.size(); }
    std::size_t RotationCount() const { return _animBonesRotations.size(); }

    // What makes the asset unusable for a skeleton of `boneCount` bones: too few entries, numbers that are
    // not finite, rotations that are not unit quaternions. Empty when it is usable.
    std::vector<std::string> Problems(std::size_t boneCount) const;

    float _heightToLift = 0.0f;
    std::vector<Vector3> _animBonesPositions;
    std::vector<std::array<float, 4>> _animBonesRotations;
};

// The asset at a resource path ("Scripts/ScriptableObjects/TwoLegsSavedBonesData": a content path without
// ".json"), through the engine's registry; null with `error` set when it is missing or unreadable.
std::shared_ptr<const SavedBonesData> LoadSavedBonesData(std::string_view resourcePath, std::string& error);

void RegisterSavedBonesData(ComponentRegistry& registry);

}  // namespace daub
