/*
 * Checks how the motion of a clip's root bone is split between the bone and the animator's object.
 * With root motion on, the bone's forward travel moves the object and the bone keeps only its bob;
 * with it off, the bone travels and the object stands still. The walk covers 4 units per second,
 * which at 0.02 s per step makes 0.08 units a frame, and the expected positions follow from that.
 */
#include <gtest/gtest.h>

#include "AnimationTestKit.h"
#include "platform/math/Math.h"

namespace daub::testing {
namespace {

// One second per pass: the hips walk 4 units forward (local +z) and bob up 0.2 halfway.
std::shared_ptr<const AnimationClip> WalkClip() {
    AnimationClip clip("Walk", 1.0f, true);
    // Names the bone whose travel may be handed to the object; the switch on the animator decides
    // whether it is.
    clip.rootMotionBone = "Hips";
    clip.AddTransformCurve("Hips", "localPosition", Interpolation::Linear)
        .Key(0.0f, Vector3(0.0f, 1.0f, 0.0f))
        .Key(0.5f, Vector3(0.0f, 1.2f, 2.0f))
        .Key(1.0f, Vector3(0.0f, 1.0f, 4.0f));
    return Share(std::move(clip));
}

// The expected pair is the object's world position and the bone's local one. Together they show
// that the travel lands in exactly one of the two.
struct RootCase {
    const char* label;
    bool applyRootMotion;
    int frames;
    Vector3 heroPosition;
    Vector3 hipsLocal;
};

class RootMotionTest : public AnimatorFixture, public ::testing::WithParamInterface<RootCase> {};

TEST_P(RootMotionTest, RootBoneMovesTheObjectOnlyWhenSwitchedOn) {
    const RootCase& c = GetParam();
    // Facing +x: the walk's local forward becomes world +x.
    hero->GetTransform().SetRotation(Quat::Euler(0, 90, 0));
    animator->SetController(Build({"Hero", {}, {StateOf("Walk", WalkClip())}, {}, ""}));
    animator->SetApplyRootMotion(c.applyRootMotion);
    Step(c.frames);
    const Vector3 p = hero->GetTransform().Position();
    const Vector3 h = hips->LocalPosition();
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(p[i], c.heroPosition[i], 1e-3f) << c.label << " hero axis " << i;
        EXPECT_NEAR(h[i], c.hipsLocal[i], 1e-3f) << c.label << " hips axis " << i;
    }
}

// 25 frames are half a pass: 2 units forward at the top of the bob. 75 frames are one and a half
// passes, 4 + 2 = 6 units. At the wrap the bone's curve jumps from 4 back to 0, and counting that
// jump as movement would pull the object back to 2.
INSTANTIATE_TEST_SUITE_P(
    Switch, RootMotionTest,
    ::testing::Values(RootCase{"off: the bone walks", false, 25, Vector3(0, 0, 0), Vector3(0, 1.2f, 2)},
                      RootCase{"on: the object walks, the bone bobs in place", true, 25, Vector3(2, 0, 0),
                               Vector3(0, 1.2f, 0)},
                      RootCase{"on, across a loop wrap", true, 75, Vector3(6, 0, 0), Vector3(0, 1.2f, 0)}));

// Uses the plain fixture, since the class above needs a parameter for each of its tests.
TEST_F(AnimatorFixture, RootMotionFollowsTheSwitchFromFrameToFrame) {
    animator->SetController(Build({"Hero", {}, {StateOf("Walk", WalkClip())}, {}, ""}));
    animator->SetApplyRootMotion(true);
    Step(10);
    const float moved = hero->GetTransform().Position().z;
    EXPECT_NEAR(moved, 0.8f, 1e-3f);
    // The travel of the last frame alone, not the sum so far.
    EXPECT_NEAR(animator->DeltaPosition().z, 0.08f, 1e-4f);

    animator->SetApplyRootMotion(false);
    Step(10);
    EXPECT_FLOAT_EQ(hero->GetTransform().Position().z, moved);
    // The clip is at 0.4 s, so the bone takes the curve's full 1.6, including the 0.8 the object
    // has already walked.
    EXPECT_NEAR(hips->LocalPosition().z, 1.6f, 1e-3f);
    EXPECT_EQ(animator->DeltaPosition(), Vector3(0.0f));
}

TEST_F(AnimatorFixture, SpeedScalesRootMotion) {
    AnimatorStateSettings walk = StateOf("Walk", WalkClip());
    walk.speedParameter = "Speed";
    animator->SetController(Build({"Hero", {{"Speed", AnimatorParameterType::Float, 1.0f}}, {walk}, {}, ""}));
    animator->SetApplyRootMotion(true);
    animator->SetFloat("Speed", 0.5f);
    // One second at half speed plays half a pass, so the object covers 2 of the 4 units.
    Step(50);
    EXPECT_NEAR(hero->GetTransform().Position().z, 4.0f * 0.5f, 1e-3f);
}

}  // namespace
}  // namespace daub::testing
