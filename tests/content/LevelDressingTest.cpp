#include <gtest/gtest.h>

#include "content/LevelDressing.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/math/Math.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "testing/EngineTest.h"

namespace daub {
namespace {

class LevelDressingTest : public testing::EngineTest {
protected:
    void Load(std::function<void(Scene&)> build) {
        engine.Scenes().SetBuildList({{"level", [build](Scene& scene, std::string&) {
                                           build(scene);
                                           return true;
                                       }}});
        ASSERT_TRUE(engine.Scenes().LoadNow(0));
    }
};

TEST_F(LevelDressingTest, PropsOfTheSameLookShareTheirMeshAndMaterial) {
    ProceduralMesh *a = nullptr, *b = nullptr, *c = nullptr;
    Load([&](Scene& scene) {
        for (ProceduralMesh** p : {&a, &b, &c}) {
            *p = &scene.CreateGameObject("prop").AddComponent<ProceduralMesh>();
            (*p)->_shape = MeshShape::Cone;
            (*p)->_size = {1, 2, 1};
            (*p)->_color = {0.2f, 0.6f, 0.3f, 1.0f};
        }
    });
    // Only after loading: the third prop was already awake, so it keeps what it made.
    c->_color = Color::Red();
    const auto mesh = [](ProceduralMesh* p) { return p->GetComponent<MeshFilter>()->SharedMesh(); };
    const auto paint = [](ProceduralMesh* p) { return p->GetComponent<MeshRenderer>()->SharedMaterial(); };
    EXPECT_EQ(mesh(a), mesh(b));
    EXPECT_EQ(paint(a), paint(b));
    EXPECT_EQ(paint(a)->GetColor("_Color"), Color(0.2f, 0.6f, 0.3f, 1.0f));

    GameObject& copy = Instantiate(c->GetGameObject());
    // The copy wakes with the changed colour and reuses the renderer it was copied with.
    std::vector<MeshRenderer*> renderers;
    copy.GetComponents(renderers);
    ASSERT_EQ(renderers.size(), 1u);
    EXPECT_EQ(renderers[0]->SharedMaterial()->GetColor("_Color"), Color::Red());
    EXPECT_EQ(copy.GetComponent<MeshFilter>()->SharedMesh(), mesh(a));
}

// A figure's shadow over a bank, a river, the far bank with a raised block, a turned beam and a hill.
class BlobShadowTest : public LevelDressingTest {
protected:
    static ProceduralMesh& Prop(Scene& scene, const std::string& name, MeshShape shape, const Vector3& at,
                                const Vector3& size, SurfaceKind surface = SurfaceKind::Ground,
                                Transform* parent = nullptr) {
        GameObject& o = scene.CreateGameObject(name, parent);
        o.GetTransform().SetLocalPosition(at);
        auto& mesh = o.AddComponent<ProceduralMesh>();
        mesh._shape = shape;
        mesh._size = size;
        mesh._surface = surface;
        return mesh;
    }

    void SetUp() override {
        Load([&](Scene& scene) {
            Prop(scene, "Bank", MeshShape::Box, {0, -0.5f, 0}, {10, 1, 14});  // top 0, z -7..7
            Prop(scene, "River", MeshShape::Plane, {0, -0.35f, 8.5f}, {10, 0, 3}, SurfaceKind::Water);
            Prop(scene, "FarBank", MeshShape::Box, {0, -0.5f, 15}, {10, 1, 10});  // z 10..20
            Prop(scene, "Block", MeshShape::Box, {0, 0.5f, 15}, {2, 1, 2});       // top 1
            Prop(scene, "Cloud", MeshShape::Sphere, {0, 6, 15}, {4, 1, 4}, SurfaceKind::None);
            Prop(scene, "Beam", MeshShape::Box, {20, -0.5f, 0}, {1, 1, 6})  // turned: x 17..23
                .GetTransform()
                .SetRotation(Quat::Euler(0, 90, 0));
            Prop(scene, "Hill", MeshShape::Sphere, {-20, 0, 0}, {4, 2, 4});
            figure = &scene.CreateGameObject("Figure").GetTransform();
            // The figure's own parts are not ground, though one pokes out above the bank.
            Prop(scene, "Foot", MeshShape::Box, {0, 0, 0}, {0.4f, 0.2f, 0.4f}, SurfaceKind::Ground, figure);
            ProceduralMesh& disc = Prop(scene, "Shadow", MeshShape::Disc, {0, 0.06f, 0}, {0.9f, 0, 0.9f},
                                        SurfaceKind::None, figure);
            shadow = &disc.GetGameObject().AddComponent<BlobShadow>();
        });
    }

    Transform* figure = nullptr;
    BlobShadow* shadow = nullptr;
};

TEST_F(BlobShadowTest, LiesOnTheHighestGroundBelowTheFigureAndNeverOnWater) {
    struct Case {
        Vector3 feet;
        bool shown;
        float y, scale;  // where shown
    };
    for (const Case& c : std::vector<Case>{
             {{0, 0, 0}, true, 0.06f, 1.0f},       // standing on the bank
             {{0, 2, 3}, true, 0.06f, 0.76f},      // jumping over it: on the bank, smaller
             {{0, 2, 7.5f}, false, 0, 0},          // over the river
             {{0, 2, 12}, true, 0.06f, 0.76f},     // over the far bank
             {{0, 3, 15}, true, 1.06f, 0.76f},     // over the block, under the cloud
             {{0, 0.9f, 15}, true, 1.06f, 1.0f},   // landing a little into the block
             {{0, -0.25f, 3}, true, 0.06f, 1.0f},  // the bank level with the footing
             {{0, -0.26f, 3}, false, 0, 0},        // the bank above the footing: not under the feet
             {{3, 30, 3}, true, 0.06f, 0.4f},      // the reach, and the smallest size
             {{3, 30.01f, 3}, false, 0, 0},        // beyond the reach
             {{22, 1, 0}, true, 0.06f, 0.88f},     // on the turned beam
             {{-21, 3, 0}, true, 0.926f, 0.744f},  // on the hill's slope: sqrt(0.75) + 0.06
             {{40, 1, 0}, false, 0, 0},            // over nothing
         }) {
        figure->SetPosition(c.feet);
        Step();
        const std::string at = ::testing::PrintToString(std::vector<float>{c.feet.x, c.feet.y, c.feet.z});
        auto* renderer = shadow->GetComponent<MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(renderer->Enabled(), c.shown) << at;
        if (!c.shown)
            continue;
        const Vector3 p = shadow->GetTransform().Position();
        EXPECT_NEAR(p.x, c.feet.x, 1e-4f) << at;
        EXPECT_NEAR(p.z, c.feet.z, 1e-4f) << at;
        EXPECT_NEAR(p.y, c.y, 1e-3f) << at;
        EXPECT_NEAR(shadow->GetTransform().LocalScale().x, c.scale, 1e-3f) << at;
    }
    // A surface that goes away is no ground any more.
    Named("Block")->SetActive(false);
    figure->SetPosition({0, 3, 15});
    Step();
    EXPECT_NEAR(shadow->GetTransform().Position().y, 0.06f, 1e-3f);
}

}  // namespace
}  // namespace daub
