// The default passes leave exactly the texels of the literal ones: 1,000 random hits on a skinned
// character in several poses and on a prop with two materials, compared byte for byte.
#include "PaintFixture.h"
#include "platform/core/GameObject.h"
#include "platform/math/Math.h"
#include "platform/math/Random.h"

namespace daub::testing {
namespace {

struct Hit {
    Vector3 point;
    float radius, hardness, strength;
    Color color;
};

// A point drawn uniformly over the renderer's current surface (by area), then brush values.
Hit RandomHit(Renderer& renderer) {
    const Mesh* mesh = nullptr;
    const std::vector<Vector3>* positions = nullptr;
    Matrix4x4 toWorld(1.0f);
    Hit hit{};
    if (!renderer.DrawnVertices(mesh, positions, toWorld))
        return hit;
    std::vector<float> area;
    std::vector<std::uint32_t> all;
    for (int s = 0; s < mesh->SubMeshCount(); ++s)
        all.insert(all.end(), mesh->Triangles(s).begin(), mesh->Triangles(s).end());
    auto world = [&](std::uint32_t i) { return Vector3(toWorld * Vector4((*positions)[i], 1.0f)); };
    float total = 0.0f;
    for (std::size_t t = 0; t < all.size(); t += 3) {
        total +=
            glm::length(glm::cross(world(all[t + 1]) - world(all[t]), world(all[t + 2]) - world(all[t])));
        area.push_back(total);
    }
    const float pick = Random::Range(0.0f, total);
    std::size_t t = 0;
    while (t + 1 < area.size() && area[t] < pick)
        ++t;
    float u = Random::Value(), v = Random::Value();
    if (u + v > 1.0f)
        u = 1.0f - u, v = 1.0f - v;
    const Vector3 a = world(all[t * 3]), b = world(all[t * 3 + 1]), c = world(all[t * 3 + 2]);
    hit.point = a + (b - a) * u + (c - a) * v;
    hit.radius = Random::Range(0.05f, 0.2f);
    hit.hardness = Random::Range(0.0f, 1.0f);
    hit.strength = Random::Range(0.2f, 1.0f);
    hit.color = Color(Random::Value(), Random::Value(), Random::Value(), 1.0f);
    return hit;
}

// With the pass that reads the target's own texels where the device offers it, and with the support texture.
class PaintPathsTest : public PaintTest, public ::testing::WithParamInterface<bool> {
protected:
    PaintingManager& MakePainter() {
        PaintingManager& manager = MakeManager(true);
        manager._framebufferFetch = GetParam();
        return manager;
    }
    // What a paintable shows and keeps, per material: blank when its textures do not exist yet.
    std::vector<ColorRGBA8> Shown(Paintable& p, int material) {
        auto extend = p.GetExtend(material);
        if (!extend)
            return std::vector<ColorRGBA8>(
                static_cast<std::size_t>(Paintable::TEXTURE_SIZE * Paintable::TEXTURE_SIZE));
        return Texels(*extend);
    }
    void ExpectSame(Paintable& literal, Paintable& culled, const std::string& when) {
        for (int m = 0; m < literal.MaterialsAmount(); ++m) {
            const std::vector<ColorRGBA8> a = Shown(literal, m), b = Shown(culled, m);
            ASSERT_EQ(a.size(), b.size());
            int differ = 0, painted = 0;
            for (std::size_t i = 0; i < a.size(); ++i) {
                differ += a[i] == b[i] ? 0 : 1;
                painted += a[i].a ? 1 : 0;
            }
            EXPECT_EQ(differ, 0) << when << ", material " << m;
            EXPECT_GT(painted, 0) << when << ", material " << m;
        }
    }
};

TEST_P(PaintPathsTest, DefaultAndLiteralPassesGiveTheSameTexelsOnAThousandRandomHits) {
    Random::InitState(20261225);
    PaintingManager& manager = MakePainter();
    Character literalBody = MakeCharacter("LiteralBody", {0.3f, -0.2f, 4.0f});
    Paintable& literalBox =
        MakeProp("LiteralBox", MakeTwoMaterialBox(1.0f), {2.0f, 0.5f, 5.0f}, Quat::Euler(10, 35, 0));
    Step();
    manager.SetLiteralPasses(false);
    Character culledBody = MakeCharacter("CulledBody", {0.3f, -0.2f, 4.0f});
    Paintable& culledBox =
        MakeProp("CulledBox", MakeTwoMaterialBox(1.0f), {2.0f, 0.5f, 5.0f}, Quat::Euler(10, 35, 0));
    Step();
    ASSERT_NE(literalBox.GetMask(1), nullptr);
    ASSERT_EQ(culledBox.GetMask(1), nullptr);

    auto paintBoth = [&](Paintable& literal, Paintable& culled, const Hit& h) {
        manager.SetLiteralPasses(true);
        manager.Paint(literal, literal.MaterialsAmount(), h.point, h.radius, h.hardness, h.strength, h.color);
        manager.SetLiteralPasses(false);
        manager.Paint(culled, culled.MaterialsAmount(), h.point, h.radius, h.hardness, h.strength, h.color);
    };
    const float poses[][2] = {{0, 0}, {35, 10}, {-50, 25}, {80, -30}, {20, 60}};
    for (const auto& pose : poses) {
        Pose(literalBody, pose[0], pose[1]);
        Pose(culledBody, pose[0], pose[1]);
        for (int i = 0; i < 100; ++i)
            paintBoth(*literalBody.paintable, *culledBody.paintable, RandomHit(*literalBody.renderer));
        manager.Flush();  // the default strokes of this pose, a few to a pass
        ExpectSame(*literalBody.paintable, *culledBody.paintable,
                   "pose " + std::to_string(pose[0]) + "/" + std::to_string(pose[1]));
    }
    for (int i = 0; i < 500; ++i) {
        paintBoth(literalBox, culledBox, RandomHit(*literalBox.GetRenderer()));
        if (i % 37 == 36)
            manager.Flush();  // batches of every size
    }
    manager.Flush();
    ExpectSame(literalBox, culledBox, "box");
}

// A 5 x 5 sheet of separate tiles in the XY plane, each a chart of its own, 8 x 8 triangles a tile.
std::shared_ptr<Mesh> MakeTiledSheet() {
    constexpr int kCharts = 5, kCells = 8;
    std::vector<Vector3> v;
    std::vector<Vector2> uv;
    std::vector<std::uint32_t> t;
    for (int cy = 0; cy < kCharts; ++cy)
        for (int cx = 0; cx < kCharts; ++cx) {
            const auto base = static_cast<std::uint32_t>(v.size());
            for (int y = 0; y <= kCells; ++y)
                for (int x = 0; x <= kCells; ++x) {
                    const float fx = static_cast<float>(x) / kCells, fy = static_cast<float>(y) / kCells;
                    v.emplace_back((static_cast<float>(cx) + fx) * 0.4f, (static_cast<float>(cy) + fy) * 0.4f,
                                   0.0f);
                    // Charts 0.17 of the texture apart, 0.15 wide: gutters of about 20 texels.
                    uv.emplace_back(0.02f + 0.19f * static_cast<float>(cx) + 0.15f * fx,
                                    0.02f + 0.19f * static_cast<float>(cy) + 0.15f * fy);
                }
            for (int y = 0; y < kCells; ++y)
                for (int x = 0; x < kCells; ++x) {
                    const auto a = base + static_cast<std::uint32_t>(y * (kCells + 1) + x),
                               b = a + kCells + 1;
                    t.insert(t.end(), {a, b, b + 1, a, b + 1, a + 1});
                }
        }
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices(v);
    mesh->SetUVs(0, uv);
    mesh->SetTriangles(t, 0);
    return mesh;
}

// One flush of more strokes than a pass takes, big enough that every triangle is reached by dozens of
// them and that they span more charts than are copied one by one, with a wider island extension.
TEST_P(PaintPathsTest, AFlushOfManyLargeStrokesOverManyChartsGivesTheLiteralTexels) {
    Random::InitState(77);
    PaintingManager& manager = MakePainter();
    Paintable& literal =
        MakeProp("LiteralSheet", MakeTiledSheet(), {-1.0f, -1.0f, 4.0f}, Quat::Euler(0, 20, 0));
    literal._extendsIslandOffset = 3.0f;
    Step();
    manager.SetLiteralPasses(false);
    Paintable& culled =
        MakeProp("CulledSheet", MakeTiledSheet(), {-1.0f, -1.0f, 4.0f}, Quat::Euler(0, 20, 0));
    culled._extendsIslandOffset = 3.0f;
    Step();
    for (int i = 0; i < 150; ++i) {
        Hit h = RandomHit(*literal.GetRenderer());
        h.radius = Random::Range(0.3f, 1.2f);
        manager.SetLiteralPasses(true);
        manager.Paint(literal, 1, h.point, h.radius, h.hardness, h.strength, h.color);
        manager.SetLiteralPasses(false);
        manager.Paint(culled, 1, h.point, h.radius, h.hardness, h.strength, h.color);
    }
    EXPECT_EQ(manager.PendingStrokes(), 150);
    manager.Flush();
    ExpectSame(literal, culled, "150 strokes in one flush");
    // And a single small stroke afterwards, within one chart.
    const Hit h = RandomHit(*literal.GetRenderer());
    manager.SetLiteralPasses(true);
    manager.Paint(literal, 1, h.point, 0.05f, 1.0f, 1.0f, Color::Blue());
    manager.SetLiteralPasses(false);
    manager.Paint(culled, 1, h.point, 0.05f, 1.0f, 1.0f, Color::Blue());
    manager.Flush();
    ExpectSame(literal, culled, "a small stroke after them");
    // The literal passes read the support texture: painted by the default ones until now, it catches up.
    manager.SetLiteralPasses(true);
    for (Paintable* p : {&literal, &culled})
        manager.Paint(*p, 1, h.point + Vector3(0.1f, 0.0f, 0.0f), 0.5f, 0.5f, 0.7f, Color::Green());
    ExpectSame(literal, culled, "literal strokes on both");
}

INSTANTIATE_TEST_SUITE_P(Reads, PaintPathsTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return param.param ? "TargetTexels" : "SupportTexture";
                         });

}  // namespace
}  // namespace daub::testing
