/*
 * Drives a real button on a canvas through simulated presses and checks its place, its sprite, its
 * animator and the operations it calls. ButtonsTest wires the button to an ActionProbe, whose
 * operations write to the journal, so the journal shows what ran and in which order.
 * SwapWeaponButtonTest builds on that scene and adds an icon, a lock text and the component that
 * locks and unlocks the button. A press or release is followed by Step before its result is read.
 */
#include <gtest/gtest.h>

#include "platform/math/Math.h"
#include "platform/render/Texture2D.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/UiTestSupport.h"
#include "ui/CustomButton.h"
#include "ui/OverlayFixture.h"
#include "ui/Registration.h"
#include "ui/SwapWeaponButton.h"
#include "ui/UiCall.h"

namespace daub::testing {
namespace {

// An operation a button's call list can name.
class ActionProbe : public Behaviour {
public:
    // Writes through journal without a null check, so the pointer must be set before a button can
    // call either operation; SetUp does that right after adding the component.
    void First() { journal->Add("first"); }
    void Second() { journal->Add("second"); }
    Journal* journal = nullptr;
};

// The sprites share the same 4 by 4 size and differ by name, so the tests tell them apart with
// Name().
std::shared_ptr<Sprite> MakeSprite(const std::string& name) {
    auto sprite = Sprite::Create(std::make_shared<Texture2D>(4, 4));
    sprite->SetName(name);
    return sprite;
}

class ButtonsTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The button's call list holds operation names as strings, so the probe's methods are
        // registered under those names before the list is filled.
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
        // Turning the holder a quarter makes the button's 300 units of width run up the screen and
        // its 140 units of height run across it.
        holder.GetTransform().SetLocalRotation(Quat::Euler(0.0f, 0.0f, 90.0f));
        image = &Box("Button", holder.GetTransform(), Vector2(30.0f, 0.0f), Vector2(300.0f, 140.0f));
        image->SetSprite(MakeSprite("idle"));
        button = &image->GetGameObject().AddComponent<CustomButton>();
        animator = &AddTriggerAnimator(image->GetGameObject());
        button->_pressingDepth = 7.0f;
        button->_actions = {{Ref<Component>(probe), "First"}, {Ref<Component>(probe), "Second"}};
        // rest and centre are read after a first step; later tests measure movement against rest
        // and aim presses at centre.
        Step();
        rest = image->GetTransform().Position();
        centre = Centre();
    }
    // Takes the midpoint of the two corners of the button's pixel rectangle, which gives the tests
    // a point to press whatever the button's turn.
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
    // Read from the button itself instead of written as a constant, so the expected offset follows
    // the turn given to the holder.
    const Vector3 down = -image->GetRect().Up();
    ASSERT_GT(std::abs(down.x), 0.99f);  // turned a quarter: its down is along the screen's x
    // 7 units of the canvas, which shows 540 of its 1080 units across: 3.5 pixels.
    EXPECT_NEAR(Vec3::Distance(image->GetTransform().Position(), rest + down * 3.5f), 0.0f, 1e-3f);
    // The first sprite check proves the swap while held; the one after the release proves that the
    // idle sprite was kept and put back.
    EXPECT_EQ(image->GetSprite()->Name(), "pressed");
    Release(centre);
    Step();
    EXPECT_NEAR(Vec3::Distance(image->GetTransform().Position(), rest), 0.0f, 1e-3f);
    EXPECT_EQ(image->GetSprite()->Name(), "idle");
    EXPECT_EQ(journal.Entries(), (std::vector<std::string>{"first", "second"}));
}

// _clickedSprite is left unset here. The button still sinks by the same 3.5 pixels, and its sprite
// must stay as it was instead of being replaced by nothing.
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
    // The pointer leaves before the release, so the press began on the button but ends near a
    // corner of the screen. The button has to come back to rest and the journal has to stay empty.
    MoveTo(Vector2(5.0f, 5.0f));
    Release(Vector2(5.0f, 5.0f));
    Step();
    EXPECT_NEAR(Vec3::Distance(image->GetTransform().Position(), rest), 0.0f, 1e-3f);
    EXPECT_EQ(image->GetSprite()->Name(), "idle");
    EXPECT_TRUE(journal.Entries().empty());
}

