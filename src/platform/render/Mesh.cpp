/*
 * Stores triangle geometry on the CPU and mirrors it into GPU buffers on demand. Setters check
 * their input, replace the stored data and raise the version through Touch; Upload compares that
 * version with the one it last sent and refills the buffers when they differ. Geometry calls
 * Upload itself and then describes the draw of one sub-mesh. Vertices have to be set first,
 * because attributes, triangles and blend shapes are checked against the current vertex count.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace daub {

namespace {
// Triangles() returns a reference, so an invalid sub-mesh index needs an empty list that outlives
// the call.
const std::vector<std::uint32_t> kNoTriangles;

bool AllFinite(const std::vector<Vector3>& values) {
    for (const Vector3& v : values)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            return false;
    return true;
}

// Zero entries pass whatever the vertex count, which is how a caller removes an attribute.
// Otherwise the counts must be equal: 3 entries for 4 vertices are logged and refused.
bool SizeMatches(std::size_t size, const Mesh& mesh, const char* what) {
    if (size == 0 || size == static_cast<std::size_t>(mesh.VertexCount()))
        return true;
    Log::Error("Mesh '" + mesh.Name() + "': " + what + " has " + std::to_string(size) + " entries for " +
               std::to_string(mesh.VertexCount()) + " vertices");
    return false;
}
}  // namespace

// Copies the data but not the GPU handles, staging memory or version counters. The copy therefore
// starts at version 1 with 0 uploaded, and its first Upload creates buffers of its own.
Mesh::Mesh(const Mesh& other)
    : _name(other._name),
      _vertices(other._vertices),
      _normals(other._normals),
      _uvs(other._uvs),
      _colors(other._colors),
      _subMeshes(other._subMeshes),
      _boneWeights(other._boneWeights),
      _bindPoses(other._bindPoses),
      _blendShapes(other._blendShapes),
      _bounds(other._bounds) {}

// The name and the GPU buffers stay, and the version goes on rising rather than restarting. Upload
// returns false until there are vertices again.
void Mesh::Clear() {
    _vertices.clear();
    _normals.clear();
    _uvs[0].clear();
    _uvs[1].clear();
    _colors.clear();
    _subMeshes.clear();
    _boneWeights.clear();
    _bindPoses.clear();
    _blendShapes.clear();
    _bounds = {};
    Touch();
}

void Mesh::SetVertices(std::vector<Vector3>&& vertices) {
    // A NaN vertex poisons the bounds, culling and every triangle it belongs to; the mesh keeps what it had.
    if (!AllFinite(vertices)) {
        Log::Error("Mesh '" + _name + "': SetVertices refused a non-finite vertex");
        return;
    }
    // Bounds are not updated here; call RecalculateBounds, or SetTriangles with `calculateBounds`,
    // after moving vertices.
    _vertices = std::move(vertices);
    Touch();
}

void Mesh::SetVertices(const std::vector<Vector3>& vertices) {
    if (!AllFinite(vertices)) {
        Log::Error("Mesh '" + _name + "': SetVertices refused a non-finite vertex");
        return;
    }
    // assign reuses the existing capacity where it suffices, unlike the move above, which takes
    // over the caller's buffer.
    _vertices.assign(vertices.begin(), vertices.end());
    Touch();
}

bool Mesh::SetNormals(std::vector<Vector3> normals) {
    if (!SizeMatches(normals.size(), *this, "SetNormals"))
        return false;
    if (!AllFinite(normals)) {
        Log::Error("Mesh '" + _name + "': SetNormals refused a non-finite normal");
        return false;
    }
    _normals = std::move(normals);
    Touch();
    return true;
}

// A bad channel is passed to the moving form, which logs and refuses it before the empty vector
// could replace anything.
bool Mesh::SetUVs(int channel, const std::vector<Vector2>& uvs) {
    if (channel < 0 || channel > 1)
        return SetUVs(channel, std::vector<Vector2>{});  // refused with the channel's message
    if (!SizeMatches(uvs.size(), *this, "SetUVs"))
        return false;
    _uvs[static_cast<std::size_t>(channel)].assign(uvs.begin(), uvs.end());
    Touch();
    return true;
}

bool Mesh::SetUVs(int channel, std::vector<Vector2>&& uvs) {
    if (channel < 0 || channel > 1) {
        Log::Error("Mesh '" + _name + "': SetUVs channel " + std::to_string(channel) +
                   " (channels are 0 and 1)");
        return false;
    }
    if (!SizeMatches(uvs.size(), *this, "SetUVs"))
        return false;
    _uvs[static_cast<std::size_t>(channel)] = std::move(uvs);
    Touch();
    return true;
}

// Anything other than 1 reads channel 0, which keeps the index inside the two-element array.
const std::vector<Vector2>& Mesh::UVs(int channel) const {
    return _uvs[channel == 1 ? 1u : 0u];
}

bool Mesh::SetColors(const std::vector<Color>& colors) {
    if (!SizeMatches(colors.size(), *this, "SetColors"))
        return false;
    _colors.assign(colors.begin(), colors.end());
    Touch();
    return true;
}

bool Mesh::SetColors(std::vector<Color>&& colors) {
    if (!SizeMatches(colors.size(), *this, "SetColors"))
        return false;
    _colors = std::move(colors);
    Touch();
    return true;
}

// Shrinking drops the last sub-meshes with their triangles, growing adds empty ones, and a
// negative count acts as 0.
void Mesh::SetSubMeshCount(int count) {
    _subMeshes.resize(static_cast<std::size_t>(std::max(count, 0)));
    Touch();
}

// Runs before SetTriangles changes anything, so a refused list leaves the mesh as it was. Indices
// are compared with the vertices present at the time of the call.
bool Mesh::TrianglesFit(const std::vector<std::uint32_t>& indices, int subMesh) const {
    if (subMesh < 0) {
        Log::Error("Mesh '" + _name + "': SetTriangles with sub-mesh " + std::to_string(subMesh));
        return false;
    }
    if (indices.size() % 3 != 0) {
        Log::Error("Mesh '" + _name + "': SetTriangles needs three indices per triangle, got " +
                   std::to_string(indices.size()));
        return false;
    }
    for (std::uint32_t i : indices)
        if (i >= _vertices.size()) {
            Log::Error("Mesh '" + _name + "': triangle index " + std::to_string(i) + " is out of range (" +
                       std::to_string(_vertices.size()) + " vertices)");
            return false;
        }
    return true;
}

bool Mesh::SetTriangles(std::vector<std::uint32_t>&& indices, int subMesh, bool calculateBounds) {
    if (!TrianglesFit(indices, subMesh))
        return false;
    // Sub-meshes skipped over are created empty: setting sub-mesh 2 on a mesh with none makes
    // three, of which 0 and 1 have no triangles.
    if (subMesh >= SubMeshCount())
        _subMeshes.resize(static_cast<std::size_t>(subMesh) + 1);
    _subMeshes[static_cast<std::size_t>(subMesh)] = std::move(indices);
    // The bounds cover all vertices of the mesh, not just those this sub-mesh uses. When filling
    // several sub-meshes, one recalculation at the end is enough.
    if (calculateBounds)
        RecalculateBounds();
    Touch();
    return true;
}

bool Mesh::SetTriangles(const std::vector<std::uint32_t>& indices, int subMesh, bool calculateBounds) {
    if (!TrianglesFit(indices, subMesh))
        return false;
    if (subMesh >= SubMeshCount())
        _subMeshes.resize(static_cast<std::size_t>(subMesh) + 1);
    _subMeshes[static_cast<std::size_t>(subMesh)].assign(indices.begin(), indices.end());
    if (calculateBounds)
        RecalculateBounds();
    Touch();
    return true;
}

const std::vector<std::uint32_t>& Mesh::Triangles(int subMesh) const {
    return (subMesh >= 0 && subMesh < SubMeshCount()) ? _subMeshes[static_cast<std::size_t>(subMesh)]
                                                      : kNoTriangles;
}

bool Mesh::SetBoneWeights(std::vector<BoneWeight> weights) {
    if (!SizeMatches(weights.size(), *this, "SetBoneWeights"))
        return false;
    _boneWeights = std::move(weights);
    Touch();
    return true;
}

// Appends one frame to the named shape, turning the dense deltas into a sparse list. If vertex 2
// is the only one of four that changes, the frame holds the index 2 and a single position and
// normal delta.
bool Mesh::AddBlendShapeFrame(const std::string& name, float frameWeight,
                              const std::vector<Vector3>& deltaVertices,
                              const std::vector<Vector3>& deltaNormals) {
    if (deltaVertices.size() != _vertices.size() ||
        (!deltaNormals.empty() && deltaNormals.size() != _vertices.size())) {
        Log::Error("Mesh '" + _name + "': blend shape '" + name + "' needs one delta per vertex (" +
                   std::to_string(_vertices.size()) + ")");
        return false;
    }
    auto shape = std::find_if(_blendShapes.begin(), _blendShapes.end(),
                              [&](const BlendShape& s) { return s.name == name; });
    // Equal weights are refused as well as falling ones: after a frame at 50 the next must be
    // above 50.
    if (shape != _blendShapes.end() && !shape->frames.empty() && frameWeight <= shape->frames.back().weight) {
        Log::Error("Mesh '" + _name + "': frames of blend shape '" + name + "' must come by rising weight");
        return false;
    }
    // Written as a negated comparison so that NaN, for which every comparison is false, is refused
    // too.
    if (!(frameWeight > 0.0f)) {
        Log::Error("Mesh '" + _name + "': blend shape '" + name + "' frame weight must be above 0");
        return false;
    }
    // The shape is created after all checks have passed, so a refused first frame leaves no empty
    // shape behind. push_back may move the storage, hence the fresh iterator.
    if (shape == _blendShapes.end()) {
        _blendShapes.push_back(BlendShape{name, {}});
        shape = _blendShapes.end() - 1;
    }
    BlendShapeFrame frame;
    frame.weight = frameWeight;
    for (std::size_t i = 0; i < deltaVertices.size(); ++i) {
        const Vector3 dn = deltaNormals.empty() ? Vector3(0.0f) : deltaNormals[i];
        // A vertex that keeps its position but turns its normal is still stored; both deltas must
        // be zero to skip it.
        if (deltaVertices[i] == Vector3(0.0f) && dn == Vector3(0.0f))
            continue;
        frame.vertices.push_back(static_cast<std::uint32_t>(i));
        frame.deltaPositions.push_back(deltaVertices[i]);
        frame.deltaNormals.push_back(dn);
    }
    shape->frames.push_back(std::move(frame));
    Touch();
    return true;
}

int Mesh::GetBlendShapeIndex(const std::string& name) const {
    for (std::size_t i = 0; i < _blendShapes.size(); ++i)
        if (_blendShapes[i].name == name)
            return static_cast<int>(i);
    return -1;
}

std::string Mesh::GetBlendShapeName(int index) const {
    return (index >= 0 && index < BlendShapeCount()) ? _blendShapes[static_cast<std::size_t>(index)].name
                                                     : "";
}

int Mesh::GetBlendShapeFrameCount(int index) const {
    return (index >= 0 && index < BlendShapeCount())
               ? static_cast<int>(_blendShapes[static_cast<std::size_t>(index)].frames.size())
               : 0;
}

void Mesh::ClearBlendShapes() {
    _blendShapes.clear();
    Touch();
}

// Adds each face's unnormalised cross product to its three corners, then normalises the sums. That
// product is twice the triangle's area long, so larger faces weigh more. For corners (0,0,0),
// (0,1,0), (1,0,0) it is (0,0,-1). Sums run across sub-meshes, so a vertex shared by two of them
// gets one smooth normal.
void Mesh::RecalculateNormals() {
    std::vector<Vector3> normals(_vertices.size(), Vector3(0.0f));
    for (const auto& tris : _subMeshes)
        for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
            const Vector3& a = _vertices[tris[t]];
            const Vector3& b = _vertices[tris[t + 1]];
            const Vector3& c = _vertices[tris[t + 2]];
            // Clockwise from the front in a left-handed frame: this cross product faces the viewer.
            const Vector3 n = glm::cross(b - a, c - a);
            normals[tris[t]] += n;
            normals[tris[t + 1]] += n;
            normals[tris[t + 2]] += n;
        }
    for (Vector3& n : normals) {
        const float len = glm::length(n);
        // Vertices without a face, or whose faces cancel out or have no area, get an upward normal
        // instead of a division by zero.
        n = len > 0.0f ? n / len : Vector3(0.0f, 1.0f, 0.0f);
    }
    _normals = std::move(normals);
    Touch();
}

// Does not raise the version, since bounds are not part of the uploaded data.
void Mesh::RecalculateBounds() {
    if (_vertices.empty()) {
        _bounds = {};
        return;
    }
    // Starting from the first vertex rather than zero keeps the origin out of the box when the
    // mesh lies away from it.
    Vector3 lo = _vertices[0], hi = _vertices[0];
    for (const Vector3& v : _vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    _bounds = Bounds::FromMinMax(lo, hi);
}

// The stride is 24 bytes, with the normal at byte 12. Taking the buffer as a parameter lets
// Geometry describe a replacement buffer in the same layout.
GpuVertexStream Mesh::PositionStream(GpuId buffer) {
    GpuVertexStream s;
    s.buffer = buffer;
    s.stride = 6 * sizeof(float);
    s.attributes[0] = {VertexLocation::Position, 3, false, 0};
    s.attributes[1] = {VertexLocation::Normal, 3, false, 3 * sizeof(float)};
    s.attributeCount = 2;
    return s;
}

bool Mesh::Upload() {
    GraphicsDevice* device = GraphicsDevice::Current();
    if (!device || _vertices.empty())
        return false;
    // Nothing has changed since the last upload, so the existing buffers are still current.
    if (_uploaded == _version && _positions.Get() != 0)
        return true;
    const std::size_t n = _vertices.size();
    std::vector<float>& positions = _stagePositions;
    std::vector<float>& attributes = _stageAttributes;
    // Zero filling clears what the previous upload left in the staging memory and supplies the
    // value for missing normals and UVs.
    positions.assign(n * 6, 0.0f);
    attributes.assign(n * 8, 0.0f);
    // Sizes are compared again because SetVertices can change the vertex count after an attribute
    // was set; an attribute that no longer fits is left out.
    const bool hasNormals = _normals.size() == n, hasColors = _colors.size() == n;
    const bool hasUV0 = _uvs[0].size() == n, hasUV1 = _uvs[1].size() == n;
    for (std::size_t i = 0; i < n; ++i) {
        float* p = &positions[i * 6];
        p[0] = _vertices[i].x, p[1] = _vertices[i].y, p[2] = _vertices[i].z;
        if (hasNormals)
            p[3] = _normals[i].x, p[4] = _normals[i].y, p[5] = _normals[i].z;
        float* a = &attributes[i * 8];
        if (hasUV0)
            a[0] = _uvs[0][i].x, a[1] = _uvs[0][i].y;
        if (hasUV1)
            a[2] = _uvs[1][i].x, a[3] = _uvs[1][i].y;
        // Missing colours become white rather than zero, which would be transparent black.
        const Color c = hasColors ? _colors[i] : Color::White();
        a[4] = c.r, a[5] = c.g, a[6] = c.b, a[7] = c.a;
    }
    std::vector<std::uint32_t>& indices = _stageIndices;
    indices.clear();
    // All sub-meshes share one index buffer, so each one's first position is noted. Sub-meshes
    // with 6 and 3 indices start at 0 and 6. The indices themselves need no offset, as the
    // vertices are shared.
    _subMeshStart.clear();
    for (const auto& tris : _subMeshes) {
        _subMeshStart.push_back(static_cast<int>(indices.size()));
        indices.insert(indices.end(), tris.begin(), tris.end());
    }
    if (indices.empty())
        indices.push_back(0);  // a buffer of size zero is not a buffer
    // A mesh uploaded again fills the buffers it has (the device resizes them when it must).
    const auto fill = [device](GpuHandle& handle, GpuBufferKind kind, std::size_t bytes, const void* data) {
        if (handle.Get() != 0)
            device->UpdateBuffer(handle.Get(), kind, bytes, data);
        else
            handle.Reset(device->CreateBuffer(kind, bytes, data, false));
    };
    fill(_positions, GpuBufferKind::Vertex, positions.size() * 4, positions.data());
    fill(_attributes, GpuBufferKind::Vertex, attributes.size() * 4, attributes.data());
    fill(_indices, GpuBufferKind::Index, indices.size() * 4, indices.data());
    // Recorded after the fills, so the next call returns early until Touch raises the version
    // again.
    _uploaded = _version;
    return true;
}

// Fills `out` for one sub-mesh. A bad index or failed Upload leaves `out` untouched, while a
// sub-mesh without triangles fills it and still returns false, so draw only on true.
bool Mesh::Geometry(int subMesh, GpuGeometry& out, GpuId positions) {
    if (subMesh < 0 || subMesh >= SubMeshCount() || !Upload())
        return false;
    out = GpuGeometry{};
    // A replacement buffer must use the PositionStream layout and cover the same vertices, because
    // the index buffer and the second stream stay the mesh's own.
    out.streams[0] = PositionStream(positions ? positions : _positions.Get());
    GpuVertexStream& s = out.streams[1];
    s.buffer = _attributes.Get();
    s.stride = 8 * sizeof(float);
    s.attributes[0] = {VertexLocation::UV0, 2, false, 0};
    s.attributes[1] = {VertexLocation::UV1, 2, false, 2 * sizeof(float)};
    s.attributes[2] = {VertexLocation::Color, 4, false, 4 * sizeof(float)};
    s.attributeCount = 3;
    out.streamCount = 2;
    out.indexBuffer = _indices.Get();
    // Counted in indices, not bytes. The entry exists because each change to the sub-mesh list
    // raises the version, so Upload has rebuilt the starts by now.
    out.indexStart = _subMeshStart[static_cast<std::size_t>(subMesh)];
    out.indexCount = static_cast<int>(_subMeshes[static_cast<std::size_t>(subMesh)].size());
    return out.indexCount > 0;
}

}  // namespace daub
