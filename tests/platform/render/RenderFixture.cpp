/*
 * Builds the meshes, materials, cameras and renderers that the render tests draw, and reads the
 * drawn pixels back for comparison. SetUp creates the headless device first, and the helpers that
 * draw or read depend on it. A typical test makes a camera and some renderers, steps a frame, then
 * projects a world point to a pixel and compares its colour within a tolerance. The cube and the
 * quad are both assembled from the same face routine, so their winding and texture coordinates
 * agree.
 */
#include "RenderFixture.h"

#include <cmath>
#include <cstdio>

#include "platform/core/GameObject.h"
#include "platform/input/Screen.h"

namespace daub::testing {

// Texture coordinates 0..1 are stretched to clip space -1..1, so a u of 0.25 lands at -0.5.
// Culling and depth are off because a mesh unfolded this way may have either winding and has no
// useful depth. World positions from -5 to 5 fit the colour range: 2 becomes 0.7.
const char* const kUVSpaceShader = R"(@shader Test/UVSpace
@cull Off
@ztest Always
@zwrite Off
@pass Paint
@vertex
out vec3 v_World;
void main() {
    v_World = ObjectToWorldPos(a_Position);
    gl_Position = vec4(a_UV0 * 2.0 - 1.0, 0.0, 1.0);
}
@fragment
uniform vec4 _Color;
in vec3 v_World;
out vec4 o_Color;
void main() { o_Color = vec4(v_World * 0.1 + 0.5, 1.0) * _Color; }
)";

namespace {
// Appends one square face to the four lists. normal and up must be perpendicular unit vectors, or
// the face is skewed or the wrong size. For normal (0, 0, -1) and up (0, 1, 0) the right vector
// comes out as (1, 0, 0).
void AddFace(std::vector<Vector3>& v, std::vector<Vector3>& n, std::vector<Vector2>& uv,
             std::vector<std::uint32_t>& t, const Vector3& normal, const Vector3& up, float half) {
    // Seen from outside (looking along -normal) the corners go clockwise.
    const Vector3 right = glm::cross(up, -normal);
    // Taken before the corners are added, so the indices point at this face's own vertices. The
    // second face of a cube has base 4 and gets 4, 5, 6 and 4, 6, 7.
    const auto base = static_cast<std::uint32_t>(v.size());
    const Vector3 c = normal * half;
    v.push_back(c + (-right - up) * half);
    v.push_back(c + (-right + up) * half);
    v.push_back(c + (right + up) * half);
    v.push_back(c + (right - up) * half);
    for (int i = 0; i < 4; ++i)
        n.push_back(normal);
    // Follows the order of the corners above: bottom left, top left, top right, bottom right.
    uv.insert(uv.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    t.insert(t.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}
}  // namespace

// The six faces share no vertices, which gives 24 vertices and 36 indices. Sharing corners would
// force one normal and one texture coordinate on three faces.
std::shared_ptr<Mesh> MakeCube(float size) {
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<std::uint32_t> t;
    const float h = size * 0.5f;
    AddFace(v, n, uv, t, {0, 0, -1}, {0, 1, 0}, h);
    AddFace(v, n, uv, t, {0, 0, 1}, {0, 1, 0}, h);
    AddFace(v, n, uv, t, {1, 0, 0}, {0, 1, 0}, h);
    AddFace(v, n, uv, t, {-1, 0, 0}, {0, 1, 0}, h);
    // The top and bottom faces need an up along Z, since Y is parallel to their normal and the
    // cross product would be zero.
    AddFace(v, n, uv, t, {0, 1, 0}, {0, 0, 1}, h);
    AddFace(v, n, uv, t, {0, -1, 0}, {0, 0, -1}, h);
    auto mesh = std::make_shared<Mesh>();
    mesh->SetName("Cube");
    mesh->SetVertices(v);
    mesh->SetNormals(n);
    mesh->SetUVs(0, uv);
    mesh->SetTriangles(t, 0);
    return mesh;
}

std::shared_ptr<Mesh> MakeQuad(float size) {
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<std::uint32_t> t;
    AddFace(v, n, uv, t, {0, 0, -1}, {0, 1, 0}, size * 0.5f);
    // AddFace places the square half an edge in front of the origin, so it is flattened back onto
    // the plane z = 0.
    for (Vector3& p : v)
        p.z = 0.0f;
    auto mesh = std::make_shared<Mesh>();
    mesh->SetName("Quad");
    mesh->SetVertices(v);
    mesh->SetNormals(n);
    mesh->SetUVs(0, uv);
    mesh->SetTriangles(t, 0);
    return mesh;
}

std::shared_ptr<Material> UnlitMaterial(const Color& color, bool transparent) {
    auto material = Material::Create(transparent ? "Daub/UnlitTransparent" : "Daub/Unlit");
    material->SetColor("_Color", color);
    return material;
}

// Compares each channel including alpha, with the limit itself still accepted. The default of
// 2.5/255 forgives two steps of 8-bit rounding.
bool Near(const Color& a, const Color& b, float tolerance) {
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
           std::fabs(a.b - b.b) <= tolerance && std::fabs(a.a - b.a) <= tolerance;
}

std::string ToString(const Color& c) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a);
    return buf;
}

