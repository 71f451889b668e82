#pragma once
// MeshFilter holds the mesh of an object; MeshRenderer draws it with the object's placement.
#include <memory>

#include "platform/core/Component.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace daub {

class MeshFilter final : public Component {
public:
    MeshFilter() = default;
    // A copy shares the mesh and makes its own instance when asked.
    MeshFilter(const MeshFilter& other) : Component(other), _mesh(other._mesh) {}

    const std::shared_ptr<Mesh>& SharedMesh() const { return _mesh; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh) {
        _mesh = std::move(mesh);
        _own = false;
    }
    // The filter's own copy of the mesh, made on the first call.
    Mesh& GetMesh();

private:
    std::shared_ptr<Mesh> _mesh;
    bool _own = false;
};

class MeshRenderer final : public Renderer {
public:
    Bounds WorldBounds() override;
    int SubMeshCount() const override;
    bool PrepareDraw(const RenderView& view, int subMesh, GpuGeometry& geometry,
                     Matrix4x4& objectToWorld) override;
    bool DrawnVertices(const Mesh*& mesh, const std::vector<Vector3>*& positions,
                       Matrix4x4& objectToWorld) override;
};

}  // namespace daub
