/*
 * Draws the mesh held by the MeshFilter found through the same component lookup. Each query looks
 * the filter up afresh, so a mesh swapped on the filter is seen by the next call, and a missing
 * filter or mesh means nothing to draw.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/GameObject.h"

namespace daub {

Mesh& MeshFilter::GetMesh() {
    // The shared mesh is copied at most once until SetSharedMesh clears _own, so other holders
    // keep their instance. With no mesh set, an empty one is made.
    if (!_own) {
        _mesh = _mesh ? std::make_shared<Mesh>(*_mesh) : std::make_shared<Mesh>();
        _own = true;
    }
    return *_mesh;
}

namespace {
Mesh* FilterMesh(const Component& c) {
    const MeshFilter* filter = c.GetComponent<MeshFilter>();
    return filter ? filter->SharedMesh().get() : nullptr;
}
}  // namespace

Bounds MeshRenderer::WorldBounds() {
    Mesh* mesh = FilterMesh(*this);
    if (!mesh)
        return {GetTransform().Position(), Vector3(0.0f)};
    return mesh->GetBounds().Transformed(GetTransform().LocalToWorldMatrix());
}

int MeshRenderer::SubMeshCount() const {
    Mesh* mesh = FilterMesh(*this);
    return mesh ? mesh->SubMeshCount() : 0;
}

bool MeshRenderer::PrepareDraw(const RenderView&, int subMesh, GpuGeometry& geometry,
                               Matrix4x4& objectToWorld) {
    Mesh* mesh = FilterMesh(*this);
    if (!mesh || !mesh->Geometry(subMesh, geometry))
        return false;
    objectToWorld = GetTransform().LocalToWorldMatrix();
    return true;
}

bool MeshRenderer::DrawnVertices(const Mesh*& mesh, const std::vector<Vector3>*& positions,
                                 Matrix4x4& objectToWorld) {
    mesh = FilterMesh(*this);
    if (!mesh || mesh->Vertices().empty())
        return false;
    positions = &mesh->Vertices();
    objectToWorld = GetTransform().LocalToWorldMatrix();
    return true;
}

}  // namespace daub