// An animator running during the press could write to the same object that the button moves, so it
// has to be disabled while held and enabled again after the release.
TEST_F(ButtonsTest, TheButtonsAnimatorPausesWhileItIsHeld) {
    Press(centre);
    Step();
    EXPECT_FALSE(animator->Enabled());
    Release(centre);
    Step();
    EXPECT_TRUE(animator->Enabled());
}

TEST_F(ButtonsTest, ACallToAMissingOperationIsLoggedAndTheOthersStillRun) {
    // The unknown name stands first in the list on purpose: "second" in the journal then shows
    // that the failed call did not end the run.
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
        // The icon is a child lying on the button, so it must not take the press aimed at the
        // button's centre.
        icon->SetRaycastTarget(false);
        GameObject& lockObject = RectTransform::Create("Lock", &image->GetTransform()).GetGameObject();
        lock = &lockObject.AddComponent<Text>();
        lockObject.SetActive(false);
        GameObject& holder = Create("Swap");
        // The object stays inactive while the fields are filled in. Activating it earlier would
        // let the component look for colours before _buttonImage and _weaponIcon are set.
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
    // Number 3 has to reach the text as "Lv. 3", and both tints must equal the locked colours
    // exactly, not a blend with the colours set in SetUp.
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

    // The same press that did nothing while locked must now run both operations, and the colours
    // must be those captured when the holder was activated.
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

// Content dresses the button through a call list: the call's sprite and number reach the operations.
TEST_F(SwapWeaponButtonTest, CallListsLockAndUnlockTheButtonWithTheirSpriteAndNumber) {
    // The previous test calls the methods directly. Here they are found by name, so the UI
    // components must be registered before RunCalls.
    RegisterGameUiComponents(ComponentRegistry::Of(engine));
    UiCall lockCall{Ref<Component>(swap), "SetLockedButton", MakeSprite("bubbles"), 7, {}};
    RunCalls({lockCall}, "test");
    EXPECT_EQ(lock->GetText(), "Lv. 7");
    EXPECT_TRUE(lock->GetGameObject().ActiveSelf());
    EXPECT_EQ(icon->GetSprite()->Name(), "bubbles");
    EXPECT_FALSE(button->Enabled());
    RunCalls({{Ref<Component>(swap), "SetUnlockedButton", MakeSprite("shotgun"), 0, {}}}, "test");
    EXPECT_FALSE(lock->GetGameObject().ActiveSelf());
    EXPECT_EQ(icon->GetSprite()->Name(), "shotgun");
    EXPECT_TRUE(button->Enabled());
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 0);
}

// An operation without values ignores the call's; one that takes another record is refused, not called.
TEST_F(ButtonsTest, OperationsTakeTheCallsValuesOnlyInTheirOwnForm) {
    // Other stands for a record type unlike UiCall, which makes the second Invoke below a type
    // mismatch.
    struct Other {
        int n = 0;
    };
    struct Taker : Behaviour {
        void Take(const Other&) { ++taken; }
        int taken = 0;
    };
    ComponentRegistry& registry = ComponentRegistry::Of(engine);
    registry.Add<Taker>("Taker").Method("Take", &Taker::Take);
    auto& taker = Create("Taker").AddComponent<Taker>();
    const UiCall call{Ref<Component>(probe), "First", MakeSprite("x"), 3, "t"};
    EXPECT_TRUE(registry.Invoke(*probe, "First", call));
    EXPECT_EQ(journal.Entries(), (std::vector<std::string>{"first"}));
    // Take expects an Other and is offered a UiCall, so Invoke returns false and taken stays 0.
    EXPECT_FALSE(registry.Invoke(taker, "Take", call));
    EXPECT_EQ(taker.taken, 0);
    EXPECT_TRUE(registry.Invoke(taker, "Take", Other{2}));
    EXPECT_TRUE(registry.Invoke(taker, "Take"));  // its defaults
    // Counts the two accepted calls, one with Other{2} and one without a value; it is unrelated to
    // the 2 held in that record.
    EXPECT_EQ(taker.taken, 2);
}

}  // namespace
}  // namespace daub::testing
