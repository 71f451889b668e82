#pragma once
// A headless GL device per test, with helpers to build meshes, cameras and lit objects and to
// read back the screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/GraphicsDevice.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "testing/EngineTest.h"

namespace daub::testing {

// A cube of edge `size` around the origin, one sub-mesh, outward normals, uv 0..1 per face.
std::shared_ptr<Mesh> MakeCube(float size = 1.0f);
// A square of edge `size` in the XY plane facing -Z (towards a camera looking down +Z).
std::shared_ptr<Mesh> MakeQuad(float size = 1.0f);

// Places every vertex at its texture coordinate and writes its world position * 0.1 + 0.5, times
// _Color, as colour: a texture-space draw like painting's.
extern const char* const kUVSpaceShader;

// Unlit in the given colour; `transparent` blends it.
std::shared_ptr<Material> UnlitMaterial(const Color& color, bool transparent = false);

bool Near(const Color& a, const Color& b, float tolerance = 2.5f / 255.0f);
std::string ToString(const Color& c);

class RenderTest : public EngineTest {
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 96;

    void SetUp() override;
    virtual HeadlessOptions Options() const { return {kWidth, kHeight, true}; }

    // A camera at `position` looking at `target`, tagged MainCamera.
    Camera& MakeCamera(const Vector3& position = {0, 0, 0}, const Vector3& target = {0, 0, 1});
    MeshRenderer& MakeRenderer(const std::string& name, std::shared_ptr<Mesh> mesh,
                               std::shared_ptr<Material> material, const Vector3& position = {0, 0, 0});
    // The screen's pixel (origin bottom left) after the last frame.
    Color ScreenPixel(int x, int y);
    Color ScreenPixelAt(const Camera& camera, const Vector3& world);
    std::vector<Color> ReadAll(RenderTexture& texture);

    std::unique_ptr<GraphicsDevice> device;
};

}  // namespace daub::testing
