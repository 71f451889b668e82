#include <gtest/gtest.h>

#include "content/LevelDressing.h"
#include "platform/core/Objects.h"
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

}  // namespace
}  // namespace daub
