/*
 * Turns a copied list of particles into one indexed draw of camera-facing quads. SetParticles
 * stores the positions, sizes and colours; PrepareDraw later expands them into four vertices each,
 * using the axes of the view it is given, and uploads them. The vertices are rebuilt for each
 * call, while the index buffer is kept and only replaced when it is too small. Both WorldBounds
 * and PrepareDraw apply the object's matrix only for local-space particles.
 */
#include "platform/render/ParticleSystemRenderer.h"

#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace daub {

namespace {
constexpr int kFloatsPerVertex = 3 + 2 + 4;  // position, uv, colour
}

// A copy takes the settings but neither particles nor GPU buffers, so it draws nothing until it is
// given particles of its own.
ParticleSystemRenderer::ParticleSystemRenderer(const ParticleSystemRenderer& other)
    : Renderer(other), _localSpace(other._localSpace) {}

void ParticleSystemRenderer::SetParticles(std::span<const Vector3> positions, std::span<const float> sizes,
                                          std::span<const Color> colors) {
    // On a mismatch the previous particles stay. The loops below index all three lists by
    // particle, so equal lengths must hold.
    if (sizes.size() != positions.size() || colors.size() != positions.size()) {
        Log::Error("ParticleSystemRenderer '" + Name() +
                   "': SetParticles needs as many sizes and colours as positions");
        return;
    }
    _positions.assign(positions.begin(), positions.end());
    _sizes.assign(sizes.begin(), sizes.end());
    _colors.assign(colors.begin(), colors.end());
}

Bounds ParticleSystemRenderer::WorldBounds() {
    if (_positions.empty())
        return {GetTransform().Position(), Vector3(0.0f)};
    // Starting from a real particle keeps the world origin out of the box.
    Vector3 lo = _positions[0], hi = _positions[0];
    for (std::size_t i = 0; i < _positions.size(); ++i) {
        const Vector3 half(_sizes[i] * 0.5f);
        lo = glm::min(lo, _positions[i] - half);
        hi = glm::max(hi, _positions[i] + half);
    }
    const Bounds b = Bounds::FromMinMax(lo, hi);
    return _localSpace ? b.Transformed(GetTransform().LocalToWorldMatrix()) : b;
}

bool ParticleSystemRenderer::PrepareDraw(const RenderView& view, int subMesh, GpuGeometry& geometry,
                                         Matrix4x4& objectToWorld) {
    GraphicsDevice* device = GraphicsDevice::Current();
    if (!device || subMesh != 0 || _positions.empty())
        return false;
    objectToWorld = _localSpace ? GetTransform().LocalToWorldMatrix() : Matrix4x4(1.0f);
    // The quad's axes in the particles' space, so that it faces the camera after placement.
    Vector3 right = view.right, up = view.up;
    if (_localSpace) {
        // Undoes the object's rotation and scale in advance. With a scale of 2, an axis of length
        // 1 becomes 0.5 here and is 1 again after placement.
        const glm::mat3 toLocal = glm::inverse(glm::mat3(objectToWorld));
        right = toLocal * right;
        up = toLocal * up;
    }
    const std::size_t n = _positions.size();
    _vertices.resize(n * 4 * kFloatsPerVertex);
    static constexpr float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    for (std::size_t i = 0; i < n; ++i) {
        const float half = _sizes[i] * 0.5f;
        for (int c = 0; c < 4; ++c) {
            const Vector3 p = _positions[i] + right * (corners[c][0] * half) + up * (corners[c][1] * half);
            float* v = &_vertices[(i * 4 + static_cast<std::size_t>(c)) * kFloatsPerVertex];
            v[0] = p.x, v[1] = p.y, v[2] = p.z;
            // Maps a corner of -1 or 1 to a uv of 0 or 1.
            v[3] = corners[c][0] * 0.5f + 0.5f, v[4] = corners[c][1] * 0.5f + 0.5f;
            v[5] = _colors[i].r, v[6] = _colors[i].g, v[7] = _colors[i].b, v[8] = _colors[i].a;
        }
    }
    const std::size_t bytes = _vertices.size() * sizeof(float);
    if (_vertexBuffer.Get() == 0)
        _vertexBuffer.Reset(device->CreateBuffer(GpuBufferKind::Vertex, bytes, _vertices.data(), true));
    else
        device->UpdateBuffer(_vertexBuffer.Get(), GpuBufferKind::Vertex, bytes, _vertices.data());
    if (_indexBuffer.Get() == 0 || _indexQuads < n) {
        // Indices depend only on the quad's number, so spare ones are harmless. Growing from 100
        // quads to 101 makes room for 200, which spares a new buffer for each added particle.
        _indexQuads = std::max(n, _indexQuads * 2);
        _indices.resize(_indexQuads * 6);
        for (std::size_t q = 0; q < _indexQuads; ++q) {
            const auto b = static_cast<std::uint32_t>(q * 4);
            // Two triangles share the diagonal from the first to the third corner: quad 2 has b =
            // 8 and gives 8, 9, 10 and 8, 10, 11.
            const std::uint32_t quad[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
            std::copy(quad, quad + 6, &_indices[q * 6]);
        }
        _indexBuffer.Reset(
            device->CreateBuffer(GpuBufferKind::Index, _indices.size() * 4, _indices.data(), false));
    }
    geometry = GpuGeometry{};
    GpuVertexStream& s = geometry.streams[0];
    s.buffer = _vertexBuffer.Get();
    s.stride = kFloatsPerVertex * sizeof(float);
    s.attributes[0] = {VertexLocation::Position, 3, false, 0};
    s.attributes[1] = {VertexLocation::UV0, 2, false, 3 * sizeof(float)};
    s.attributes[2] = {VertexLocation::Color, 4, false, 5 * sizeof(float)};
    s.attributeCount = 3;
    geometry.streamCount = 1;
    geometry.indexBuffer = _indexBuffer.Get();
    // Counts the live particles only, not the spare quads in the index buffer.
    geometry.indexCount = static_cast<int>(n * 6);
    return true;
}

}  // namespace daub
