#pragma once
// The humanoid's one skinned body mesh, built from the skeleton table: a capsule of skin per bone, each
// rigidly bound to its bone and unwrapped into its own rectangle of the texture (a chart), so that paint
// lands in texture space without two places sharing a texel. Sub-mesh 0 is the body, sub-mesh 1 the head
// (the face material). Blend shape i swells the region of BodyPartType i along the normals.
#include <memory>
#include <vector>

#include "platform/render/Mesh.h"

namespace daub::content {

// The paint texture the charts are laid out for, and the empty texels kept around every chart.
inline constexpr int kHumanoidAtlasSize = 1024;
inline constexpr int kHumanoidChartGutter = 4;

struct HumanoidMeshData {
    std::shared_ptr<Mesh> mesh;
    std::vector<int> vertexBone;  // the bone (and chart) of every vertex
};

// A new mesh each call; callers share it between figures.
HumanoidMeshData BuildHumanoidMesh();

}  // namespace daub::content
