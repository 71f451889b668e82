/*
 * Builds the objects that paint tests draw on and reads the results back. The mesh builders fill
 * shared vertex arrays and keep one index list per material, which become sub-meshes 0 and 1. The
 * tube's weights and bind poses assume three bones 0.4 apart, and MakeCharacter builds that chain,
 * so these places must change together. SetUp creates the device before a test makes its manager
 * and props. After painting, Texels turns a texture into bytes, while SurfacePoint goes from a
 * texel through the UVs to a world point.
 */
#include "PaintFixture.h"

#include <cmath>
#include <numbers>

#include "platform/core/GameObject.h"
#include "platform/math/Math.h"
#include "platform/render/Graphics.h"
#include "platform/render/Shader.h"

namespace daub::testing {

namespace {

// Appends one square face with four vertices of its own, so neighbouring faces share neither
// normals nor UVs. `normal` and `up` must be perpendicular unit vectors, or the face comes out
// skewed or collapsed.
void AddFace(Mesh& mesh, std::vector<Vector3>& v, std::vector<Vector3>& n, std::vector<Vector2>& uv,
             std::vector<std::uint32_t>& tris, const Vector3& normal, const Vector3& up, float half,
             const Vector2& cellMin, float cell) {
    (void)mesh;
    const Vector3 right = glm::cross(up, -normal);
    const auto base = static_cast<std::uint32_t>(v.size());
    const Vector3 c = normal * half;
    const Vector3 corners[4] = {c + (-right - up) * half, c + (-right + up) * half, c + (right + up) * half,
                                c + (right - up) * half};
    // A margin inside the cell keeps islands apart, so extension has room.
    const float inset = cell * 0.06f, span = cell - 2.0f * inset;
    const Vector2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int i = 0; i < 4; ++i) {
        v.push_back(corners[i]);
        n.push_back(normal);
        uv.push_back(cellMin + Vector2(inset) + uvs[i] * span);
    }
    // Both triangles run so that the cross product of their first two edges points along `normal`,
    // out of the box.
    tris.insert(tris.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace

std::shared_ptr<Mesh> MakeTwoMaterialBox(float size) {
    auto mesh = std::make_shared<Mesh>();
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<std::uint32_t> first, second;
    const float h = size * 0.5f;
    const Vector3 normals[6] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
    // The Y faces take Z as their up vector, because Y would be parallel to their normal and the
    // cross product in AddFace would vanish.
    const Vector3 ups[6] = {{0, 1, 0}, {0, 0, 1}, {0, 1, 0}, {0, 1, 0}, {0, 0, 1}, {0, 1, 0}};
    // Cells of a 2 x 2 layout, uneven in place so that no face sits on the texture's centre lines.
    const Vector2 cells[3] = {{0.0f, 0.0f}, {0.5f, 0.0f}, {0.0f, 0.5f}};
    // Faces 0 to 2 and 3 to 5 reuse the same three cells. The overlap is harmless because the two
    // halves belong to different materials, and a paintable keeps its textures per material.
    for (int f = 0; f < 6; ++f)
        AddFace(*mesh, v, n, uv, f < 3 ? first : second, normals[f], ups[f], h, cells[f % 3], 0.5f);
    mesh->SetVertices(v);
    mesh->SetNormals(n);
    mesh->SetUVs(0, uv);
    mesh->SetTriangles(first, 0);
    mesh->SetTriangles(second, 1);
    return mesh;
}

std::shared_ptr<Mesh> MakeSkinnedTube() {
    constexpr int kSides = 12, kRings = 9;
    constexpr float kRadius = 0.15f, kHeight = 1.2f;
    auto mesh = std::make_shared<Mesh>();
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<BoneWeight> weights;
    std::vector<std::uint32_t> side, cap;
    auto weightAt = [](float y) {
        // Bones at 0, 0.4, 0.8: blend between the two nearest.
        const float f = std::clamp(y / 0.4f, 0.0f, 2.0f);
        // Capping at 1 keeps `lo + 1` a valid bone. At y = 0.6, f is 1.5, so bones 1 and 2 get
        // half each; at y = 1.2, f is clamped to 2 and bone 2 gets the full weight.
        const int lo = std::min(static_cast<int>(f), 1);
        const float t = f - static_cast<float>(lo);
        BoneWeight w;
        w.boneIndex = {lo, lo + 1, 0, 0};
        w.weight = {1.0f - t, t, 0.0f, 0.0f};
        return w;
    };
    for (int r = 0; r < kRings; ++r) {
        const float y = kHeight * static_cast<float>(r) / (kRings - 1);
        // Columns 0 and 12 share a position but have u = 0.02 and u = 0.92. With a single column
        // the last quad would run back across the whole chart.
        for (int s = 0; s <= kSides; ++s) {  // the seam column is doubled
            const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(s) / kSides;
            v.emplace_back(std::cos(a) * kRadius, y, std::sin(a) * kRadius);
            n.emplace_back(std::cos(a), 0.0f, std::sin(a));
            uv.emplace_back(0.02f + 0.9f * static_cast<float>(s) / kSides, 0.02f + 0.6f * y / kHeight);
            weights.push_back(weightAt(y));
        }
    }
    for (int r = 0; r + 1 < kRings; ++r)
        for (int s = 0; s < kSides; ++s) {
            // A ring holds kSides + 1 = 13 vertices, so `b` is the vertex straight above `a`. For
            // r = 1 and s = 2 they are 15 and 28, giving triangles 15, 28, 29 and 15, 29, 16,
            // which face outwards.
            const auto a = static_cast<std::uint32_t>(r * (kSides + 1) + s), b = a + kSides + 1;
            side.insert(side.end(), {a, b, b + 1, a, b + 1, a + 1});
        }
    const auto centre = static_cast<std::uint32_t>(v.size());
    v.emplace_back(0.0f, kHeight, 0.0f);
    n.emplace_back(0.0f, 1.0f, 0.0f);
    uv.emplace_back(0.3f, 0.82f);
    weights.push_back(weightAt(kHeight));
    // The rim repeats the top ring's positions because the cap needs upward normals and its own
    // disc of UVs.
    for (int s = 0; s < kSides; ++s) {
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(s) / kSides;
        v.emplace_back(std::cos(a) * kRadius, kHeight, std::sin(a) * kRadius);
        n.emplace_back(0.0f, 1.0f, 0.0f);
        uv.emplace_back(0.3f + 0.15f * std::cos(a), 0.82f + 0.15f * std::sin(a));
        weights.push_back(weightAt(kHeight));
    }
    // The next rim vertex comes before the current one so that the cap faces +Y. The modulo closes
    // the fan: at s = 11 it returns to rim vertex 0, as this rim has no doubled seam.
    for (int s = 0; s < kSides; ++s)
        cap.insert(cap.end(), {centre, centre + 1 + static_cast<std::uint32_t>((s + 1) % kSides),
                               centre + 1 + static_cast<std::uint32_t>(s)});
    mesh->SetVertices(v);
    mesh->SetNormals(n);
    mesh->SetUVs(0, uv);
    mesh->SetTriangles(side, 0);
    mesh->SetTriangles(cap, 1);
    mesh->SetBoneWeights(weights);
    std::vector<Matrix4x4> bind;
    // Each bind pose takes mesh space into the space of a bone resting at height 0.4 * b, matching
    // the unrotated chain in MakeCharacter.
    for (int b = 0; b < 3; ++b)
        bind.push_back(
            glm::inverse(glm::translate(Matrix4x4(1.0f), Vector3(0, 0.4f * static_cast<float>(b), 0))));
    mesh->SetBindPoses(bind);
    return mesh;
}

void PaintTest::SetUp() {
    device = GraphicsDevice::CreateHeadless({64, 96, true});
    // A fatal failure here keeps the test body from running, so tests can use `device` without
    // checking it.
    ASSERT_NE(device, nullptr) << "no headless GL device";
    ASSERT_EQ(Graphics::PrewarmShaders(), 0);
}

PaintingManager& PaintTest::MakeManager(bool literal) {
    GameObject& object = Create("Painter");
    // The object stays inactive while the fields are filled, so the shaders and the pass mode are
    // in place before activation. Fields set on the returned manager come after it.
    object.SetActive(false);
    auto& manager = object.AddComponent<PaintingManager>();
    manager._texturePaint = Shader::Find("Daub/TexturePaint");
    manager._extendIslands = Shader::Find("Daub/ExtendIslands");
    manager._literalPasses = literal;
    object.SetActive(true);
    return manager;
}

Paintable& PaintTest::MakeProp(const std::string& name, std::shared_ptr<Mesh> mesh, const Vector3& position,
                               const Quaternion& rotation) {
    GameObject& object = Create(name);
    object.GetTransform().SetPosition(position);
    object.GetTransform().SetRotation(rotation);
    // Counted before the move below, which leaves `mesh` null.
    const int materials = mesh->SubMeshCount();
    object.AddComponent<MeshFilter>().SetSharedMesh(std::move(mesh));
    auto& renderer = object.AddComponent<MeshRenderer>();
    std::vector<std::shared_ptr<Material>> list;
    for (int i = 0; i < materials; ++i)
        list.push_back(Material::Create("Daub/PaintableLit"));
    renderer.SetSharedMaterials(list);
    auto& paintable = object.AddComponent<Paintable>();
    paintable._renderer = &renderer;
    return paintable;
}

Character PaintTest::MakeCharacter(const std::string& name, const Vector3& position) {
    Character c;
    GameObject& root = Create(name);
    root.GetTransform().SetPosition(position);
    Transform* parent = &root.GetTransform();
    std::vector<Ref<Transform>> refs;
    for (int b = 0; b < 3; ++b) {
        GameObject& bone = Create(name + " bone " + std::to_string(b), parent);
        // Offsets are relative to the parent bone, so 0, 0.4 and 0.4 add up to heights 0, 0.4 and
        // 0.8.
        bone.GetTransform().SetLocalPosition({0, b == 0 ? 0.0f : 0.4f, 0});
        c.bones.push_back(&bone.GetTransform());
        refs.emplace_back(&bone.GetTransform());
        parent = &bone.GetTransform();
    }
    GameObject& body = Create(name + " body", &root.GetTransform());
    auto& renderer = body.AddComponent<SkinnedMeshRenderer>();
    renderer.SetSharedMesh(MakeSkinnedTube());
    // The order of `refs` must match the bone indices in the tube's weights and its bind poses.
    renderer.SetBones(refs);
    renderer.SetSharedMaterials(
        {Material::Create("Daub/PaintableLit"), Material::Create("Daub/PaintableLit")});
    auto& paintable = body.AddComponent<Paintable>();
    paintable._renderer = &renderer;
    c.renderer = &renderer;
    c.paintable = &paintable;
    return c;
}

// Sets the rotations outright, so poses replace each other instead of adding up. Bone 2 turns
// relative to bone 1: a bend of 80 and a twist of -30 give it 120 about Z and 15 about X. Bone 0
// stays as it is.
void PaintTest::Pose(Character& c, float bend, float twist) {
    c.bones[1]->SetLocalRotation(Quat::Euler(twist, 0.0f, bend));
    c.bones[2]->SetLocalRotation(Quat::Euler(-twist * 0.5f, 0.0f, bend * 1.5f));
}

std::vector<ColorRGBA8> PaintTest::Texels(RenderTexture& texture) {
    std::vector<Color> colors;
    // ASSERT_TRUE cannot be used in a function that returns a value, so after a failed read the
    // test goes on with whatever `colors` holds.
    EXPECT_TRUE(Graphics::ReadPixels(texture, {0, 0, texture.Width(), texture.Height()}, colors));
    std::vector<ColorRGBA8> out(colors.size());
    auto byte = [](float f) {
        // Clamping first keeps values outside 0 to 1 from wrapping in the cast. Rounding to
        // nearest sends 0.5, which is 127.5 of 255, to 128.
        return static_cast<std::uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f));
    };
    for (std::size_t i = 0; i < colors.size(); ++i)
        out[i] = {byte(colors[i].r), byte(colors[i].g), byte(colors[i].b), byte(colors[i].a)};
    return out;
}

// Returns nothing both when the renderer has no drawn vertices and when no triangle covers the
// texel centre. `positions` is indexed like the mesh's own vertices, so the UVs and triangles
// apply to it directly.
std::optional<Vector3> PaintTest::SurfacePoint(Renderer& renderer, int subMesh, int x, int y) {
    const Mesh* mesh = nullptr;
    const std::vector<Vector3>* positions = nullptr;
    Matrix4x4 toWorld(1.0f);
    if (!renderer.DrawnVertices(mesh, positions, toWorld))
        return std::nullopt;
    const float size = Paintable::TEXTURE_SIZE;
    const Vector2 p((static_cast<float>(x) + 0.5f) / size, (static_cast<float>(y) + 0.5f) / size);
    const auto& tris = mesh->Triangles(subMesh);
    const auto& uv = mesh->UVs(0);
    for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
        const Vector2 a = uv[tris[t]], b = uv[tris[t + 1]], c = uv[tris[t + 2]];
        // Twice the signed UV area. Its sign cancels in the divisions below, so mirrored charts
        // work too; triangles with almost no UV area are skipped.
        const float d = (b.y - c.y) * (a.x - c.x) + (c.x - b.x) * (a.y - c.y);
        if (std::abs(d) < 1e-12f)
            continue;
        // Barycentric weights of the texel centre. With a = (0, 0), b = (0, 1), c = (1, 1) and p =
        // (0.25, 0.75), d is -1 and the weights are 0.25, 0.5 and 0.25.
        const float l0 = ((b.y - c.y) * (p.x - c.x) + (c.x - b.x) * (p.y - c.y)) / d;
        const float l1 = ((c.y - a.y) * (p.x - c.x) + (a.x - c.x) * (p.y - c.y)) / d;
        const float l2 = 1.0f - l0 - l1;
        // Edges count as covered, so a centre on a shared edge goes to the first triangle in index
        // order.
        if (l0 < 0.0f || l1 < 0.0f || l2 < 0.0f)
            continue;
        const Vector3 local =
            (*positions)[tris[t]] * l0 + (*positions)[tris[t + 1]] * l1 + (*positions)[tris[t + 2]] * l2;
        return Vector3(toWorld * Vector4(local, 1.0f));
    }
    return std::nullopt;
}

}  // namespace daub::testing
