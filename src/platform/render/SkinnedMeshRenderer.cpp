/*
 * Deforms a mesh on the CPU and hands the result to the draw. Drawing, baking and vertex queries
 * all start with Deform, which refills the cache from the mesh, applies blend shapes, then bones,
 * and skips this while mesh version, weights and bone stamp are unchanged. Skinned results are in
 * world space and go out with an identity matrix; unskinned ones stay in mesh space and need the
 * object's matrix. WorldBounds works from per-bone radii instead and does not run Deform.
 */
#include "platform/render/SkinnedMeshRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/math/Math.h"

namespace daub {

// The cache and the GPU buffer start at their defaults, so the copy deforms and uploads for
// itself. The warned flag is copied: if the source has already logged a bad index, the copy stays
// silent.
SkinnedMeshRenderer::SkinnedMeshRenderer(const SkinnedMeshRenderer& other)
    : Renderer(other),
      _mesh(other._mesh),
      _bones(other._bones),
      _rootBone(other._rootBone),
      _weights(other._weights),
      _warned(other._warned) {}

void SkinnedMeshRenderer::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    _mesh = std::move(mesh);
    _weights.assign(_mesh ? static_cast<std::size_t>(_mesh->BlendShapeCount()) : 0u, 0.0f);
    _cache.meshVersion = 0;
    // Forces the next Deform to rebuild even if the new mesh happens to carry the version number
    // the cache holds.
    _cache.weightsChanged = true;
}

void SkinnedMeshRenderer::SetBones(std::vector<Ref<Transform>> bones) {
    _bones = std::move(bones);
    _cache.boneStamp = 0;
    _cache.radiusVersion = 0;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    return (index >= 0 && index < static_cast<int>(_weights.size()))
               ? _weights[static_cast<std::size_t>(index)]
               : 0.0f;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    // The mesh may have gained or lost shapes since it was set, so the list is fitted before the
    // index is checked; added shapes start at 0.
    if (_mesh && _weights.size() != static_cast<std::size_t>(_mesh->BlendShapeCount()))
        _weights.resize(static_cast<std::size_t>(_mesh->BlendShapeCount()), 0.0f);
    if (index < 0 || index >= static_cast<int>(_weights.size())) {
        if (!_warned)
            Log::Error("SkinnedMeshRenderer '" + Name() + "': no blend shape " + std::to_string(index) +
                       " (the mesh has " + std::to_string(_weights.size()) + ")");
        _warned = true;
        return;
    }
    float& w = _weights[static_cast<std::size_t>(index)];
    if (w != weight) {
        w = weight;
        _cache.weightsChanged = true;
    }
}

// Needs one bone weight entry per vertex, because Skin uses the same index for both lists.
// Otherwise the mesh is placed rigidly by the object's matrix.
bool SkinnedMeshRenderer::Skinned() const {
    return _mesh && !_bones.empty() && _mesh->BoneWeights().size() == _mesh->Vertices().size() &&
           !_mesh->BindPoses().empty();
}

// Adds deltas onto the cached vertices in place, so Deform must refill them first; a second run on
// the same cache would apply the shapes twice.
void SkinnedMeshRenderer::ApplyBlendShapes() {
    const auto& shapes = _mesh->BlendShapes();
    for (std::size_t s = 0; s < shapes.size() && s < _weights.size(); ++s) {
        const float w = _weights[s];
        const auto& frames = shapes[s].frames;
        if (w == 0.0f || frames.empty())
            continue;
        // Coefficients of the (at most two) frames that make up the shape at weight w.
        std::size_t a = 0, b = 0;
        float ca = 0.0f, cb = 0.0f;
        // Up to the first frame the shape grows linearly from the undeformed mesh: with that frame
        // at 50, weight 25 gives 0.5. Negative weights land here too and push the opposite way.
        if (frames.size() == 1 || w <= frames[0].weight) {
            ca = w / frames[0].weight;
        } else {
            // Finds the pair of frames around w. With frames at 50 and 100, weight 75 gives t =
            // 0.5 and half of each; weight 125 stays on that pair with t = 1.5 and extrapolates.
            b = 1;
            while (b + 1 < frames.size() && w > frames[b].weight)
                ++b;
            a = b - 1;
            const float t = (w - frames[a].weight) / (frames[b].weight - frames[a].weight);
            ca = 1.0f - t;
            cb = t;
        }
        for (auto [index, c] : {std::pair{a, ca}, std::pair{b, cb}}) {
            if (c == 0.0f)
                continue;
            const BlendShapeFrame& f = frames[index];
            for (std::size_t i = 0; i < f.vertices.size(); ++i) {
                _cache.positions[f.vertices[i]] += f.deltaPositions[i] * c;
                _cache.normals[f.vertices[i]] += f.deltaNormals[i] * c;
            }
        }
    }
}

