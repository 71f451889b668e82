// Camera projections between world, screen and viewport, and which camera is the main one.
#include "platform/core/GameObject.h"
#include "platform/input/Screen.h"
#include "platform/math/Math.h"
#include "platform/render/Camera.h"
#include "testing/EngineTest.h"

namespace daub::testing {
namespace {

// Cameras without a target texture measure in screen pixels, so SetUp fixes a portrait screen of
// 540 by 960, an aspect of 0.5625, on which the expected numbers rest.
class CameraTest : public EngineTest {
protected:
    void SetUp() override { Screen::SetSize(540, 960); }
    // The default tag makes the camera a candidate for Camera::Main(); pass another tag to get one
    // that is not.
    Camera& Make(const Vector3& position, const Vector3& euler, const std::string& tag = "MainCamera") {
        GameObject& o = Create("Camera");
        o.SetTag(tag);
        o.GetTransform().SetPosition(position);
        o.GetTransform().SetEulerAngles(euler);
        return o.AddComponent<Camera>();
    }
};

TEST_F(CameraTest, WorldToScreenPointGivesPixelsFromTheBottomLeftAndTheDistanceInFront) {
    Camera& c = Make({0, 0, 0}, {0, 0, 0});
    // Half of the 60 degrees lies above the axis, so the view reaches tan(30°) * 10 = 5.77 up and
    // 5.77 * 0.5625 = 3.25 sideways at this distance.
    const float halfHeight = std::tan(30.0f * Mathf::Deg2Rad) * 10.0f;  // 60 degrees vertical at distance 10
    const float halfWidth = halfHeight * 540.0f / 960.0f;
    struct Case {
        Vector3 world, screen;
    };
    // The centre, the top right corner, the bottom left corner and a point halfway to the right
    // edge: 270 + 270 / 2 = 405.
    const Case cases[] = {{{0, 0, 10}, {270, 480, 10}},
                          {{halfWidth, halfHeight, 10}, {540, 960, 10}},
                          {{-halfWidth, -halfHeight, 10}, {0, 0, 10}},
                          {{halfWidth / 2, 0, 10}, {405, 480, 10}}};
    for (const Case& k : cases) {
        const Vector3 s = c.WorldToScreenPoint(k.world);
        // This tolerance is in pixels, the one for the way back in world units.
        EXPECT_LT(glm::distance(s, k.screen), 1e-2f) << s.x << " " << s.y << " " << s.z;
        EXPECT_LT(glm::distance(c.ScreenToWorldPoint(s), k.world), 1e-3f);
    }
    EXPECT_LT(c.WorldToScreenPoint({0, 0, -5}).z, 0.0f);  // behind
}

TEST_F(CameraTest, RaysAndViewportPointsFollowTheCamerasPlacement) {
    Camera& c = Make({1, 2, 3}, {30, 90, 0});  // looking along +X, tilted down
    const Vector3 forward = c.GetTransform().Forward();
    const Ray centre = c.ScreenPointToRay(Vector2(270, 480));
    EXPECT_LT(glm::distance(centre.direction, forward), 1e-4f);
    // The ray starts on the near plane and not at the camera, so its origin lies the near distance
    // along the forward axis.
    EXPECT_NEAR(glm::dot(centre.origin - Vector3(1, 2, 3), forward), c.NearClipPlane(), 1e-4f);
    const Vector3 p = c.ViewportToWorldPoint({0.5f, 0.5f, 4});
    EXPECT_LT(glm::distance(p, Vector3(1, 2, 3) + forward * 4.0f), 1e-3f);
    // The top left corner of the viewport, four units in front. Going to world space and back must
    // return the same three numbers.
    const Vector3 corner = c.ViewportToWorldPoint({0, 1, 4});
    EXPECT_LT(glm::distance(c.WorldToViewportPoint(corner), Vector3(0, 1, 4)), 1e-4f);
    // The ray through a screen point passes through the world point that projects there.
    const Vector3 world(6, 0, 4);
    const Ray ray = c.ScreenPointToRay(c.WorldToScreenPoint(world));
    const Vector3 toWorld = world - ray.origin;
    // Taking away the part of toWorld that runs along the ray leaves the perpendicular part, whose
    // length is the point's distance from the line. This holds only for a direction of length 1.
    EXPECT_LT(glm::length(toWorld - ray.direction * glm::dot(toWorld, ray.direction)), 1e-3f);
}

TEST_F(CameraTest, OrthographicAndTargetTextureCamerasUseTheirOwnSize) {
    Camera& c = Make({0, 0, -10}, {0, 0, 0});
    c.SetOrthographic(true);
    // The size is half the height of the view. With the 100 by 50 target the half width is 2 * 2 =
    // 4, so (4, 2, 0) lands on the top right corner, 10 in front of the camera.
    c.SetOrthographicSize(2);
    c.SetTargetTexture(std::make_shared<RenderTexture>(100, 50));
    EXPECT_EQ(c.PixelWidth(), 100);
    EXPECT_EQ(c.PixelHeight(), 50);
    EXPECT_LT(glm::distance(c.WorldToScreenPoint({4, 2, 0}), Vector3(100, 50, 10)), 1e-3f);
    const Ray r = c.ScreenPointToRay(Vector2(0, 0));
    // Orthographic rays all run along the forward axis; what changes with the pixel is the origin,
    // here the lower left corner at (-4, -2).
    EXPECT_LT(glm::distance(r.direction, Vector3(0, 0, 1)), 1e-5f);
    EXPECT_LT(glm::distance(Vector2(r.origin), Vector2(-4, -2)), 1e-4f);
}

TEST_F(CameraTest, MainIsTheEnabledCameraOnAnActiveObjectTaggedMainCamera) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera& other = Make({0, 0, 0}, {0, 0, 0}, "Untagged");
    (void)other;
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera& main = Make({0, 0, 0}, {0, 0, 0});
    EXPECT_EQ(Camera::Main(), &main);
    main.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    main.SetEnabled(true);
    main.GetGameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    // The object is active again before it is destroyed, so the null result at the end can't come
    // from the inactive state.
    main.GetGameObject().SetActive(true);
    Destroy(main.GetGameObject());
    Step();
    EXPECT_EQ(Camera::Main(), nullptr);
}

}  // namespace
}  // namespace daub::testing
