#pragma once
// Triangle geometry with sub-meshes: positions, normals, two UV channels, colours, skin weights
// with bind poses and blend shapes. Triangles wind clockwise seen from the front (left-handed).
// Meshes are shared between renderers by shared_ptr; the GPU copy follows the data on next use.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/render/GpuHandle.h"
#include "platform/render/RenderTypes.h"

namespace daub {

struct BoneWeight {
    std::array<int, 4> boneIndex{0, 0, 0, 0};
    std::array<float, 4> weight{0.0f, 0.0f, 0.0f, 0.0f};
};

// One frame of a blend shape, stored for the vertices it moves.
struct BlendShapeFrame {
    float weight = 100.0f;
    std::vector<std::uint32_t> vertices;
    std::vector<Vector3> deltaPositions;
    std::vector<Vector3> deltaNormals;
};

struct BlendShape {
    std::string name;
    std::vector<BlendShapeFrame> frames;  // by rising weight
};

class Mesh {
public:
    Mesh() = default;
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh&) = delete;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    void Clear();

    int VertexCount() const { return static_cast<int>(_vertices.size()); }
    // The copying forms keep the mesh's storage, so a mesh refilled every frame allocates nothing.
    void SetVertices(std::vector<Vector3>&& vertices);
    void SetVertices(const std::vector<Vector3>& vertices);
    const std::vector<Vector3>& Vertices() const { return _vertices; }
    // These need one entry per vertex (or none, to remove the attribute).
    bool SetNormals(std::vector<Vector3> normals);
    const std::vector<Vector3>& Normals() const { return _normals; }
    bool SetUVs(int channel, std::vector<Vector2>&& uvs);  // channels 0 and 1
    bool SetUVs(int channel, const std::vector<Vector2>& uvs);
    const std::vector<Vector2>& UVs(int channel) const;
    bool SetColors(std::vector<Color>&& colors);
    bool SetColors(const std::vector<Color>& colors);
    const std::vector<Color>& Colors() const { return _colors; }

    int SubMeshCount() const { return static_cast<int>(_subMeshes.size()); }
    void SetSubMeshCount(int count);
    // Three indices per triangle, each below VertexCount(); the sub-mesh list grows to `subMesh`.
    bool SetTriangles(std::vector<std::uint32_t>&& indices, int subMesh = 0, bool calculateBounds = true);
    bool SetTriangles(const std::vector<std::uint32_t>& indices, int subMesh = 0,
                      bool calculateBounds = true);
    const std::vector<std::uint32_t>& Triangles(int subMesh) const;

    bool SetBoneWeights(std::vector<BoneWeight> weights);
    const std::vector<BoneWeight>& BoneWeights() const { return _boneWeights; }
    // Bind pose i: from mesh space to bone i's space at binding time.
    void SetBindPoses(std::vector<Matrix4x4> bindPoses) {
        _bindPoses = std::move(bindPoses);
        Touch();
    }
    const std::vector<Matrix4x4>& BindPoses() const { return _bindPoses; }

    // Adds a frame at `frameWeight` (0..100] to the named shape (made when new). Deltas have one
    // entry per vertex; normals may be empty. Frames of one shape must come by rising weight.
    bool AddBlendShapeFrame(const std::string& name, float frameWeight,
                            const std::vector<Vector3>& deltaVertices,
                            const std::vector<Vector3>& deltaNormals = {});
    // A single-frame shape at weight 100.
    bool AddBlendShapeFrame(const std::string& name, const std::vector<Vector3>& deltaVertices,
                            const std::vector<Vector3>& deltaNormals = {}) {
        return AddBlendShapeFrame(name, 100.0f, deltaVertices, deltaNormals);
    }
    int BlendShapeCount() const { return static_cast<int>(_blendShapes.size()); }
    // -1 when there is no such shape.
    int GetBlendShapeIndex(const std::string& name) const;
    std::string GetBlendShapeName(int index) const;
    int GetBlendShapeFrameCount(int index) const;
    const std::vector<BlendShape>& BlendShapes() const { return _blendShapes; }
    void ClearBlendShapes();

    // Area-weighted normals of the faces around each vertex.
    void RecalculateNormals();
    void RecalculateBounds();
    const Bounds& GetBounds() const { return _bounds; }
    void SetBounds(const Bounds& bounds) { _bounds = bounds; }

    // Grows on every change.
    std::uint64_t Version() const { return _version; }

    // The GPU buffers, uploaded when the data changed; false without a device or vertices.
    bool Upload();
    // The draw of one sub-mesh; `positions` (if non-zero) replaces the position/normal stream.
    bool Geometry(int subMesh, GpuGeometry& out, GpuId positions = 0);
    // Layout of the position/normal stream: 6 floats per vertex.
    static GpuVertexStream PositionStream(GpuId buffer);

private:
    void Touch() { ++_version; }
    bool TrianglesFit(const std::vector<std::uint32_t>& indices, int subMesh) const;

    std::string _name;
    std::vector<Vector3> _vertices;
    std::vector<Vector3> _normals;
    std::array<std::vector<Vector2>, 2> _uvs;
    std::vector<Color> _colors;
    std::vector<std::vector<std::uint32_t>> _subMeshes;
    std::vector<BoneWeight> _boneWeights;
    std::vector<Matrix4x4> _bindPoses;
    std::vector<BlendShape> _blendShapes;
    Bounds _bounds;
    std::uint64_t _version = 1;

    std::uint64_t _uploaded = 0;
    // Staging for uploads, kept so that a mesh uploaded again reuses its memory and its GPU buffers.
    std::vector<float> _stagePositions, _stageAttributes;
    std::vector<std::uint32_t> _stageIndices;
    std::vector<int> _subMeshStart;
    GpuHandle _positions{GpuKind::Buffer};
    GpuHandle _attributes{GpuKind::Buffer};
    GpuHandle _indices{GpuKind::Buffer};
};

}  // namespace daub