// A failed ASSERT here makes the test framework skip the test body, so no test runs without a
// device. Options is virtual and called here rather than in a constructor, so a derived fixture's
// override takes effect.
void RenderTest::SetUp() {
    device = GraphicsDevice::CreateHeadless(Options());
    ASSERT_NE(device, nullptr) << "no headless GL device";
    ASSERT_EQ(Screen::Width(), kWidth);
    ASSERT_EQ(Graphics::PrewarmShaders(), 0);
}

Camera& RenderTest::MakeCamera(const Vector3& position, const Vector3& target) {
    GameObject& object = Create("Camera");
    object.SetTag("MainCamera");
    object.GetTransform().SetPosition(position);
    // The position is set first because the direction to the target depends on it.
    object.GetTransform().LookAt(target);
    Camera& camera = object.AddComponent<Camera>();
    camera.SetBackgroundColor(Color::Black());
    return camera;
}

MeshRenderer& RenderTest::MakeRenderer(const std::string& name, std::shared_ptr<Mesh> mesh,
                                       std::shared_ptr<Material> material, const Vector3& position) {
    GameObject& object = Create(name);
    object.GetTransform().SetPosition(position);
    object.AddComponent<MeshFilter>().SetSharedMesh(std::move(mesh));
    MeshRenderer& renderer = object.AddComponent<MeshRenderer>();
    renderer.SetSharedMaterial(std::move(material));
    return renderer;
}

// EXPECT is used because ASSERT cannot return from a function with a result. If nothing was read,
// the colour of -1 in each channel cannot be mistaken for a drawn one.
Color RenderTest::ScreenPixel(int x, int y) {
    std::vector<Color> out;
    EXPECT_TRUE(Graphics::ReadPixels(*RenderSystem::Get().ScreenTarget(), {x, y, 1, 1}, out));
    return out.empty() ? Color(-1, -1, -1, -1) : out[0];
}

Color RenderTest::ScreenPixelAt(const Camera& camera, const Vector3& world) {
    const Vector3 s = camera.WorldToScreenPoint(world);
    // Dropping the fraction picks the pixel that contains the point: x = 31.9 lies in pixel 31.
    return ScreenPixel(static_cast<int>(s.x), static_cast<int>(s.y));
}

std::vector<Color> RenderTest::ReadAll(RenderTexture& texture) {
    std::vector<Color> out;
    EXPECT_TRUE(Graphics::ReadPixels(texture, {0, 0, texture.Width(), texture.Height()}, out));
    return out;
}

}  // namespace daub::testing
