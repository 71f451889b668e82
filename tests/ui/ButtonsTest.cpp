#include <gtest/gtest.h>

#include "platform/math/Math.h"
#include "platform/render/Texture2D.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/UiTestSupport.h"
#include "ui/CustomButton.h"
#include "ui/OverlayFixture.h"
#include "ui/SwapWeaponButton.h"

namespace daub::testing {
namespace {

// An operation a button's call list can name.
class ActionProbe : public Behaviour {
public:
    void First() { journal->Add("first"); }
    void Second() { journal->Add("second"); }
    Journal* journal = nullptr;
};

std::shared_ptr<Sprite> MakeSprite(const std::string& name) {
    auto sprite = Sprite::Create(std::make_shared<Texture2D>(4, 4));
    sprite->SetName(name);
    return sprite;
}

class ButtonsTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ComponentRegistry::Of(engine)
            .Add<ActionProbe>("ActionProbe")
            .Method("First", &ActionProbe::First)
            .Method("Second", &ActionProbe::Second);
        probe = &Create("Probe").AddComponent<ActionProbe>();
        probe->journal = &journal;
        Canvas& canvas = MakeCanvas();
        // A turned parent off the centre: the button sinks along its own down axis, not the screen's.
        RectTransform& holder = RectTransform::Create("Holder", &canvas.GetTransform());
        holder.SetAnchoredPosition(Vector2(-120.0f, 260.0f));
        holder.GetTransform().SetLocalRotation(Quat::Euler(0.0f, 0.0f, 90.0f));
        image = &Box("Button", holder.GetTransform(), Vector2(30.0f, 0.0f), Vector2(300.0f, 140.0f));
        image->SetSprite(MakeSprite("idle"));
        button = &image->GetGameObject().AddComponent<CustomButton>();
        animator = &AddTriggerAnimator(image->GetGameObject());
        button->_pressingDepth = 7.0f;
        button->_actions = {{Ref<Component>(probe), "First"}, {Ref<Component>(probe), "Second"}};
        Step();
        rest = image->GetTransform().Position();
        centre = Centre();
    }
    Vector2 Centre() {
        const auto [lo, hi] = PixelRect(image->GetRect());
        return (lo + hi) * 0.5f;
    }

    ActionProbe* probe = nullptr;
    Image* image = nullptr;
    CustomButton* button = nullptr;
    Animator* animator = nullptr;
    Vector3 rest{0.0f};
    Vector2 centre{0.0f};
};

TEST_F(ButtonsTest, APressSinksTheButtonAlongItsOwnDownAxisAndShowsThePressedSprite) {
    button->_clickedSprite = MakeSprite("pressed");
    Press(centre);
    Step();
    const Vector3 down = -image->GetRect().Up();
    ASSERT_GT(std::abs(down.x), 0.99f);  // turned a quarter: its down is along the screen's x
    // 7 units of the canvas, which shows 540 of its 1080 units across: 3.5 pixels.
    EXPECT_NEAR(Vec3::Distance(image->GetTransform().Position(), rest + down * 3.5f), 0.0f, 1e-3f);
    EXPECT_EQ(image->GetSprite()->Name(), "pressed");
    Release(centre);
    Step();
    EXPECT_NEAR(Vec3::Distance(image->GetTransform().Position(), rest), 0.0f, 1e-3f);
    EXPECT_EQ(image->GetSprite()->Name(), "idle");
    EXPECT_EQ(journal.Entries(), (std::vector<std::string>{"first", "second"}));
}

TEST_F(ButtonsTest, WithoutAPressedSpriteTheButtonMovesButKeepsItsSprite) {
    Press(centre);
    Step();
    EXPECT_NEAR(Vec3::Distance(image->GetTransform().Position(), rest), 3.5f, 1e-3f);
    EXPECT_EQ(image->GetSprite()->Name(), "idle");
    Release(centre);
    Step();
    EXPECT_EQ(image->GetSprite()->Name(), "idle");
}

