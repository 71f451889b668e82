/*
 * Checks that a sleeping body falls once its support goes. Bullet does not move sleeping bodies,
 * so a crate nobody wakes would hang in the air. Each test lets the crate settle, asserts that it
 * sleeps, takes the support away and compares heights.
 */
#include <functional>

#include "PhysicsTest.h"
#include "platform/core/Objects.h"

namespace daub::testing {
namespace {

// A crate asleep on a shelf with nothing below it but the floor, far down; then the shelf goes.
struct WakeCase {
    const char* name;
    // Gets only the shelf, so waking the crate is left to the engine.
    std::function<void(GameObject& shelf)> remove;
};

class WakeTest : public PhysicsTest, public ::testing::WithParamInterface<WakeCase> {};

TEST_P(WakeTest, ABodyAsleepOnAColliderThatGoesFalls) {
    CreateGround();
    GameObject& shelf = CreateBox("Shelf", Vector3(1.0f, 3.0f, -2.0f), Vector3(2.0f, 0.2f, 2.0f), 0.0f);
    // The shelf's top is at 3.1, so the crate drops 0.05 and rests with its centre near 3.35.
    GameObject& crate = CreateBox("Crate", Vector3(1.2f, 3.4f, -2.1f), Vector3(0.5f), 2.0f);
    Simulate(3.0);
    ASSERT_TRUE(Body(crate).IsSleeping()) << "the crate settles and sleeps first";
    const float resting = crate.GetTransform().Position().y;
    ASSERT_GT(resting, 3.2f);
    GetParam().remove(shelf);
    Simulate(0.6);
    // Free fall covers about 1.77 m in 0.6 s. The lowered shelf, its top at 1.6, stops the crate
    // after 1.5 m, still well past 0.8.
    EXPECT_LT(crate.GetTransform().Position().y, resting - 0.8f);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, WakeTest,
    ::testing::Values(
        WakeCase{"Destroyed", [](GameObject& s) { Destroy(s); }},
        WakeCase{"Deactivated", [](GameObject& s) { s.SetActive(false); }},
        WakeCase{"ColliderDisabled", [](GameObject& s) { s.GetComponent<BoxCollider>()->SetEnabled(false); }},
        WakeCase{"MovedAway", [](GameObject& s) { s.GetTransform().SetPosition(Vector3(9.0f, 3.0f, 9.0f)); }},
        WakeCase{"Lowered", [](GameObject& s) { s.GetTransform().SetPosition(Vector3(1.0f, 1.5f, -2.0f)); }}),
    [](const ::testing::TestParamInfo<WakeCase>& caseInfo) { return std::string(caseInfo.param.name); });

// A crate asleep on a plank, itself asleep on the floor: the plank's body is destroyed.
TEST_F(PhysicsTest, ABodyAsleepOnARemovedBodyFalls) {
    CreateGround();
    GameObject& plank = CreateBox("Plank", Vector3(0.0f, 0.2f, 0.0f), Vector3(2.0f, 0.4f, 2.0f), 5.0f);
    GameObject& crate = CreateBox("Crate", Vector3(0.1f, 0.7f, 0.0f), Vector3(0.5f), 1.0f);
    Simulate(3.0);
    ASSERT_TRUE(Body(crate).IsSleeping());
    ASSERT_TRUE(Body(plank).IsSleeping());
    const float resting = crate.GetTransform().Position().y;
    Destroy(plank);
    Simulate(0.5);
    // The crate sinks from about 0.65 to 0.25 on the floor, a drop of 0.4 that takes under 0.3 s.
    EXPECT_LT(crate.GetTransform().Position().y, resting - 0.3f);
}

}  // namespace
}  // namespace daub::testing
