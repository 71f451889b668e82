#include <gtest/gtest.h>

#include "game_flow/TemporaryObject.h"
#include "testing/EngineTest.h"

namespace daub::testing {
namespace {

class TemporaryObjectTest : public EngineTest {
protected:
    TemporaryObject& Make(bool automatic, float lifetime = 3.0f) {
        GameObject& o = Create("temp");
        o.SetActive(false);
        auto& t = o.AddComponent<TemporaryObject>();
        t._automaticStart = automatic;
        t._lifetime = lifetime;
        return t;
    }
    static bool Active(TemporaryObject& t) { return t.GetGameObject().ActiveSelf(); }
};

TEST_F(TemporaryObjectTest, AutomaticCountdownRestartsFromZeroOnEachEnable) {
    auto& t = Make(true);
    t.GetGameObject().SetActive(true);
    RunFor(1.0);
    t.GetGameObject().SetActive(false);
    t.GetGameObject().SetActive(true);
    RunFor(2.9);
    EXPECT_TRUE(Active(t));  // 3.9 s after the first enable, 2.9 s after the second
    RunFor(0.12);
    EXPECT_FALSE(Active(t));
}

TEST_F(TemporaryObjectTest, ManualModeWaitsForStartDeactivating) {
    auto& t = Make(false);
    t.GetGameObject().SetActive(true);
    RunFor(5.0);
    EXPECT_TRUE(Active(t));
    t.StartDeactivating();
    RunFor(2.9);
    EXPECT_TRUE(Active(t));
    RunFor(0.12);
    EXPECT_FALSE(Active(t));
}

TEST_F(TemporaryObjectTest, StartDeactivatingDoesNotRestartTheAutomaticCountdown) {
    auto& t = Make(true);
    t.GetGameObject().SetActive(true);
    RunFor(2.0);
    t.StartDeactivating();
    RunFor(1.02);
    EXPECT_FALSE(Active(t));
}

TEST_F(TemporaryObjectTest, ZeroLifetimeSwitchesOffWhenEnabled) {
    auto& t = Make(true, 0.0f);
    t.GetGameObject().SetActive(true);
    EXPECT_FALSE(Active(t));
}

TEST_F(TemporaryObjectTest, ACopyCountsDownOnItsOwn) {
    auto& t = Make(true, 1.0f);
    auto& copy = Instantiate(t);
    copy.GetGameObject().SetActive(true);
    RunFor(1.1);
    EXPECT_FALSE(Active(copy));
    EXPECT_FALSE(Active(t));  // never enabled
    t.GetGameObject().SetActive(true);
    RunFor(0.5);
    EXPECT_TRUE(Active(t));
}

// A pool switches its objects on after it has asked them to go: the request made before the object ever
// woke (no timer yet) and one made while it is switched off both count from the switch-on.
TEST_F(TemporaryObjectTest, AManualStartAskedWhileSwitchedOffCountsFromTheSwitchOn) {
    for (const bool wokenBefore : {false, true}) {
        SCOPED_TRACE(wokenBefore ? "switched off after waking" : "never woken");
        auto& t = Make(false, 1.5f);
        if (wokenBefore) {
            t.GetGameObject().SetActive(true);
            t.GetGameObject().SetActive(false);
        }
        t.StartDeactivating();
        RunFor(2.0);
        EXPECT_FALSE(Active(t));  // still off: it was never switched back on
        t.GetGameObject().SetActive(true);
        RunFor(1.4);
        EXPECT_TRUE(Active(t));
        RunFor(0.12);
        EXPECT_FALSE(Active(t));
        // The request was used up: the next switch-on waits for a new one.
        t.GetGameObject().SetActive(true);
        RunFor(2.0);
        EXPECT_TRUE(Active(t));
        Destroy(t.GetGameObject());
        Step();
    }
}

}  // namespace
}  // namespace daub::testing
