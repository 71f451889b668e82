// Renderers: property blocks, own material instances, copies, blending order and visibility.
#include "RenderFixture.h"
#include "platform/core/GameObject.h"

namespace daub::testing {
namespace {

class RendererTest : public RenderTest {};

// Two renderers share one red material and only the left one gets a block. The right one and the
// material itself must stay red, which shows that the override is not written into the shared
// asset.
TEST_F(RendererTest, APropertyBlockOverridesTheSharedMaterialForItsRendererOnly) {
    Camera& camera = MakeCamera({0, 0, -4});
    auto red = UnlitMaterial(Color::Red());
    MeshRenderer& left = MakeRenderer("Left", MakeQuad(1), red, {-1, 0, 0});
    MakeRenderer("Right", MakeQuad(1), red, {1, 0, 0});
    MaterialPropertyBlock block;
    block.SetColor("_Color", Color::Blue());
    left.SetPropertyBlock(block);
    Step();
    EXPECT_TRUE(Near(ScreenPixelAt(camera, {-1, 0, 0}), Color::Blue()));
    EXPECT_TRUE(Near(ScreenPixelAt(camera, {1, 0, 0}), Color::Red()));
    EXPECT_EQ(red->GetColor("_Color"), Color::Red());

    MaterialPropertyBlock read;
    // Copies the renderer's overrides into the caller's block, so the blue set above must come
    // back.
    left.GetPropertyBlock(read);
    EXPECT_EQ(read.GetColor(Shader::PropertyToID("_Color")), Color::Blue());
    // Null removes the overrides, and the shared material's red shows again from the next frame.
    left.SetPropertyBlock(nullptr);
    Step();
    EXPECT_TRUE(Near(ScreenPixelAt(camera, {-1, 0, 0}), Color::Red()));
}

// Follows one material through three owners: the shared asset stays red, the first renderer's
// instance turns green and the copy's instance turns blue.
TEST_F(RendererTest, GetMaterialMakesTheRenderersOwnInstanceOnceAndCopiesMakeTheirOwn) {
    Camera& camera = MakeCamera({0, 0, -4});
    auto shared = UnlitMaterial(Color::Red());
    MeshRenderer& a = MakeRenderer("A", MakeQuad(1), shared, {-1, 0, 0});
    Material& own = a.GetMaterial(0);
    // Asking again must return the same instance, or changes made through an earlier reference
    // would be lost.
    EXPECT_EQ(&own, &a.GetMaterial(0));
    EXPECT_NE(&own, shared.get());
    own.SetColor("_Color", Color::Green());

    MeshRenderer& b = Instantiate(a);
    // The copy starts where its source stands and would cover it, so it is moved before the frame
    // is drawn.
    b.GetTransform().SetPosition({1, 0, 0});
    EXPECT_EQ(b.SharedMaterial().get(), &own);  // shared until asked for its own
    // This first request gives the copy an instance of its own, so turning it blue leaves the
    // source green.
    b.GetMaterial(0).SetColor("_Color", Color::Blue());
    Step();
    EXPECT_TRUE(Near(ScreenPixelAt(camera, {-1, 0, 0}), Color::Green()));
    EXPECT_TRUE(Near(ScreenPixelAt(camera, {1, 0, 0}), Color::Blue()));
    EXPECT_EQ(shared->GetColor("_Color"), Color::Red());

    // The index is past the only slot. The call must log the index and the number of materials, so
    // the returned reference is of no interest here.
    a.GetMaterial(3);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Renderer 'A': GetMaterial(3) but it has 1 material(s)"));
}

TEST_F(RendererTest, TransparentSurfacesBlendBackToFrontOverOpaqueOnesAndBehindOpaqueOnesStayHidden) {
    Camera& camera = MakeCamera({0, 0, -5});
    MakeRenderer("Wall", MakeQuad(4), UnlitMaterial(Color::Blue()), {0, 0, 2});
    // Made nearest first: drawing must still go far to near.
    MakeRenderer("Near", MakeQuad(1), UnlitMaterial(Color(1, 0, 0, 0.5f), true), {0, 0, 0});
    // Wider than the near square, so there is a strip where only this one covers the wall.
    MakeRenderer("Far", MakeQuad(2), UnlitMaterial(Color(0, 1, 0, 0.5f), true), {0, 0, 1});
    // Behind the wall and off to the side: the line of sight to it crosses the wall at x = 1.31
    // but misses the far square, which ends at 1.
    MakeRenderer("Hidden", MakeQuad(1), UnlitMaterial(Color(1, 1, 1, 0.5f), true), {1.5f, 0, 3});
    // At the centre, blue (0, 0, 1) becomes (0, 0.5, 0.5) under half green and (0.5, 0.25, 0.25)
    // under half red. Drawing near before far would give (0.25, 0.5, 0.25) instead.
    Step();
    // blue, then green at half, then red at half
    EXPECT_TRUE(Near(ScreenPixelAt(camera, {0, 0, 0}), {0.5f, 0.25f, 0.25f, 1.0f}, 0.02f))
        << ToString(ScreenPixelAt(camera, {0, 0, 0}));
    // The line of sight to this point passes the near square's plane at x = 0.67, outside its edge
    // at 0.5, so only green lies over the wall.
    EXPECT_TRUE(Near(ScreenPixelAt(camera, {0.8f, 0, 1}), {0.0f, 0.5f, 0.5f, 1.0f}, 0.02f));
    EXPECT_TRUE(Near(ScreenPixelAt(camera, {1.5f, 0, 3}), Color::Blue()));
}

// Each object but two fails for one reason: behind the camera, off to the side, on a masked layer
// or past the far plane. Visibility is the result of the last rendered frame, so moving an object
// changes nothing until the next Step.
TEST_F(RendererTest, OnlyRenderersACameraSawInTheLastFrameAreVisible) {
    Camera& camera = MakeCamera({0, 0, -4});
    MeshRenderer& inView = MakeRenderer("InView", MakeCube(1), UnlitMaterial(Color::Red()));
    MeshRenderer& behind = MakeRenderer("Behind", MakeCube(1), UnlitMaterial(Color::Red()), {0, 0, -8});
    MeshRenderer& aside = MakeRenderer("Aside", MakeCube(1), UnlitMaterial(Color::Red()), {30, 0, 0});
    MeshRenderer& masked = MakeRenderer("Masked", MakeCube(1), UnlitMaterial(Color::Red()), {0, 1, 0});
    // Straight ahead but past the far plane (a unit cube 2.5 beyond it).
    camera.SetFarClipPlane(50.0f);
    // The camera stands at z = -4, so the far plane is at z = 46 and this cube's nearest face is
    // at 48.
    MeshRenderer& beyond = MakeRenderer("Beyond", MakeCube(1), UnlitMaterial(Color::Red()), {0, 0, 48.5f});
    // Spans z from 45 to 46 and just touches the far plane, which must still count as visible.
    MeshRenderer& justInside = MakeRenderer("JustInside", MakeCube(1), UnlitMaterial(Color::Red()), {0, 0, 45.5f});
    masked.GetGameObject().SetLayer(5);
    // Clears bit 5 alone, so objects on the other layers are still drawn.
    camera.SetCullingMask(~(1u << 5));
    EXPECT_FALSE(inView.IsVisible());  // nothing rendered yet
    Step();
    EXPECT_TRUE(inView.IsVisible());
    EXPECT_FALSE(behind.IsVisible());
    EXPECT_FALSE(aside.IsVisible());
    EXPECT_FALSE(masked.IsVisible());
    EXPECT_FALSE(beyond.IsVisible());
    EXPECT_TRUE(justInside.IsVisible());

    inView.GetTransform().SetPosition({0, 0, -8});
    aside.GetTransform().SetPosition({0.5f, 0, 2});
    EXPECT_TRUE(inView.IsVisible());  // until the next frame is rendered
    Step();
    EXPECT_FALSE(inView.IsVisible());
    EXPECT_TRUE(aside.IsVisible());
    // Unlike a move, disabling a renderer takes effect at once, with no frame in between.
    aside.SetEnabled(false);
    EXPECT_FALSE(aside.IsVisible());

    // With the only camera off, the next frame has nothing to see the object, although it is
    // enabled and in front.
    camera.SetEnabled(false);
    aside.SetEnabled(true);
    Step();
    EXPECT_FALSE(aside.IsVisible());
}

TEST_F(RendererTest, ExtraMaterialsDrawTheLastSubMeshAndMissingOnesLeaveSubMeshesOut) {
    Camera& camera = MakeCamera({0, 0, -4});
    auto mesh = MakeQuad(1);
    // A copy, so the original keeps its four vertices as the source for the moved square.
    auto two = std::make_shared<Mesh>(*mesh);
    // Second sub-mesh: the same square moved right.
    std::vector<Vector3> v = two->Vertices();
    for (const Vector3& p : mesh->Vertices())
        v.push_back(p + Vector3(1.5f, 0, 0));
    std::vector<Vector2> uv = two->UVs(0);
    uv.insert(uv.end(), uv.begin(), uv.end());
    two->SetVertices(v);
    two->SetUVs(0, uv);
    // The appended corners have indices 4 to 7, joined in the same order as the first square so
    // that they face the same way.
    two->SetTriangles({4, 5, 6, 4, 6, 7}, 1);
    // One material for two sub-meshes: the second has none and is left out, so its place shows the
    // black background.
    MeshRenderer& r = MakeRenderer("Two", two, UnlitMaterial(Color::Red()));
    Step();
    EXPECT_TRUE(Near(ScreenPixelAt(camera, {0, 0, 0}), Color::Red()));
    EXPECT_TRUE(Near(ScreenPixelAt(camera, {1.5f, 0, 0}), Color::Black()));
    // The third material has no sub-mesh of its own and draws the last one again, on top of its
    // green.
    r.SetSharedMaterials({UnlitMaterial(Color::Red()), UnlitMaterial(Color::Green()),
                          UnlitMaterial(Color(0, 0, 1, 0.5f), true)});
    Step();
    EXPECT_TRUE(Near(ScreenPixelAt(camera, {0, 0, 0}), Color::Red()));
    // Half blue over green (0, 1, 0) gives (0, 0.5, 0.5). The first square stays red because the
    // extra pass does not touch it.
    EXPECT_TRUE(Near(ScreenPixelAt(camera, {1.5f, 0, 0}), {0, 0.5f, 0.5f, 1}, 0.02f));
}

}  // namespace
}  // namespace daub::testing
