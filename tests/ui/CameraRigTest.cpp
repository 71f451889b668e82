/*
 * Loads a one-scene build list holding a target and a rig, then compares the camera with positions
 * worked out by hand. The first step checks where the rig starts; the second moves the target and
 * checks how much of the gap one frame closes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Transform.h"
#include "platform/math/Math.h"
#include "platform/render/Camera.h"
#include "testing/EngineTest.h"
#include "ui/CameraRig.h"

namespace daub {
namespace {

class CameraRigTest : public testing::EngineTest {
protected:
    // A failed ASSERT in here returns from Load but not from the test that called it.
    void Load(std::function<void(Scene&)> build) {
        engine.Scenes().SetBuildList({{"level", [build](Scene& scene, std::string&) {
                                           build(scene);
                                           return true;
                                       }}});
        ASSERT_TRUE(engine.Scenes().LoadNow(0));
    }
};

TEST_F(CameraRigTest, TheRigStartsBehindItsTargetAndClosesTheLagAtItsSharpness) {
    Transform* target = nullptr;
    CameraRig* rig = nullptr;
    Load([&](Scene& scene) {
        target = &scene.CreateGameObject("player").GetTransform();
        target->SetPosition({2, 0, 3});
        target->SetRotation(Quat::Euler(0, 90, 0));  // facing +X
        rig = &scene.CreateGameObject("rig").AddComponent<CameraRig>();
        rig->_target = target;
        rig->_offset = {0, 5, -7};
        rig->_lookOffset = {0, 1, 4};
        rig->_fieldOfView = 50;
    });
    Step();
    const Transform& camera = rig->GetTransform();
    // A yaw of 90 turns the offset (0, 5, -7) into (-7, 5, 0); added to (2, 0, 3) it gives (-5, 5,
    // 3).
    EXPECT_NEAR(glm::distance(camera.Position(), Vector3(-5, 5, 3)), 0.0f, 1e-4f);
    // The look offset turns into (4, 1, 0), so the rig looks at (6, 1, 3), which is (11, -4, 0)
    // from the camera.
    EXPECT_NEAR(glm::distance(camera.Forward(), glm::normalize(Vector3(11, -4, 0))), 0.0f, 1e-4f);
    ASSERT_NE(rig->GetComponent<Camera>(), nullptr);
    EXPECT_EQ(rig->GetComponent<Camera>()->FieldOfView(), 50.0f);

    target->SetPosition({2, 0, 13});
    Step();
    // One frame of 0.02 s at a sharpness of 5 closes 1 - e^-0.1 of the 10 m gap.
    const float closed = 10.0f * (1.0f - std::exp(-0.1f));
    EXPECT_NEAR(camera.Position().z, 3.0f + closed, 1e-3f);
    EXPECT_NEAR(camera.Position().x, -5.0f, 1e-4f);
}

}  // namespace
}  // namespace daub
