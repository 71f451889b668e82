// The painting engine read back texel by texel: where strokes land, how they add up, what the
// literal and the default passes leave in the textures, and what happens to bad calls.
#include <cmath>
#include <limits>

#include "PaintFixture.h"
#include "platform/core/GameObject.h"
#include "platform/math/Math.h"

namespace daub::testing {
namespace {

// Both ways of running a hit: the literal passes and the default (culled) ones.
class PaintingModes : public PaintTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PaintingModes, OnlyTexelsWhoseSurfaceLiesWithinTheRadiusChangeInBothMaterials) {
    MakeManager(GetParam());
    // Off the origin and turned, so that world and texture space differ.
    Paintable& box = MakeProp("Box", MakeTwoMaterialBox(1.0f), {1.5f, -0.5f, 2.0f}, Quat::Euler(0, 30, 0));
    Step();
    // A corner hit reaches faces of both materials: +X and +Y are material 0, -Z material 1.
    const Matrix4x4 m = box.GetTransform().LocalToWorldMatrix();
    const Vector3 corner = Vector3(m * Vector4(0.5f, 0.5f, -0.5f, 1.0f));
    const float radius = 0.3f;
    PaintingManager::Instance()->Paint(box, box.MaterialsAmount(), corner, radius, 1.0f, 1.0f, Color::Blue());
    PaintingManager::Instance()->Flush();

