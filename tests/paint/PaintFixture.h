#pragma once
// A headless GL device, a painting manager from the shipped shaders, and paintable fixtures: a box
// whose six faces are split over two materials, and a skinned tube of three bones with a cap as
// its second material. Texels are read back as bytes for exact comparisons.
#include <memory>
#include <optional>
#include <vector>

#include "paint/Paintable.h"
#include "paint/PaintingManager.h"
#include "platform/render/GraphicsDevice.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "testing/EngineTest.h"

namespace daub::testing {

// Six faces of edge `size`; faces +X, +Y, +Z are material 0, -X, -Y, -Z material 1, each face in
// its own cell of the texture layout.
std::shared_ptr<Mesh> MakeTwoMaterialBox(float size);
// A tube of radius 0.15 and height 1.2 along +Y, skinned to three bones at 0, 0.4 and 0.8, with a
// cap over its top end as sub-mesh 1.
std::shared_ptr<Mesh> MakeSkinnedTube();

struct Character {
    SkinnedMeshRenderer* renderer = nullptr;
    Paintable* paintable = nullptr;
    std::vector<Transform*> bones;
};

class PaintTest : public EngineTest {
protected:
    void SetUp() override;

    PaintingManager& MakeManager(bool literal);
    Paintable& MakeProp(const std::string& name, std::shared_ptr<Mesh> mesh, const Vector3& position,
                        const Quaternion& rotation = Quaternion(1, 0, 0, 0));
    Character MakeCharacter(const std::string& name, const Vector3& position);
    // Bends the character's joints by the given angles (degrees about Z, then X).
    static void Pose(Character& c, float bend, float twist);

    // Every texel of the texture, bottom row first, as 8-bit values.
    std::vector<ColorRGBA8> Texels(RenderTexture& texture);
    // The world point of the surface at texel (x, y) of material `subMesh`, if a triangle covers it.
    static std::optional<Vector3> SurfacePoint(Renderer& renderer, int subMesh, int x, int y);

    std::unique_ptr<GraphicsDevice> device;
};

}  // namespace daub::testing