void SkinnedMeshRenderer::Skin() {
    const auto& bindPoses = _mesh->BindPoses();
    const Matrix4x4 object = GetTransform().LocalToWorldMatrix();
    _cache.skin.resize(_bones.size());
    for (std::size_t b = 0; b < _bones.size(); ++b) {
        const Transform* bone = _bones[b].Get();
        // The bind pose takes a vertex from mesh space into the bone's space, and the bone's
        // matrix takes it on to the world. A missing bone, or one without a bind pose, acts like
        // the object.
        _cache.skin[b] = (bone && b < bindPoses.size()) ? bone->LocalToWorldMatrix() * bindPoses[b] : object;
    }
    const auto& weights = _mesh->BoneWeights();
    const int boneCount = static_cast<int>(_bones.size());
    for (std::size_t v = 0; v < weights.size(); ++v) {
        const BoneWeight& bw = weights[v];
        Matrix4x4 m(0.0f);
        float total = 0.0f;
        for (int k = 0; k < 4; ++k) {
            const float w = bw.weight[static_cast<std::size_t>(k)];
            const int bone = bw.boneIndex[static_cast<std::size_t>(k)];
            if (w <= 0.0f || bone < 0 || bone >= boneCount)
                continue;
            m += _cache.skin[static_cast<std::size_t>(bone)] * w;
            total += w;
        }
        // The weights in use need not add up to 1: with 0.5 and 0.25 the sum is scaled by 1 /
        // 0.75. A vertex without a usable weight follows the object.
        if (total <= 0.0f)
            m = object;
        else if (total != 1.0f)
            m *= 1.0f / total;
        _cache.positions[v] = Vector3(m * Vector4(_cache.positions[v], 1.0f));
        const Vector3 n = glm::mat3(m) * _cache.normals[v];
        const float len = glm::length(n);
        _cache.normals[v] = len > 0.0f ? n / len : n;
    }
}

bool SkinnedMeshRenderer::Deform() {
    if (!_mesh || _mesh->Vertices().empty())
        return false;
    const bool skinned = Skinned();
    std::uint64_t boneStamp = 0;
    if (skinned) {
        // The stamp sums the versions of the transforms that feed Skin, which is how a changed
        // bone invalidates the cache. Without skinning it stays 0, as the result then depends on
        // no transform.
        for (const auto& bone : _bones)
            boneStamp += bone ? bone->Version() : 0;
        boneStamp += GetTransform().Version();  // missing bones follow the object
    }
    if (_cache.meshVersion == _mesh->Version() && !_cache.weightsChanged && _cache.boneStamp == boneStamp &&
        !_cache.interleaved.empty())
        return true;
    // Starts again from the undeformed mesh, because both later steps change the cache in place.
    _cache.positions = _mesh->Vertices();
    _cache.normals = _mesh->Normals();
    _cache.normals.resize(_cache.positions.size(), Vector3(0.0f));
    ApplyBlendShapes();
    if (skinned)
        Skin();
    _cache.interleaved.resize(_cache.positions.size() * 6);
    for (std::size_t i = 0; i < _cache.positions.size(); ++i) {
        float* p = &_cache.interleaved[i * 6];
        p[0] = _cache.positions[i].x, p[1] = _cache.positions[i].y, p[2] = _cache.positions[i].z;
        p[3] = _cache.normals[i].x, p[4] = _cache.normals[i].y, p[5] = _cache.normals[i].z;
    }
    _cache.meshVersion = _mesh->Version();
    _cache.weightsChanged = false;
    _cache.boneStamp = boneStamp;
    // Only marks the GPU copy as stale; PrepareDraw does the upload, so baking and vertex queries
    // work without a device.
    _cache.uploaded = false;
    return true;
}

void SkinnedMeshRenderer::BakeMesh(Mesh& out) {
    out.Clear();
    if (!Deform())
        return;
    // Works on copies, because the cache must stay in world space for later draws.
    std::vector<Vector3> positions = _cache.positions, normals = _cache.normals;
    if (Skinned()) {
        const Matrix4x4 toLocal = GetTransform().WorldToLocalMatrix();
        for (std::size_t i = 0; i < positions.size(); ++i) {
            positions[i] = Vector3(toLocal * Vector4(positions[i], 1.0f));
            normals[i] = Vec3::Normalized(glm::mat3(toLocal) * normals[i]);
        }
    }
    out.SetVertices(std::move(positions));
    out.SetNormals(std::move(normals));
    out.SetUVs(0, _mesh->UVs(0));
    out.SetUVs(1, _mesh->UVs(1));
    out.SetColors(_mesh->Colors());
    for (int s = 0; s < _mesh->SubMeshCount(); ++s)
        out.SetTriangles(_mesh->Triangles(s), s);
}

