#pragma once
// Draws particles as camera-facing quads with a colour and a size each (uv 0..1 across a quad,
// the colour in the vertex colour). The particle system on the same object hands its live particles
// over every frame, before rendering (IParticleReceiver).
#include <span>
#include <vector>

#include "platform/math/Color.h"
#include "platform/particles/ParticleReceiver.h"
#include "platform/render/Renderer.h"

namespace daub {

class ParticleSystemRenderer final : public Renderer, public IParticleReceiver {
public:
    ParticleSystemRenderer() = default;
    ParticleSystemRenderer(const ParticleSystemRenderer& other);

    // Positions in world space, or in the object's space when simulating locally. Sizes are full
    // quad widths. The three spans must be equally long; the renderer keeps a copy.
    void SetParticles(std::span<const Vector3> positions, std::span<const float> sizes,
                      std::span<const Color> colors);
    int ParticleCount() const { return static_cast<int>(_positions.size()); }
    bool LocalSpace() const { return _localSpace; }
    void SetLocalSpace(bool local) { _localSpace = local; }
    void ReceiveParticles(std::span<const Vector3> positions, std::span<const float> sizes,
                          std::span<const Color> colors, bool localSpace) override {
        SetLocalSpace(localSpace);
        SetParticles(positions, sizes, colors);
    }

    Bounds WorldBounds() override;
    int SubMeshCount() const override { return 1; }
    bool PrepareDraw(const RenderView& view, int subMesh, GpuGeometry& geometry,
                     Matrix4x4& objectToWorld) override;
    // Particles are built for each view; painting never draws them.
    bool DrawnVertices(const Mesh*&, const std::vector<Vector3>*&, Matrix4x4&) override { return false; }

private:
    std::vector<Vector3> _positions;
    std::vector<float> _sizes;
    std::vector<Color> _colors;
    bool _localSpace = false;
    std::vector<float> _vertices;
    std::vector<std::uint32_t> _indices;
    std::size_t _indexQuads = 0;
    GpuHandle _vertexBuffer{GpuKind::Buffer};
    GpuHandle _indexBuffer{GpuKind::Buffer};
};

}  // namespace daub
