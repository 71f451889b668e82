/*
 * Plays one-state animation clips on a small canvas and checks that their curves reach rectangle
 * and colour properties. SetUp builds the objects and puts the Animator on the menu, so curve
 * paths such as "Panel/Label" start below it. Each test fills a clip, hands it to Play and then
 * steps the engine, because the values are read after frames have run. Errors are read from the
 * fixture's log.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/ui/Text.h"

namespace daub::testing {
namespace {

// A menu whose animator slides its panel down and fades it in: the clips drive rectangle offsets and
// widget colours by the names the interface registers.
class UiAnimationTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Canvas& canvas = MakeCanvas();
        RectTransform& menu = RectTransform::Create("Menu", &canvas.GetTransform());
        // The panel starts at x = 50 and fully transparent; the first test relies on that x
        // staying put while y is animated.
        panel = &Box("Panel", menu.GetTransform(), {50, 0}, {400, 200}, {1, 1, 1, 0});
        label = &RectTransform::Create("Label", &panel->GetTransform()).GetGameObject().AddComponent<Text>();
        animator = &menu.GetGameObject().AddComponent<Animator>();
    }
    void Play(AnimationClip clip) {
        AnimatorStateSettings state;
        // The name must be copied before the clip is moved from below.
        state.name = clip.name;
        std::string error;
        state.clip = ShareClip(std::move(clip), error);
        // A failed ASSERT leaves only this helper, not the calling test, and works here because
        // the function returns void.
        ASSERT_TRUE(state.clip) << error;
        auto controller = AnimatorController::Create({"Menu", {}, {state}, {}, ""}, error);
        ASSERT_TRUE(controller) << error;
        animator->SetController(controller);
    }
    Image* panel = nullptr;
    Text* label = nullptr;
    Animator* animator = nullptr;
};

TEST_F(UiAnimationTest, ClipsSlideRectanglesAndFadeColours) {
    AnimationClip clip("SlideDown", 1.0f, false);
    clip.AddCurve("Panel", "RectTransform", "anchoredPosition.y", AnimValueKind::Float)
        .Key(0.0f, 0.0f)
        .Key(1.0f, -400.0f);
    clip.AddCurve("Panel", "RectTransform", "sizeDelta", AnimValueKind::Vector2)
        .Key(0.0f, Vector2(400, 200))
        .Key(1.0f, Vector2(600, 200));
    clip.AddCurve("Panel", "Image", "color.a", AnimValueKind::Float).Key(0.0f, 0.0f).Key(1.0f, 1.0f);
    clip.AddCurve("Panel/Label", "Text", "color", AnimValueKind::Vector4)
        .Key(0.0f, Color::Red())
        .Key(1.0f, Color::Blue());
    Play(std::move(clip));
    // Taken before any step, since the pixel check below compares against it.
    const float startY = panel->GetTransform().Position().y;
    // The one-second clip is then at 0.5, so each curve should give the mean of its two keys: -400
    // gives -200 units, which is -100 pixels on this screen.
    Step(25);  // half way

    RectTransform& rect = panel->GetRect();
    EXPECT_NEAR(rect.AnchoredPosition().x, 50.0f, 1e-3f) << "only y is animated";
    EXPECT_NEAR(rect.AnchoredPosition().y, -200.0f, 0.5f);
    EXPECT_NEAR(panel->GetTransform().Position().y - startY, -100.0f, 0.3f) << "half a pixel a unit";
    EXPECT_NEAR(rect.SizeDelta().x, 500.0f, 0.5f);
    EXPECT_NEAR(panel->GetColor().a, 0.5f, 1e-2f);
    // A curve on color.a must leave the other channels as they were.
    EXPECT_EQ(panel->GetColor().r, 1.0f);
    EXPECT_NEAR(label->GetColor().r, 0.5f, 1e-2f);
    EXPECT_NEAR(label->GetColor().b, 0.5f, 1e-2f);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(UiAnimationTest, UnknownInterfacePropertyIsReportedByName) {
    AnimationClip clip("Broken", 1.0f, false);
    clip.AddCurve("Panel", "RectTransform", "anchoredPosition.z", AnimValueKind::Float).Key(0.0f, 1.0f);
    Play(std::move(clip));
    Step();
    // The total is checked as well as the text, so the bad curve may not cause any second error.
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_EQ(log.Count(LogLevel::Error, "RectTransform has no animatable property 'anchoredPosition.z'"), 1);
}

}  // namespace
}  // namespace daub::testing