    for (int material = 0; material < 2; ++material) {
        ASSERT_NE(box.GetMask(material), nullptr);
        const std::vector<ColorRGBA8> mask = Texels(*box.GetMask(material));
        int full = 0, beyond = 0, changedBeyond = 0;
        for (int y = 0; y < Paintable::TEXTURE_SIZE; ++y)
            for (int x = 0; x < Paintable::TEXTURE_SIZE; ++x) {
                const ColorRGBA8 t = mask[static_cast<std::size_t>(y * Paintable::TEXTURE_SIZE + x)];
                const auto at = SurfacePoint(*box.GetRenderer(), material, x, y);
                if (!at) {
                    // No surface here: the paint pass never writes it.
                    changedBeyond += t == ColorRGBA8{} ? 0 : 1;
                    continue;
                }
                const float d = glm::distance(*at, corner);
                if (d >= radius * 1.001f) {
                    ++beyond;
                    changedBeyond += t == ColorRGBA8{} ? 0 : 1;
                } else if (d < radius * 0.5f) {
                    full += t == ColorRGBA8{0, 0, 255, 255} ? 1 : 0;
                }
            }
        EXPECT_GT(full, 1000) << "material " << material;
        EXPECT_GT(beyond, 100000) << "material " << material;
        EXPECT_EQ(changedBeyond, 0) << "material " << material;
    }
}

TEST_P(PaintingModes, WithoutAColourTheStrokeIsOpaqueRedAndTwoHitsAccumulate) {
    MakeManager(GetParam());
    Paintable& box = MakeProp("Box", MakeTwoMaterialBox(1.0f), {0, 0, 3});
    Step();
    // The centre of the +Z face: cell (0, 0.5) of material 0, inset, middle of the face.
    const Vector3 hit(0, 0, 3.5f);
    const int cx = static_cast<int>(0.25f * Paintable::TEXTURE_SIZE),
              cy = static_cast<int>(0.75f * Paintable::TEXTURE_SIZE);
    auto centre = [&] {
        return Texels(*box.GetExtend(0))[static_cast<std::size_t>(cy * Paintable::TEXTURE_SIZE + cx)];
    };
    PaintingManager::Instance()->Paint(box, 2, hit, 0.2f, 1.0f, 0.5f);
    PaintingManager::Instance()->Flush();
    const ColorRGBA8 once = centre();
    EXPECT_NEAR(once.r, 128, 1);
    EXPECT_EQ(once.g, 0);
    EXPECT_EQ(once.b, 0);
    EXPECT_NEAR(once.a, 128, 1);
    // The second pass reads the first one's result.
    PaintingManager::Instance()->Paint(box, 2, hit, 0.2f, 1.0f, 0.5f);
    PaintingManager::Instance()->Flush();
    const ColorRGBA8 twice = centre();
    EXPECT_NEAR(twice.r, 191, 1);
    EXPECT_NEAR(twice.a, 191, 1);
    // The support keeps the mask's texels, or is marked as behind them for the passes that read it.
    if (!box.SupportBehind(0)) {
        EXPECT_EQ(Texels(*box.GetSupport(0)), Texels(*box.GetMask(0)));
    }
}

TEST_P(PaintingModes, ZeroMaterialsChangeNothing) {
    MakeManager(GetParam());
    Paintable& box = MakeProp("Box", MakeTwoMaterialBox(1.0f), {0, 0, 3});
    Step();
    PaintingManager::Instance()->Paint(box, 0, {0, 0, 3.5f}, 0.4f, 1.0f, 1.0f, Color::Green());
    PaintingManager::Instance()->Flush();
    for (int i = 0; i < 2; ++i) {
        if (GetParam()) {
            for (const ColorRGBA8& t : Texels(*box.GetExtend(i)))
                ASSERT_EQ(t, ColorRGBA8{});
        } else {
            EXPECT_EQ(box.GetExtend(i), nullptr);  // not even made
        }
    }
}

TEST_P(PaintingModes, DisablingReleasesTheTexturesAndEnablingPreparesTheIslandsAgain) {
    MakeManager(GetParam());
    Paintable& box = MakeProp("Box", MakeTwoMaterialBox(1.0f), {0, 0, 3});
    Step();
    const Vector3 hit(0, 0, 3.5f);
    const std::size_t centre = static_cast<std::size_t>(768 * Paintable::TEXTURE_SIZE + 256);
    PaintingManager::Instance()->Paint(box, 2, hit, 0.2f, 1.0f, 1.0f, Color::White());
    PaintingManager::Instance()->Flush();
    ASSERT_EQ(Texels(*box.GetExtend(0))[centre], (ColorRGBA8{255, 255, 255, 255}));

    box.GetGameObject().SetActive(false);
    for (int i = 0; i < 2; ++i)
        for (auto texture : {box.GetMask(i), box.GetUVIslands(i), box.GetExtend(i), box.GetSupport(i)})
            if (texture) {
                EXPECT_FALSE(texture->IsCreated());
            }
    box.GetGameObject().SetActive(true);
    // The old paint is gone...
    auto shown = std::dynamic_pointer_cast<RenderTexture>(box.ShownTexture(0));
    if (shown) {
        EXPECT_EQ(Texels(*shown)[centre], ColorRGBA8{});
    }
    // ...and a new hit paints again, extended past the face's edge, which needs the islands.
    PaintingManager::Instance()->Paint(box, 2, {0.5f, 0.5f, 3.5f}, 0.2f, 1.0f, 1.0f, Color::White());
    PaintingManager::Instance()->Flush();
    ASSERT_TRUE(box.IslandsReady(0));
    const std::vector<ColorRGBA8> extend = Texels(*box.GetExtend(0));
    // That corner of the +Z face is at uv (0.03, 0.97): texel (30, 993) lies just outside its island.
    auto at = [&](int x, int y) { return extend[static_cast<std::size_t>(y * Paintable::TEXTURE_SIZE + x)]; };
    const int edgeX = static_cast<int>(std::floor(0.03f * Paintable::TEXTURE_SIZE));
    const int edgeY = static_cast<int>(std::floor(0.97f * Paintable::TEXTURE_SIZE));
    EXPECT_EQ(at(edgeX + 3, edgeY - 3), (ColorRGBA8{255, 255, 255, 255}));
    EXPECT_EQ(at(edgeX, edgeY), (ColorRGBA8{255, 255, 255, 255}));
    EXPECT_EQ(at(edgeX - 1, edgeY + 1), ColorRGBA8{});  // beyond the reach of one texel
}

TEST_P(PaintingModes, StrokesWithANonFiniteNumberAreRefusedAndLaterStrokesStillPaint) {
    MakeManager(GetParam());
    Paintable& box = MakeProp("Box", MakeTwoMaterialBox(1.0f), {0, 0, 3});
    Step();
    int raised = 0;
    PaintingManager::Instance()->OnPaint.Subscribe([&](Paintable&, Vector3, float, Color) { ++raised; });
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const Vector3 hit(0, 0, 3.5f);
    struct Call {
        Vector3 pos;
        float radius, hardness, strength;
        Color color;
    };
    const Call calls[] = {
        {{nan, 0, 3.5f}, 0.2f, 1, 1, Color::White()},
        {{0, inf, 3.5f}, 0.2f, 1, 1, Color::White()},
        {{0, 0, -inf}, 0.2f, 1, 1, Color::White()},
        {hit, nan, 1, 1, Color::White()},
        {hit, inf, 1, 1, Color::White()},
        {hit, 0.2f, nan, 1, Color::White()},
        {hit, 0.2f, 1, -inf, Color::White()},
        {hit, 0.2f, 1, 1, Color(nan, 1, 1, 1)},
        {hit, 0.2f, 1, 1, Color(1, 1, 1, inf)},
    };
    for (const Call& c : calls) {
        log.Clear();
        PaintingManager::Instance()->Paint(box, 2, c.pos, c.radius, c.hardness, c.strength, c.color);
        EXPECT_EQ(log.Count(LogLevel::Error, "«Box»"), 1);
    }
    PaintingManager::Instance()->Flush();
    EXPECT_EQ(raised, 0);
    for (int i = 0; i < 2; ++i) {
        if (auto mask = box.GetMask(i)) {
            for (const ColorRGBA8& t : Texels(*mask))
                ASSERT_EQ(t, ColorRGBA8{}) << "material " << i;
        }
    }
    PaintingManager::Instance()->Paint(box, 2, hit, 0.2f, 1.0f, 1.0f, Color::White());
    PaintingManager::Instance()->Flush();
    EXPECT_EQ(raised, 1);
    const std::size_t centre = static_cast<std::size_t>(768 * Paintable::TEXTURE_SIZE + 256);
    EXPECT_EQ(Texels(*box.GetExtend(0))[centre], (ColorRGBA8{255, 255, 255, 255}));
}

INSTANTIATE_TEST_SUITE_P(Paint, PaintingModes, ::testing::Values(true, false),
                         [](const auto& caseInfo) { return caseInfo.param ? "Literal" : "Default"; });

TEST_F(PaintTest, ThePainterRecordsIntoOneNamedCommandListThatIsEmptyBetweenCalls) {
    PaintingManager& manager = MakeManager(false);
    EXPECT_EQ(manager.Command().Name(), "CommmandBuffer - Painter");
    Paintable& box = MakeProp("Box", MakeTwoMaterialBox(1.0f), {0, 0, 3});
    Step();
    manager.Paint(box, 2, {0, 0, 3.5f}, 0.2f, 1.0f, 1.0f);
    manager.Flush();
    EXPECT_EQ(manager.Command().CommandCount(), 0);
}

TEST_F(PaintTest, TheDefaultPassesKeepAFramesStrokesUntilTheSlotBeforeRendering) {
    PaintingManager& manager = MakeManager(false);
    Paintable& box = MakeProp("Box", MakeTwoMaterialBox(1.0f), {0, 0, 3});
    Step();
    manager.Paint(box, 2, {0, 0, 3.5f}, 0.2f, 1.0f, 0.5f, Color::Green());
    manager.Paint(box, 2, {0, 0, 3.5f}, 0.2f, 1.0f, 0.5f, Color::Green());
    EXPECT_EQ(manager.PendingStrokes(), 2);
    EXPECT_EQ(box.GetMask(0), nullptr);
    Step();
    EXPECT_EQ(manager.PendingStrokes(), 0);
    ASSERT_NE(box.GetExtend(0), nullptr);
    // Both strokes, one after the other: half, then half of the rest.
    const ColorRGBA8 centre =
        Texels(*box.GetExtend(0))[static_cast<std::size_t>(768 * Paintable::TEXTURE_SIZE + 256)];
    EXPECT_NEAR(centre.g, 191, 1);
    EXPECT_NEAR(centre.a, 191, 1);
}

TEST_F(PaintTest, TheDefaultPassesMakeTexturesOnlyForMaterialsThatAreHit) {
    MakeManager(false);
    Paintable& box = MakeProp("Box", MakeTwoMaterialBox(1.0f), {0, 0, 3});
    Paintable& other = MakeProp("Other", MakeTwoMaterialBox(1.0f), {5, 0, 3});
    Step();
    const auto before = device->Stats().textureBytes;
    // The +Z face centre only touches material 0.
    PaintingManager::Instance()->Paint(box, 2, {0, 0, 3.5f}, 0.2f, 1.0f, 1.0f);
    PaintingManager::Instance()->Flush();
    EXPECT_NE(box.GetMask(0), nullptr);
    EXPECT_EQ(box.GetMask(1), nullptr);
    EXPECT_EQ(other.GetMask(0), nullptr);
    // Four textures of 4 MiB (and nothing else of note); three where the layers read their own target, the
    // support waiting for a pass that reads it.
    const auto& shader = PaintingManager::Instance()->_texturePaint;
    const bool fetch = shader->PassOffered(shader->FindPass("PaintLayerFetch"));
    EXPECT_EQ(box.GetSupport(0) == nullptr, fetch);
    const std::int64_t material = (fetch ? 3 : 4) * 4 * Paintable::TEXTURE_SIZE * Paintable::TEXTURE_SIZE;
    EXPECT_GE(device->Stats().textureBytes - before, material);
    EXPECT_LT(device->Stats().textureBytes - before, material + 1024);
    EXPECT_EQ(box.ShownTexture(0), box.GetExtend(0));
    // A miss makes nothing either.
    PaintingManager::Instance()->Paint(other, 2, {50, 0, 3}, 0.2f, 1.0f, 1.0f);
    PaintingManager::Instance()->Flush();
    EXPECT_EQ(other.GetMask(0), nullptr);
}

TEST_F(PaintTest, AFrameMakesOneMaterialsFirstHitAndTheNextWaitsAFrameInItsOrder) {
    MakeManager(false);
    Paintable& first = MakeProp("First", MakeTwoMaterialBox(1.0f), {0, 0, 3});
    Paintable& second = MakeProp("Second", MakeTwoMaterialBox(1.0f), {5, 0, 3});
    Paintable& third = MakeProp("Third", MakeTwoMaterialBox(1.0f), {10, 0, 3});
    Step();
    PaintingManager& manager = *PaintingManager::Instance();
    const std::size_t centre = static_cast<std::size_t>(768 * Paintable::TEXTURE_SIZE + 256);
    // Material 0 of each (the +Z face): the first is new and made; the second waits, a red and a green
    // stroke in their order.
    manager.Paint(first, 2, {0, 0, 3.5f}, 0.2f, 1.0f, 1.0f, Color::White());
    manager.Paint(second, 2, {5, 0, 3.5f}, 0.2f, 1.0f, 1.0f, Color::Red());
    manager.Paint(second, 2, {5, 0, 3.5f}, 0.2f, 1.0f, 1.0f, Color::Green());
    Step();
    ASSERT_NE(first.GetMask(0), nullptr);
    EXPECT_EQ(Texels(*first.GetExtend(0))[centre], (ColorRGBA8{255, 255, 255, 255}));
    EXPECT_EQ(second.GetMask(0), nullptr);
    EXPECT_EQ(manager.PendingStrokes(), 2);
    // A stroke made meanwhile on the ready one is not held back behind them, and a new one waits its turn.
    manager.Paint(third, 2, {10, 0, 3.5f}, 0.2f, 1.0f, 1.0f, Color::Red());
    manager.Paint(first, 2, {0, 0, 3.5f}, 0.2f, 1.0f, 1.0f, Color::Blue());
    Step();
    ASSERT_NE(second.GetMask(0), nullptr);
    EXPECT_EQ(Texels(*second.GetExtend(0))[centre], (ColorRGBA8{0, 255, 0, 255}));
    EXPECT_EQ(Texels(*first.GetExtend(0))[centre], (ColorRGBA8{0, 0, 255, 255}));
    EXPECT_EQ(third.GetMask(0), nullptr);
    EXPECT_EQ(manager.PendingStrokes(), 1);
    Step();
    ASSERT_NE(third.GetMask(0), nullptr);
    EXPECT_EQ(Texels(*third.GetExtend(0))[centre], (ColorRGBA8{255, 0, 0, 255}));
    EXPECT_EQ(manager.PendingStrokes(), 0);
    // The material never hit is still not made: the strokes reach only the +Z face.
    EXPECT_EQ(second.GetMask(1), nullptr);
}

TEST_F(PaintTest, PaintingBeforeStartUpOrWithoutAManagerReportsOnceAndPaintsNothing) {
    Paintable& early = MakeProp("Early", MakeTwoMaterialBox(1.0f), {0, 0, 3});
    PaintingManager::PaintOnInstance(early, {0, 0, 3.5f}, 0.2f, 1, 1, Color::Red());
    PaintingManager::PaintOnInstance(early, {0, 0, 3.5f}, 0.2f, 1, 1, Color::Red());
    EXPECT_EQ(log.Count(LogLevel::Error, "На сцене нет PaintingManager: объект «Early» не будет окрашен."),
              1);

    PaintingManager& manager = MakeManager(false);
    Paintable& fresh = MakeProp("Fresh", MakeTwoMaterialBox(1.0f), {0, 0, 3});
    manager.Paint(fresh, 2, {0, 0, 3.5f}, 0.2f, 1, 1);
    manager.Paint(fresh, 2, {0, 0, 3.5f}, 0.2f, 1, 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "Paintable «Fresh» ещё не подготовлен: окраска пропущена."), 1);
    EXPECT_EQ(fresh.GetMask(0), nullptr);
}

}  // namespace
}  // namespace daub::testing
