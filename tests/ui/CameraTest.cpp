/*
 * Checks two camera helpers by stepping a small scene: one passes a defeat on to an animator as a
 * trigger, the other turns an object towards the main camera. The second test moves the camera in
 * LateUpdate, so it also pins down the order within a frame.
 */
#include <gtest/gtest.h>

#include "game_flow/EventsManager.h"
#include "platform/core/GameObject.h"
#include "platform/math/Math.h"
#include "platform/render/Camera.h"
#include "ui/CameraController.h"
#include "ui/OverlayFixture.h"
#include "ui/RotateToCamera.h"

namespace daub::testing {
namespace {

// Moves its object in LateUpdate, as a camera rig follows after every update.
class LateMover : public Behaviour {
public:
    void LateUpdate() override { GetTransform().SetPosition(GetTransform().Position() + step); }
    Vector3 step{0.0f};
};

class CameraTest : public EngineTest {};

TEST_F(CameraTest, EveryDefeatSendsShakingToTheRig) {
    auto& hub = Create("Hub").AddComponent<EventsManager>();
    GameObject& rig = Create("Rig");
    GameObject& shake = Create("Shake", &rig.GetTransform());
    Animator& animator = AddTriggerAnimator(shake);
    rig.AddComponent<CameraController>()._animator = &animator;
    Step();
    EXPECT_EQ(SetTriggers(animator), "");
    hub.EnableDefeat();
    EXPECT_EQ(SetTriggers(animator), "Shaking");
    // Without clearing, the trigger left from the first defeat would make the second check pass by
    // itself.
    ClearTriggers(animator);
    hub.EnableDefeat();
    EXPECT_EQ(SetTriggers(animator), "Shaking");
}

TEST_F(CameraTest, ASignFacesTheCameraWhereTheCameraEndsTheFrame) {
    GameObject& cameraObject = Create("Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.AddComponent<Camera>();
    cameraObject.GetTransform().SetPosition(Vector3(4.0f, 3.0f, -6.0f));
    cameraObject.AddComponent<LateMover>().step = Vector3(0.5f, 0.0f, 0.25f);
    GameObject& sign = Create("Sign");
    sign.GetTransform().SetPosition(Vector3(-2.0f, 1.0f, 5.0f));
    sign.AddComponent<RotateToCamera>();
    for (int frame = 0; frame < 3; ++frame) {
        Step();
        const Vector3 toCamera =
            Vec3::Normalized(cameraObject.GetTransform().Position() - sign.GetTransform().Position());
        // The limit allows about 0.26 degrees. Facing where the camera stood before its first
        // LateUpdate move would be off by about 2.5 degrees, a dot product near 0.9990, and fail.
        EXPECT_GT(Vec3::Dot(sign.GetTransform().Forward(), toCamera), 0.99999f) << "frame " << frame;
        EXPECT_NEAR(sign.GetTransform().Right().y, 0.0f, 1e-5f);  // upright: world up is the hint
    }
}

}  // namespace
}  // namespace daub::testing
