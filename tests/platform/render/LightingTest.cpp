// A lit cube appears where the camera's projection says, with the light's side bright.
#include "RenderFixture.h"
#include "platform/core/GameObject.h"
#include "platform/render/Light.h"

namespace daub::testing {
namespace {

class LightingTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        GameObject& sun = Create("Sun");
        sun.GetTransform().LookAt({0, 0, 1});  // shines along +Z
        sun.AddComponent<Light>();
        RenderSettings::SetAmbientLight({0.2f, 0.2f, 0.2f, 1.0f});
    }
    std::shared_ptr<Material> LitMaterial(const Color& albedo) {
        auto m = Material::Create("Daub/Lit");
        m->SetColor("_Color", albedo);
        m->SetColor("_ShadowColor", Color::White());
        return m;
    }
};

struct Placement {
    Vector3 cube;
    Vector3 camera;
};

TEST_F(LightingTest, LitCubeAppearsWhereWorldToScreenPointsWithItsLitAndShadedSides) {
    const Color albedo(0.5f, 0.4f, 0.3f, 1.0f);
    const Color lit = albedo, shaded = albedo * 0.2f;
    const Placement placements[] = {
        {{0, 0, 0}, {0, 2, -4}}, {{1, -1, 2}, {0, 1.5f, -3}}, {{-1, 0.5f, 1}, {-0.5f, 2, -4}}};
    Camera& camera = MakeCamera();
    MeshRenderer& cube = MakeRenderer("Cube", MakeCube(1.0f), LitMaterial(albedo));
    for (const Placement& p : placements) {
        SCOPED_TRACE(ToString(Color(p.cube.x, p.cube.y, p.cube.z, 0)));
        cube.GetTransform().SetPosition(p.cube);
        camera.GetTransform().SetPosition(p.camera);
        camera.GetTransform().LookAt(p.cube);
        Step();
        const Color front = ScreenPixelAt(camera, p.cube + Vector3(0, 0, -0.5f));
        const Color top = ScreenPixelAt(camera, p.cube + Vector3(0, 0.5f, 0));
        const Color beside = ScreenPixelAt(camera, p.cube + Vector3(1.5f, 0, 0));
        EXPECT_TRUE(Near(front, {lit.r, lit.g, lit.b, 1}, 0.02f)) << ToString(front);
        EXPECT_TRUE(Near(top, {shaded.r, shaded.g, shaded.b, 1}, 0.02f)) << ToString(top);
        EXPECT_TRUE(Near(beside, Color::Black())) << ToString(beside);
    }
}

// Two faces of a box turned 30 degrees to the light are both lit, and the one that faces the light less
// is darker: props do not read as one flat colour.
TEST_F(LightingTest, LitFacesDimAsTheyTurnFromTheLight) {
    const Color albedo(0.6f, 0.5f, 0.4f, 1.0f);
    Camera& camera = MakeCamera({0.3f, 0.6f, -4});
    camera.GetTransform().LookAt({0, 0, 0});
    MeshRenderer& cube = MakeRenderer("Cube", MakeCube(1.0f), LitMaterial(albedo));
    cube.GetTransform().SetEulerAngles({0, 30, 0});
    Step();
    // The light shines along +Z: the face that was -Z now meets it at 30 degrees, one of the side faces
    // (the one turned towards -Z, and the camera) at 60.
    const Quaternion turn = cube.GetTransform().Rotation();
    const Vector3 towards = turn * Vector3(0, 0, -0.5f);
    Vector3 aside = turn * Vector3(-0.5f, 0, 0);
    if (aside.z > 0.0f)
        aside = -aside;
    // Half way between the face's centre and its edge, so that no pixel of another face is read.
    const Color near = ScreenPixelAt(camera, towards + aside * 0.5f);
    const Color far = ScreenPixelAt(camera, aside + towards * 0.5f);
    const Color shadow = albedo * 0.2f;
    EXPECT_GT(far.r, shadow.r + 0.2f) << ToString(far) << " is lit";
    EXPECT_GT(near.r, far.r * 1.1f) << ToString(near) << " against " << ToString(far);
    EXPECT_LT(near.r, albedo.r - 0.01f) << ToString(near) << " is below the full light";
}

TEST_F(LightingTest, WithoutALightOnlyTheAmbientColourLights) {
    Named("Sun")->SetActive(false);
    Camera& camera = MakeCamera({0, 0, -3});
    MakeRenderer("Cube", MakeCube(1.0f), LitMaterial(Color::White()));
    Step();
    EXPECT_TRUE(Near(ScreenPixelAt(camera, {0, 0, -0.5f}), {0.2f, 0.2f, 0.2f, 1.0f}, 0.02f));
}

TEST_F(LightingTest, FacesTurnedAwayAreCulledAndTheNearerCubeHidesTheFartherOne) {
    Camera& camera = MakeCamera({0, 0, -5});
    auto red = UnlitMaterial(Color::Red()), green = UnlitMaterial(Color::Green());
    MakeRenderer("Far", MakeCube(2.0f), red, {0, 0, 2});
    MakeRenderer("Near", MakeCube(1.0f), green, {0, 0, 0});
    Step();
    EXPECT_TRUE(Near(ScreenPixelAt(camera, {0, 0, 0}), Color::Green()));
    EXPECT_TRUE(Near(ScreenPixelAt(camera, {0.8f, 0, 1}), Color::Red()));

    // From inside a cube only back faces would be seen; they are culled.
    camera.GetTransform().SetPosition({0, 0, 2});
    Step();
    EXPECT_TRUE(Near(ScreenPixel(kWidth / 2, kHeight / 2), Color::Black()))
        << ToString(ScreenPixel(kWidth / 2, kHeight / 2));
}

}  // namespace
}  // namespace daub::testing
