#pragma once
// Draws a mesh deformed by its blend shapes (weights by index, 0..100 per frame weight, not
// clamped) and, when it has bones and skin weights, skinned to the bones' current placement.
// Deformation runs on the CPU when something changed, so every shader sees a plain mesh.
#include <memory>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace daub {

class ComponentRegistry;

class SkinnedMeshRenderer final : public Renderer {
public:
    SkinnedMeshRenderer() = default;
    SkinnedMeshRenderer(const SkinnedMeshRenderer& other);

    const std::shared_ptr<Mesh>& SharedMesh() const { return _mesh; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);
    // Bone i is the transform bind pose i and skin weights' index i refer to.
    const std::vector<Ref<Transform>>& Bones() const { return _bones; }
    void SetBones(std::vector<Ref<Transform>> bones);
    Transform* RootBone() const { return _rootBone.Get(); }
    void SetRootBone(Transform* bone) { _rootBone = bone; }

    float GetBlendShapeWeight(int index) const;
    // Logs an error (once per renderer) for an index the mesh has no shape for.
    void SetBlendShapeWeight(int index, float weight);

    // The deformed mesh relative to this renderer's transform.
    void BakeMesh(Mesh& out);

    Bounds WorldBounds() override;
    int SubMeshCount() const override { return _mesh ? _mesh->SubMeshCount() : 0; }
    bool PrepareDraw(const RenderView& view, int subMesh, GpuGeometry& geometry,
                     Matrix4x4& objectToWorld) override;
    bool DrawnVertices(const Mesh*& mesh, const std::vector<Vector3>*& positions,
                       Matrix4x4& objectToWorld) override;

private:
    friend void RegisterRenderComponents(ComponentRegistry& registry);
    bool Skinned() const;
    // Brings the deformed vertices up to date; false when there is nothing to deform.
    bool Deform();
    void ApplyBlendShapes();
    void Skin();
    void UpdateBoneRadii();
    float BlendExpansion() const;

    std::shared_ptr<Mesh> _mesh;
    std::vector<Ref<Transform>> _bones;
    Ref<Transform> _rootBone;
    std::vector<float> _weights;
    bool _warned = false;

    // Caches of the deformation; copies start without them.
    struct Cache {
        std::vector<Vector3> positions, normals;
        std::vector<float> interleaved;  // position and normal per vertex
        std::vector<Matrix4x4> skin;
        std::vector<float> boneRadius;
        std::vector<float> shapeReach;  // per blend shape: longest delta of its first frame
        std::uint64_t meshVersion = 0, radiusVersion = 0, boneStamp = 0, objectStamp = 0;
        bool weightsChanged = true;
        bool uploaded = false;
    };
    Cache _cache;
    GpuHandle _buffer{GpuKind::Buffer};
};

}  // namespace daub