TEST_F(ButtonsTest, PressAndReleaseOutsideReturnsTheButtonAndRunsNoAction) {
    button->_clickedSprite = MakeSprite("pressed");
    Press(centre);
    Step();
    MoveTo(Vector2(5.0f, 5.0f));
    Release(Vector2(5.0f, 5.0f));
    Step();
    EXPECT_NEAR(Vec3::Distance(image->GetTransform().Position(), rest), 0.0f, 1e-3f);
    EXPECT_EQ(image->GetSprite()->Name(), "idle");
    EXPECT_TRUE(journal.Entries().empty());
}

TEST_F(ButtonsTest, TheButtonsAnimatorPausesWhileItIsHeld) {
    Press(centre);
    Step();
    EXPECT_FALSE(animator->Enabled());
    Release(centre);
    Step();
    EXPECT_TRUE(animator->Enabled());
}

TEST_F(ButtonsTest, ACallToAMissingOperationIsLoggedAndTheOthersStillRun) {
    button->_actions = {{Ref<Component>(probe), "Third"}, {Ref<Component>(probe), "Second"}};
    Press(centre);
    Step();
    Release(centre);
    Step();
    EXPECT_EQ(journal.Entries(), (std::vector<std::string>{"second"}));
    EXPECT_EQ(log.Count(LogLevel::Error, "has no operation \"Third\""), 1);
}

class SwapWeaponButtonTest : public ButtonsTest {
protected:
    void SetUp() override {
        ButtonsTest::SetUp();
        image->SetColor(Color(0.9f, 0.4f, 0.1f, 1.0f));
        GameObject& iconObject = RectTransform::Create("Icon", &image->GetTransform()).GetGameObject();
        icon = &iconObject.AddComponent<Image>();
        icon->SetColor(Color(0.2f, 0.7f, 0.3f, 0.9f));
        icon->SetRaycastTarget(false);
        GameObject& lockObject = RectTransform::Create("Lock", &image->GetTransform()).GetGameObject();
        lock = &lockObject.AddComponent<Text>();
        lockObject.SetActive(false);
        GameObject& holder = Create("Swap");
        holder.SetActive(false);
        swap = &holder.AddComponent<SwapWeaponButton>();
        swap->_button = button;
        swap->_buttonImage = image;
        swap->_weaponIcon = icon;
        swap->_lockText = lock;
        swap->_lockedButtonColor = Color(0.3f, 0.3f, 0.35f, 1.0f);
        swap->_lockedIconColor = Color(0.1f, 0.1f, 0.1f, 0.5f);
        holder.SetActive(true);  // captures the colours as they are now
    }
    Image* icon = nullptr;
    Text* lock = nullptr;
    SwapWeaponButton* swap = nullptr;
};

TEST_F(SwapWeaponButtonTest, LockedShowsTheLevelAndIgnoresPressesUnlockedRestoresTheColours) {
    swap->SetLockedButton(MakeSprite("shotgun"), 3);
    EXPECT_TRUE(lock->GetGameObject().ActiveSelf());
    EXPECT_EQ(lock->GetText(), "Lv. 3");
    EXPECT_EQ(icon->GetSprite()->Name(), "shotgun");
    EXPECT_EQ(icon->GetColor(), Color(0.1f, 0.1f, 0.1f, 0.5f));
    EXPECT_EQ(image->GetColor(), Color(0.3f, 0.3f, 0.35f, 1.0f));
    Press(centre);
    Step();
    Release(centre);
    Step();
    EXPECT_TRUE(journal.Entries().empty());
    EXPECT_NEAR(Vec3::Distance(image->GetTransform().Position(), rest), 0.0f, 1e-3f);

    swap->SetUnlockedButton(MakeSprite("pistols"));
    EXPECT_FALSE(lock->GetGameObject().ActiveSelf());
    EXPECT_EQ(icon->GetSprite()->Name(), "pistols");
    EXPECT_EQ(icon->GetColor(), Color(0.2f, 0.7f, 0.3f, 0.9f));
    EXPECT_EQ(image->GetColor(), Color(0.9f, 0.4f, 0.1f, 1.0f));
    Press(centre);
    Step();
    Release(centre);
    Step();
    EXPECT_EQ(journal.Entries(), (std::vector<std::string>{"first", "second"}));
}

}  // namespace
}  // namespace daub::testing