bool SkinnedMeshRenderer::PrepareDraw(const RenderView&, int subMesh, GpuGeometry& geometry,
                                      Matrix4x4& objectToWorld) {
    GraphicsDevice* device = GraphicsDevice::Current();
    if (!device || !Deform())
        return false;
    const std::size_t bytes = _cache.interleaved.size() * sizeof(float);
    // Creating the buffer also fills it. Later submeshes of the same deformation find it uploaded
    // and skip both branches.
    if (_buffer.Get() == 0) {
        _buffer.Reset(device->CreateBuffer(GpuBufferKind::Vertex, bytes, _cache.interleaved.data(), true));
        _cache.uploaded = true;
    } else if (!_cache.uploaded) {
        device->UpdateBuffer(_buffer.Get(), GpuBufferKind::Vertex, bytes, _cache.interleaved.data());
        _cache.uploaded = true;
    }
    if (!_mesh->Geometry(subMesh, geometry, _buffer.Get()))
        return false;
    objectToWorld = Skinned() ? Matrix4x4(1.0f) : GetTransform().LocalToWorldMatrix();
    return true;
}

bool SkinnedMeshRenderer::DrawnVertices(const Mesh*& mesh, const std::vector<Vector3>*& positions,
                                        Matrix4x4& objectToWorld) {
    if (!Deform())
        return false;
    mesh = _mesh.get();
    // Points into the cache, so the next Deform that rebuilds changes what the caller sees.
    positions = &_cache.positions;
    objectToWorld = Skinned() ? Matrix4x4(1.0f) : GetTransform().LocalToWorldMatrix();
    return true;
}

void SkinnedMeshRenderer::UpdateBoneRadii() {
    if (_cache.radiusVersion == _mesh->Version() && _cache.boneRadius.size() == _bones.size())
        return;
    const auto& vertices = _mesh->Vertices();
    const auto& weights = _mesh->BoneWeights();
    const auto& bindPoses = _mesh->BindPoses();
    // -1 marks a bone that moves no vertex, which WorldBounds leaves out; a radius of 0 still
    // counts as a point.
    _cache.boneRadius.assign(_bones.size(), -1.0f);
    for (std::size_t v = 0; Skinned() && v < vertices.size(); ++v)
        for (int k = 0; k < 4; ++k) {
            const int b = weights[v].boneIndex[static_cast<std::size_t>(k)];
            if (weights[v].weight[static_cast<std::size_t>(k)] <= 0.0f || b < 0 ||
                b >= static_cast<int>(_bones.size()) || b >= static_cast<int>(bindPoses.size()))
                continue;
            const float d =
                glm::length(Vector3(bindPoses[static_cast<std::size_t>(b)] * Vector4(vertices[v], 1.0f)));
            float& r = _cache.boneRadius[static_cast<std::size_t>(b)];
            r = std::max(r, d);
        }
    _cache.shapeReach.clear();
    // Scales each delta to weight 100: a length of 0.02 in a frame at 50 counts as 0.04.
    for (const BlendShape& shape : _mesh->BlendShapes()) {
        float reach = 0.0f;
        for (const BlendShapeFrame& f : shape.frames)
            for (const Vector3& d : f.deltaPositions)
                reach = std::max(reach, glm::length(d) * 100.0f / f.weight);
        _cache.shapeReach.push_back(reach);
    }
    _cache.radiusVersion = _mesh->Version();
}

// Adds up the shapes as if they all pushed the same way. A reach of 0.04 at weight 50 adds 0.02,
// and a negative weight counts by its size.
float SkinnedMeshRenderer::BlendExpansion() const {
    float grow = 0.0f;
    for (std::size_t s = 0; s < _cache.shapeReach.size() && s < _weights.size(); ++s)
        grow += _cache.shapeReach[s] * std::fabs(_weights[s]) / 100.0f;
    return grow;
}

Bounds SkinnedMeshRenderer::WorldBounds() {
    if (!_mesh)
        return {GetTransform().Position(), Vector3(0.0f)};
    UpdateBoneRadii();
    const float grow = BlendExpansion();
    if (!Skinned()) {
        Bounds local = _mesh->GetBounds();
        local.extents += Vector3(grow);
        return local.Transformed(GetTransform().LocalToWorldMatrix());
    }
    bool any = false;
    Vector3 lo(0.0f), hi(0.0f);
    for (std::size_t b = 0; b < _bones.size(); ++b) {
        const Transform* bone = _bones[b].Get();
        if (!bone || _cache.boneRadius[b] < 0.0f)
            continue;
        const Matrix4x4& m = bone->LocalToWorldMatrix();
        // The matrix columns give the bone's scale along each axis. The largest is used, so scale
        // (1, 2, 1) turns a radius of 0.5 into 1.
        const float scale =
            std::max({glm::length(Vector3(m[0])), glm::length(Vector3(m[1])), glm::length(Vector3(m[2]))});
        const float r = _cache.boneRadius[b] * scale + grow;
        const Vector3 c(m[3]);
        // The first sphere sets the box outright; merging it with the initial zeros would pull the
        // world origin into the bounds.
        lo = any ? glm::min(lo, c - Vector3(r)) : c - Vector3(r);
        hi = any ? glm::max(hi, c + Vector3(r)) : c + Vector3(r);
        any = true;
    }
    if (!any)
        return {GetTransform().Position(), Vector3(0.0f)};
    return Bounds::FromMinMax(lo, hi);
}

}  // namespace daub
