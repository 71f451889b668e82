#include <gtest/gtest.h>

#include "platform/ui/UiTestSupport.h"
#include "ui/SafeArea.h"

namespace daub::testing {
namespace {

class SafeAreaTest : public UiTest {};

TEST_F(SafeAreaTest, AnchorsFollowTheSafeAreaOnceWhenThePanelIsMade) {
    struct Case {
        const char* name;
        int width, height;
        bool notched;
        ScreenRect area;
        Vector2 min, max;
    };
    const Case cases[] = {
        {"plain", 1080, 1920, false, {}, {0.0f, 0.0f}, {1.0f, 1.0f}},
        // A notch at the top and a home bar at the bottom, and an uneven side inset.
        {"notched",
         1080,
         2340,
         true,
         {30, 102, 1020, 2106},
         {30.0f / 1080, 102.0f / 2340},
         {1050.0f / 1080, 2208.0f / 2340}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetScreen(c.width, c.height);
        if (c.notched)
            Screen::SetSafeArea(c.area);
        Canvas& canvas = MakeCanvas();
        RectTransform& panel = RectTransform::Create("Panel", &canvas.GetTransform());
        panel.GetGameObject().AddComponent<SafeArea>();
        EXPECT_NEAR(panel.AnchorMin().x, c.min.x, 1e-6f);
        EXPECT_NEAR(panel.AnchorMin().y, c.min.y, 1e-6f);
        EXPECT_NEAR(panel.AnchorMax().x, c.max.x, 1e-6f);
        EXPECT_NEAR(panel.AnchorMax().y, c.max.y, 1e-6f);
        // Applied once: a later change of the screen leaves the anchors.
        Screen::SetSafeArea({0, 0, 500, 500});
        Step();
        EXPECT_NEAR(panel.AnchorMax().x, c.max.x, 1e-6f);
        engine.Scenes().UnloadAll();
        Screen::ClearSafeArea();
    }
}

}  // namespace
}  // namespace daub::testing
