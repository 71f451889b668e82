/*
 * Checks the weapons on their own and then behind the controller that feeds them. A drag becomes
 * yaw and pitch of the weapon's handle, which the tests read back from its forward direction,
 * while firing is read from whether the particle systems emit. In the controller cases pointer
 * events are queued on the input service, a step delivers them, and a recording weapon writes each
 * call to a journal, so the order and number of calls are compared as a list. The hub has to start
 * the game before a press counts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "combat/PlayerCombatController.h"
#include "combat/Weapon.h"
#include "game_flow/EventsManager.h"
#include "paint/PaintableParticles.h"
#include "platform/core/Transform.h"
#include "platform/input/InputSystem.h"
#include "platform/input/Screen.h"
#include "platform/math/Math.h"
#include "platform/particles/ParticleSystem.h"
#include "testing/EngineTest.h"

namespace daub::testing {
namespace {

// Yaw and pitch of a handle, read back from where it points.
struct Aim {
    float yaw, pitch;
};
// Yaw is measured from z towards x, so a forward of (1, 0, 0) gives 90. The clamp is needed
// because rounding can push f.y slightly past 1, where asin returns NaN.
Aim AimOf(const Transform& handle) {
    const Vector3 f = Quat::Forward(handle.LocalRotation());
    return {glm::degrees(std::atan2(f.x, f.z)), glm::degrees(std::asin(Mathf::Clamp(f.y, -1.0f, 1.0f)))};
}

class WeaponTest : public EngineTest {
protected:
    // Has to come before a weapon's Initialize, which takes the screen size that the expected
    // angles are worked out from.
    void SetUp() override { Screen::SetSize(1080, 1920); }
    // The screen size is global and outlives the fixture, so it is put back for the tests that
    // follow.
    void TearDown() override {
        EngineTest::TearDown();
        Screen::SetSize(540, 960);
    }
    template <class W>
    W& MakeWeapon() {
        GameObject& body = Create("weapon");
        auto& weapon = body.AddComponent<W>();
        // The handle is a child of the weapon and is assigned by hand, as no scene file fills the
        // field here. Aiming writes its result to this transform.
        weapon._handle = &Create("handle", &body.GetTransform()).GetTransform();
        return weapon;
    }
    ShootPaints& MakeShot(const std::string& name) {
        GameObject& object = Create(name);
        auto& system = object.AddComponent<ParticleSystem>();
        // Stopped at once, so that any emission seen later was started by the weapon.
        system.Stop();
        auto& shot = object.AddComponent<ShootPaints>();
        shot._mainParticleSystem = &system;
        return shot;
    }
};

TEST_F(WeaponTest, TheDragTurnsTheHandleByItsShareOfTheClampedAngle) {
    auto& weapon = MakeWeapon<Shotgun>();
    weapon.Initialize(0.3f, 0.3f, 90.0f, 60.0f);
    const Vector2 start{300.0f, 700.0f};
    struct Case {
        Vector2 drag;
        float yaw, pitch;
    };
    // 1080 px × 0.3 × 10: a full turn after 360 px across, 640 px up.
    for (const Case& c :
         {Case{{180, 0}, 45, 0}, Case{{360, 0}, 90, 0}, Case{{700, 0}, 90, 0}, Case{{-180, 0}, -45, 0},
          Case{{0, 320}, 0, 30}, Case{{0, -1000}, 0, -60}, Case{{0, 0}, 0, 0}}) {
        // Across, 180 / 1080 × 0.3 × 10 = 0.5 of 90 gives 45 degrees, and 700 px give 1.94, which
        // is clamped to 1 and stays at 90. Downwards, -1000 / 1920 × 3 = -1.56 is clamped to -1,
        // so -60. The cases share one weapon, so the aim must follow from the current drag alone
        // and not add up.
        weapon.Aiming(start + c.drag, start);
        const Aim aim = AimOf(*weapon.Handle());
        EXPECT_NEAR(aim.yaw, c.yaw, 1e-3f) << c.drag.x << "," << c.drag.y;
        EXPECT_NEAR(aim.pitch, c.pitch, 1e-3f) << c.drag.x << "," << c.drag.y;
    }
    weapon.Aiming({480.0f, 700.0f}, start);
    // The depth is the share of the largest angle, not degrees: (480 - 300) / 1080 × 3 = 0.5.
    EXPECT_FLOAT_EQ(weapon.HorizontalAimDepth(), 0.5f);
    EXPECT_FLOAT_EQ(weapon.VerticalAimDepth(), 0.0f);
}

TEST_F(WeaponTest, DegenerateDragsKeepTheHandleFinite) {
    auto& weapon = MakeWeapon<Shotgun>();
    weapon.Initialize(0.3f, 0.3f, 90.0f, 60.0f);
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const Vector2 start{300.0f, 700.0f};
    struct Case {
        Vector2 input, start;
        float yaw, pitch;  // what the handle shows afterwards
    };
    // Each case starts from an aim of 45 degrees right, 15 up; broken samples keep it, huge drags clamp.
    const Case cases[] = {
        {{nan, 700.0f}, start, 45, 15},           {{480.0f, nan}, start, 45, 15},
        {{480.0f, 860.0f}, {nan, nan}, 45, 15},   {{inf, 700.0f}, start, 45, 15},
        {{480.0f, 860.0f}, {-inf, 0.0f}, 45, 15}, {{3.4e38f, -3.4e38f}, {-3.4e38f, 3.4e38f}, 90, -60},
        {{-3.4e38f, 700.0f}, start, -90, 0},      {{300.0f, 700.0f}, start, 0, 0},
    };
    for (const Case& c : cases) {
        // Sets the known aim anew for each case: 180 px across give 0.5 × 90 = 45, and 160 px up
        // give 160 / 1920 × 3 = 0.25 of 60, so 15.
        weapon.Aiming({480.0f, 860.0f}, start);
        weapon.Aiming(c.input, c.start);
        const Quaternion q = weapon.Handle()->LocalRotation();
        ASSERT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w))
            << c.input.x << "," << c.input.y;
        EXPECT_TRUE(std::isfinite(weapon.HorizontalAimDepth()) && std::isfinite(weapon.VerticalAimDepth()));
        const Aim aim = AimOf(*weapon.Handle());
        EXPECT_NEAR(aim.yaw, c.yaw, 1e-3f) << c.input.x << "," << c.input.y;
        EXPECT_NEAR(aim.pitch, c.pitch, 1e-3f) << c.input.x << "," << c.input.y;
    }
}

TEST_F(WeaponTest, TheScreenSizeIsTheOneAtInitialize) {
    auto& weapon = MakeWeapon<Shotgun>();
    weapon.Initialize(0.3f, 0.3f, 90.0f, 90.0f);
    // The width is halved after Initialize. With the 1080 taken there, 180 px give 45 degrees; the
    // new width would give 180 / 540 × 3 = 1 and so 90.
    Screen::SetSize(540, 960);
    weapon.Aiming({180.0f, 0.0f}, {0.0f, 0.0f});
    EXPECT_NEAR(AimOf(*weapon.Handle()).yaw, 45.0f, 1e-3f);
}

TEST_F(WeaponTest, PistolsTakeTurnsRightFirstAndStopBoth) {
    auto& pistols = MakeWeapon<Pistols>();
    ShootPaints& left = MakeShot("left");
    ShootPaints& right = MakeShot("right");
    pistols._shootParticles = &left;
    // The first field is the left pistol and the second the right one, although the right one
    // fires first.
    pistols._secondShootParticles = &right;
    pistols._delayBetweenShots = 0.3f;
    Step();
    auto firing = [&] {
        return std::string(right._mainParticleSystem->IsEmitting() ? "R" : "-") +
               (left._mainParticleSystem->IsEmitting() ? "L" : "-");
    };
    pistols.Shooting(true);
    EXPECT_EQ(firing(), "R-");
    // With a delay of 0.3 s and steps of 0.02 s the change is due around the 15th step. The checks
    // stand at 14 and 16 steps, so rounding in the summed time cannot flip them.
    Step(14);  // 0.28 s
    EXPECT_EQ(firing(), "R-");
    Step(2);
    EXPECT_EQ(firing(), "-L");
    EXPECT_TRUE(pistols.LeftFiring());
    pistols.Shooting(true);  // a new press starts over with the right pistol
    EXPECT_EQ(firing(), "R-");
    Step(16);
    EXPECT_EQ(firing(), "-L");
    // Now 31 steps or 0.62 s after the press, just past the second change at about 0.6 s.
    Step(15);
    EXPECT_EQ(firing(), "R-");
    pistols.Shooting(false);
    EXPECT_EQ(firing(), "--");
    // 0.8 s is more than two delays, so a turn still pending after the release would show up as a
    // pistol firing again.
    Step(40);
    EXPECT_EQ(firing(), "--");
}

TEST_F(WeaponTest, BubblegunPlaysAndStopsEveryBubbleEmitter) {
    auto& gun = MakeWeapon<Bubblegun>();
    ShootPaints& shot = MakeShot("shot");
    gun._shootParticles = &shot;
    std::vector<ParticleSystem*> bubbles;
    // Two emitters, so that a gun driving only the first one would fail.
    for (const char* name : {"b1", "b2"}) {
        auto& system = Create(name).AddComponent<ParticleSystem>();
        system.Stop();
        bubbles.push_back(&system);
        gun._bubbles.emplace_back(&system);
    }
    Step();
    gun.Shooting(true);
    EXPECT_TRUE(shot._mainParticleSystem->IsEmitting());
    for (ParticleSystem* b : bubbles)
        EXPECT_TRUE(b->IsEmitting());
    gun.Shooting(false);
    EXPECT_FALSE(shot._mainParticleSystem->IsEmitting());
    for (ParticleSystem* b : bubbles)
        EXPECT_FALSE(b->IsEmitting());
}

// A weapon that writes down what the controller asks of it.
class RecordingWeapon : public Weapon {
public:
    // Leaves out the base class, so no particle system has to be set up. Aiming does call it,
    // because the tests read the angle from the handle.
    void Shooting(bool value) override { journal->Add(value ? "fire" : "cease"); }
    void Aiming(const Vector2& input, const Vector2& start) override {
        Weapon::Aiming(input, start);
        journal->Add("aim");
    }
    // Set by the fixture before the first step, since both overrides write through it.
    Journal* journal = nullptr;
};

class ControllerInputTest : public WeaponTest {
protected:
    void SetUp() override {
        WeaponTest::SetUp();
        hub = &Create("hub").AddComponent<EventsManager>();
        GameObject& body = Create("player");
        controller = &body.AddComponent<PlayerCombatController>();
        auto& idle = Create("idle", &body.GetTransform()).AddComponent<RecordingWeapon>();
        idle.GetGameObject().SetActive(false);
        idle.journal = &idleJournal;
        GameObject& holder = Create("holder", &body.GetTransform());
        auto& active = Create("gun", &holder.GetTransform()).AddComponent<RecordingWeapon>();
        active._handle = &Create("handle", &active.GetTransform()).GetTransform();
        active.journal = &journal;
        weapon = &active;
        // The inactive weapon comes first, so a controller that simply took the first entry would
        // be caught.
        controller->_weapons = {&idle, &active};
        // Comes last, so that the handle, the journals and the weapon list are in place when the
        // controller runs its first frame.
        Step();
    }
    // Queues one event and runs a frame, so its effect can be checked on return. Two events meant
    // for the same frame have to be queued on the service directly.
    void Push(PointerEventKind kind, Vector2 at) {
        engine.Service<InputSystem>().Push({kind, at});
        Step();
    }

    EventsManager* hub = nullptr;
    PlayerCombatController* controller = nullptr;
    RecordingWeapon* weapon = nullptr;
    Journal journal, idleJournal;
};

TEST_F(ControllerInputTest, PressFiresDragAimsReleaseStopsAndTheHandleReturnsToRest) {
    EXPECT_EQ(controller->ActiveWeapon(), weapon);
    Push(PointerEventKind::Press, {500, 500});
    EXPECT_TRUE(journal.Entries().empty()) << "a press before the game starts is ignored";
    // Ends the ignored press, so that no finger is down when the game starts.
    Push(PointerEventKind::Release, {500, 500});
    hub->StartGame();
    Push(PointerEventKind::Press, {500, 500});
    EXPECT_EQ(journal.Entries(), std::vector<std::string>{"fire"});
    Push(PointerEventKind::Move, {680, 500});
    // No new event, yet a second aim is expected: a held finger aims again in the following frame.
    // The 180 px from the press point give 45 degrees.
    Step();
    EXPECT_EQ(journal.Entries(), (std::vector<std::string>{"fire", "aim", "aim"}));
    EXPECT_NEAR(AimOf(*weapon->Handle()).yaw, 45.0f, 1e-3f);
    Push(PointerEventKind::Release, {680, 500});
    EXPECT_EQ(journal.Entries(), (std::vector<std::string>{"fire", "aim", "aim", "cease"}));
    EXPECT_FALSE(controller->IsFiring());
    EXPECT_NEAR(AimOf(*weapon->Handle()).yaw, 45.0f, 1e-3f) << "no return on the release frame";
    Step();
    // Speed 1 at 0.02 s: 2 % of the remaining way.
    EXPECT_NEAR(AimOf(*weapon->Handle()).yaw, 45.0f * 0.98f, 0.05f);
    // Each step leaves 0.98 of the angle, so after 401 steps 45 × 0.98^401 is about 0.014 degrees,
    // well within the tolerance.
    Step(400);
    EXPECT_NEAR(AimOf(*weapon->Handle()).yaw, 0.0f, 0.05f);
    EXPECT_TRUE(idleJournal.Entries().empty());
}

TEST_F(ControllerInputTest, VictoryStopsTheWeaponAtOnceAndAHeldFingerStillAims) {
    hub->StartGame();
    Push(PointerEventKind::Press, {500, 500});
    hub->EnableVictory();
    // No step in between, so the flag has to change within the hub's call.
    EXPECT_FALSE(controller->AbleToShoot());
    Push(PointerEventKind::Move, {600, 500});
    Push(PointerEventKind::Release, {600, 500});
    Push(PointerEventKind::Press, {600, 500});
    // The first cease belongs to the victory and the second to the release. The move still aims,
    // and the last press adds nothing.
    EXPECT_EQ(journal.Entries(), (std::vector<std::string>{"fire", "cease", "aim", "cease"}));
}

// A quick tap (a mouse click, a touch shorter than a frame) reaches one frame as a press and a release.
TEST_F(ControllerInputTest, ATapWithinOneFrameFiresForThatFrameAndStops) {
    hub->StartGame();
    engine.Service<InputSystem>().Push({PointerEventKind::Press, {500, 500}});
    Push(PointerEventKind::Release, {500, 500});
    EXPECT_EQ(journal.Entries(), (std::vector<std::string>{"fire", "cease"}));
    EXPECT_FALSE(controller->IsFiring());
    // Three frames without input: a finger still taken as held would add aims here.
    Step(3);
    EXPECT_EQ(journal.Entries().size(), 2u) << "nothing is held after the tap";
    Push(PointerEventKind::Press, {500, 500});
    EXPECT_EQ(journal.Entries(), (std::vector<std::string>{"fire", "cease", "fire"}));
}

TEST_F(WeaponTest, WithoutAnActiveWeaponTheControllerWarnsAndIgnoresInput) {
    auto& hub = Create("hub").AddComponent<EventsManager>();
    GameObject& body = Create("player");
    auto& controller = body.AddComponent<PlayerCombatController>();
    auto& gun = Create("gun", &body.GetTransform()).AddComponent<Shotgun>();
    gun.GetGameObject().SetActive(false);
    // The list has an entry but no active one, which is a different case from an empty list.
    controller._weapons = {&gun};
    Step();
    EXPECT_EQ(log.Count(LogLevel::Warning, kNoActiveWeapon), 1);
    EXPECT_EQ(controller.ActiveWeapon(), nullptr);
    // From here on a press and a defeat both reach a controller that has no weapon to call.
    hub.StartGame();
    engine.Service<InputSystem>().Push({PointerEventKind::Press, {10, 10}});
    Step();
    EXPECT_FALSE(controller.IsFiring());
    hub.EnableDefeat();
    EXPECT_FALSE(controller.AbleToShoot());
}

}  // namespace
}  // namespace daub::testing
