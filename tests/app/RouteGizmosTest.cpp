/*
 * Checks where points and threshold marks fall on a route's path. Fractions are measured as what
 * remains of the length, so 1 is the start and 0 the end. The first test calls the point function
 * on bare paths; the second loads a small scene with two waypoints 10 m apart and reads the marks
 * derived from their thresholds.
 */
#include <gtest/gtest.h>

#include "app/daub/RouteGizmos.h"
#include "combat/Enemy.h"
#include "route/Waypoint.h"
#include "testing/EngineTest.h"

namespace daub::app {
namespace {

std::vector<Subpoint> Path(std::initializer_list<Vector3> points) {
    std::vector<Subpoint> path;
    for (const Vector3& p : points)
        path.emplace_back(p);
    return path;
}

TEST(RouteGizmosTest, ARemainingFractionIsThatShareOfTheLengthBeforeTheEnd) {
    // 4 m ahead, then 3 m to the right: 7 m in all.
    const auto path = Path({{0, 0, 0}, {0, 0, 4}, {3, 0, 4}});
    struct Case {
        float remaining;
        Vector3 expected;
    };
    // With 0.5 remaining, 3.5 of the 7 m are walked, which ends on the first leg at z = 3.5. With
    // 1/7 remaining, 1 m is left, so x = 2 on the second leg; 3/7 falls on the corner. Fractions
    // outside 0 to 1 are held at the ends.
    for (const Case& c : {Case{1.0f, {0, 0, 0}}, Case{0.0f, {3, 0, 4}}, Case{0.5f, {0, 0, 3.5f}},
                          Case{3.0f / 7.0f, {0, 0, 4}}, Case{1.0f / 7.0f, {2, 0, 4}}, Case{2.0f, {0, 0, 0}},
                          Case{-1.0f, {3, 0, 4}}}) {
        const Vector3 p = PointAtRemaining(path, c.remaining);
        EXPECT_NEAR(glm::distance(p, c.expected), 0.0f, 1e-4f) << c.remaining;
    }
    // A path without length gives its own point, and an empty one gives the origin.
    EXPECT_EQ(PointAtRemaining(Path({{1, 2, 3}, {1, 2, 3}}), 0.5f), Vector3(1, 2, 3));
    EXPECT_EQ(PointAtRemaining({}, 0.5f), Vector3(0.0f));
}

class WaypointMarksTest : public testing::EngineTest {
protected:
    void SetUp() override {
        // The builder runs inside LoadNow, so the pointers are null until that call returns.
        engine.Scenes().SetBuildList({{"route", [this](Scene& scene, std::string&) {
                                           from = &Add(scene, "from", {0, 0, 0});
                                           to = &Add(scene, "to", {0, 0, 10});
                                           from->_nextWaypoint = to;
                                           // Over 10 m, 0.8 remaining lies at z = 2, 0.6 at 4, 0.5
                                           // at 5 and 0.25 at 7.5.
                                           from->_startRotationThreshold = 0.8f;
                                           from->_stopRotationThreshold = 0.6f;
                                           from->_startCombatThreshold = 0.5f;
                                           from->_stopMovementThreshold = 0.25f;
                                           enemy = &scene.CreateGameObject("enemy").AddComponent<Enemy>();
                                           return true;
                                       }}});
        ASSERT_TRUE(engine.Scenes().LoadNow(0));
    }
    static Waypoint& Add(Scene& scene, const char* name, const Vector3& at) {
        GameObject& o = scene.CreateGameObject(name);
        o.GetTransform().SetPosition(at);
        return o.AddComponent<Waypoint>();
    }
    Waypoint* from = nullptr;
    Waypoint* to = nullptr;
    Enemy* enemy = nullptr;
};

TEST_F(WaypointMarksTest, TheFightsThresholdsShowOnlyWhereEnemiesWait) {
    auto marks = ThresholdMarks(*from);
    // The combat and stop thresholds are set already, yet without an enemy in the list they give
    // no mark.
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0].label, "turn");
    EXPECT_NEAR(marks[0].position.z, 2.0f, 1e-4f);
    EXPECT_EQ(marks[1].label, "turned");
    EXPECT_NEAR(marks[1].position.z, 4.0f, 1e-4f);

    // One entry is enough to bring in the other two marks, which follow the turning marks in the
    // order of the walk.
    from->_enemies->emplace_back(enemy);
    marks = ThresholdMarks(*from);
    ASSERT_EQ(marks.size(), 4u);
    EXPECT_EQ(marks[2].label, "fight");
    EXPECT_NEAR(marks[2].position.z, 5.0f, 1e-4f);
    EXPECT_EQ(marks[3].label, "stop");
    EXPECT_NEAR(marks[3].position.z, 7.5f, 1e-4f);

    EXPECT_TRUE(ThresholdMarks(*to).empty());  // the last waypoint has no path
}

}  // namespace
}  // namespace daub::app
