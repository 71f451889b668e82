/*
 * Checks how a waypoint builds its direct, Bezier or jump path to the next one, and how it handles
 * its enemy list, confetti and change queries. Tests load a chained pair through LoadPair, whose
 * callback adjusts the first waypoint before the scene wakes, so the assertions read a path that
 * is already built. Control points come from a pool on the waypoint, and the tests tell that pool
 * apart from the stored polygon that shapes the curve. Loops over cases load a new pair per case.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "combat/Enemy.h"
#include "platform/math/Math.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Physics.h"
#include "route/BezierPoint.h"
#include "route/RouteFixture.h"
#include "route/Trajectories.h"

namespace daub::testing {
namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Distance of p from the straight line through a and b.
float OffLine(const Vector3& p, const Vector3& a, const Vector3& b) {
    // Crossing with a unit direction leaves the length of the perpendicular part: (1, 0, 5)
    // against the z axis gives 1. The points a and b must differ, or there is no direction to
    // normalize.
    return Vec3::Magnitude(Vec3::Cross(p - a, Vec3::Normalized(b - a)));
}

class WaypointTest : public RouteTest {
protected:
    // Two waypoints; `setUp` shapes the first before the scene wakes.
    void LoadPair(const Vector3& a, const Vector3& b,
                  std::function<void(Scene&, Waypoint&, Waypoint&)> setUp) {
        Load([&](Scene& scene) {
            first = &AddWaypoint(scene, "first", a);
            second = &AddWaypoint(scene, "second", b);
            // Linked before setUp runs, so the callback may use or override the finished chain.
            Chain({first, second});
            setUp(scene, *first, *second);
        });
    }
    // Links the point and its owner both ways but adds it only to the pool. A test that wants a
    // stored polygon has to fill _bezierPoints itself.
    static GameObject& AddControlPoint(Scene& scene, const std::string& name, Waypoint& owner, bool active) {
        GameObject& point = scene.CreateGameObject(name);
        point.AddComponent<BezierPoint>()._waypoint = &owner;
        point.SetActive(active);
        owner._bezierPointsPool.emplace_back(&point);
        return point;
    }

    // Null until LoadPair runs; a further call points both at the new pair.
    Waypoint* first = nullptr;
    Waypoint* second = nullptr;
};

TEST_F(WaypointTest, DirectPathIsTheTwoPositionsAndLinksTheNextWaypointBack) {
    // The trajectory type keeps its default here, so the angle of 30 must have no effect and the
    // jump velocity stays 0.
    LoadPair({1, 0, 2}, {4, 1, 6}, [](Scene&, Waypoint& w, Waypoint&) { w._jumpAngle = 30.0f; });
    ASSERT_EQ(first->PathToNext().size(), 2u);
    ExpectNear(first->PathToNext()[0].Position(), {1, 0, 2});
    ExpectNear(first->PathToNext()[1].Position(), {4, 1, 6});
    EXPECT_EQ(first->JumpVelocity(), 0.0f);
    EXPECT_EQ(second->PreviousWaypoint(), first);
    EXPECT_EQ(first->PreviousWaypoint(), nullptr);
    EXPECT_TRUE(second->PathToNext().empty());  // the route ends there
}

TEST_F(WaypointTest, BezierWithAStoredPolygonFollowsItsControlPoints) {
    const Vector3 c1(0, 3, 3), c2(4, 3, 6);
    LoadPair({0, 0, 0}, {4, 0, 9}, [&](Scene& scene, Waypoint& w, Waypoint& next) {
        w._trajectory = TrajectoryType::BezierCurve;
        GameObject& p1 = AddControlPoint(scene, "c1", w, true);
        GameObject& p2 = AddControlPoint(scene, "c2", w, true);
        p1.GetTransform().SetPosition(c1);
        p2.GetTransform().SetPosition(c2);
        // The polygon includes both ends: the waypoint itself first, the next one last. Four
        // entries make a cubic.
        w._bezierPoints = {&w.GetGameObject(), &p1, &p2, &next.GetGameObject()};
    });
    const auto& path = first->PathToNext();
    // The segment count is left at its default, and 30 segments have 31 samples.
    ASSERT_EQ(path.size(), 31u);
    const Vector3 a(0, 0, 0), b(4, 0, 9);
    for (int k = 0; k < 30; ++k) {
        const float t = static_cast<float>(k) / 30.0f, s = 1.0f - t;
        // The Bernstein form of the cubic, computed independently of the waypoint. At k = 15, t is
        // 0.5 and the expected point is (2, 2.25, 4.5).
        const Vector3 cubic = s * s * s * a + 3 * s * s * t * c1 + 3 * s * t * t * c2 + t * t * t * b;
        ExpectNear(path[static_cast<std::size_t>(k)].Position(), cubic, 1e-4f);
    }
    ExpectNear(path.back().Position(), b);
    EXPECT_TRUE(Named("c1")->ActiveSelf());  // a stored polygon is used as it is
}

TEST_F(WaypointTest, BezierWithoutAMatchingPolygonPlacesPoolPointsEvenlyOnTheLine) {
    LoadPair({0, 0, 0}, {0, 0, 9}, [](Scene& scene, Waypoint& w, Waypoint&) {
        w._trajectory = TrajectoryType::BezierCurve;
        w._bezierSegmentsCount = 12;
        // Starts active, unlike the others, to show that an active point is still available once
        // the pool has been cleared.
        AddControlPoint(scene, "busy", w, true);
        AddControlPoint(scene, "p1", w, false);
        AddControlPoint(scene, "p2", w, false);
        AddControlPoint(scene, "spare", w, false);
    });
    // Clearing first deactivates every pool point, so the first two in pool order are taken.
    ASSERT_EQ(first->_bezierPoints.size(), 4u);
    EXPECT_EQ(first->_bezierPoints[1].Get(), Named("busy"));
    EXPECT_EQ(first->_bezierPoints[2].Get(), Named("p1"));
    // Two inner points split the 9 units into thirds, hence z = 3 and z = 6.
    ExpectNear(Named("busy")->GetTransform().Position(), {0, 0, 3});
    ExpectNear(Named("p1")->GetTransform().Position(), {0, 0, 6});
    EXPECT_TRUE(Named("busy")->ActiveSelf());
    EXPECT_FALSE(Named("p2")->ActiveSelf());
    ASSERT_EQ(first->PathToNext().size(), 13u);
    // Control points on the line keep the whole curve on it, so no sample may stray sideways.
    for (const Subpoint& s : first->PathToNext())
        EXPECT_NEAR(OffLine(s.Position(), {0, 0, 0}, {0, 0, 9}), 0.0f, 1e-5f);
}

TEST_F(WaypointTest, BezierWithTooFewFreePoolPointsGetsALowerDegree) {
    LoadPair({0, 0, 0}, {6, 0, 0}, [](Scene& scene, Waypoint& w, Waypoint&) {
        w._trajectory = TrajectoryType::BezierCurve;
        w._bezierPointsCount = 3;
        AddControlPoint(scene, "only", w, false);
    });
    // Three points were requested but the pool has one, so the polygon is the two ends plus that
    // point, a quadratic.
    ASSERT_EQ(first->_bezierPoints.size(), 3u);
    // Spacing follows the requested count, not the number found: 6 * 1 / (3 + 1) = 1.5, rather
    // than the midpoint 3.
    ExpectNear(Named("only")->GetTransform().Position(), {1.5f, 0, 0});
    EXPECT_EQ(first->PathToNext().size(), 31u);
}

TEST_F(WaypointTest, BezierWithoutSegmentsHoldsOnlyTheNextPosition) {
    LoadPair({0, 0, 0}, {6, 0, 0}, [](Scene&, Waypoint& w, Waypoint&) {
        w._trajectory = TrajectoryType::BezierCurve;
        w._bezierSegmentsCount = 0;
    });
    // Even with no segments the path is not empty, so reading its last sample still gives the
    // destination.
    ASSERT_EQ(first->PathToNext().size(), 1u);
    ExpectNear(first->PathToNext()[0].Position(), {6, 0, 0});
}

TEST_F(WaypointTest, StraightAndJumpPathsPutTheControlPointsAway) {
    for (TrajectoryType type : {TrajectoryType::Direct, TrajectoryType::JumpCurve}) {
        LoadPair({0, 0, 0}, {0, 1, 8}, [type](Scene& scene, Waypoint& w, Waypoint& next) {
            w._trajectory = type;
            w._jumpAngle = 40.0f;
            GameObject& point = AddControlPoint(scene, "point", w, true);
            GameObject& plain = scene.CreateGameObject("plain");
            // Sits in the pool without a BezierPoint component, so putting the control points away
            // must leave it active.
            w._bezierPointsPool.emplace_back(&plain);
            w._bezierPoints = {&w.GetGameObject(), &point, &next.GetGameObject()};
        });
        EXPECT_FALSE(Named("point")->ActiveSelf());
        EXPECT_TRUE(Named("plain")->ActiveSelf());  // not a control point
        // The stored polygon is dropped too, not just hidden.
        EXPECT_TRUE(first->_bezierPoints.empty());
    }
}

TEST_F(WaypointTest, JumpToAHigherPointIsClampedAboveTheLineAndRemembersTheAngle) {
    struct Case {
        float requested, expected;
    };
    // The line rises by 45 degrees.
    for (const Case& c : {Case{10.0f, 50.0f}, Case{60.0f, 60.0f}, Case{95.0f, 85.0f}}) {
        SCOPED_TRACE(c.requested);
        LoadPair({0, 0, 0}, {0, 5, 5}, [&](Scene&, Waypoint& w, Waypoint&) {
            w._trajectory = TrajectoryType::JumpCurve;
            w._jumpAngle = c.requested;
        });
        EXPECT_FLOAT_EQ(first->_jumpAngle, c.expected);
        EXPECT_GT(first->JumpVelocity(), 0.0f);
        ExpectNear(first->PathToNext().front().Position(), {0, 0, 0});
        ExpectNear(first->PathToNext().back().Position(), {0, 5, 5});
        // Raising the angle over a sloped line is silent, in contrast to the zero-angle level jump
        // tested further down.
        EXPECT_TRUE(log.Texts(LogLevel::Warning).empty());
    }
}

TEST_F(WaypointTest, JumpArcsFollowThePhysicsGravityDoubled) {
    // A level jump at 45 degrees over h needs v = sqrt(2 |g| h) under 2g.
    for (float g : {9.81f, 2.0f}) {
        // Gravity is set before loading because the launch speed is already worked out when
        // LoadPair returns. Using two values catches a hard-coded constant: 9.81 gives about 14.01
        // and 2 gives about 6.32.
        Physics::SetGravity({0, -g, 0});
        LoadPair({0, 0, 0}, {0, 0, 10}, [](Scene&, Waypoint& w, Waypoint&) {
            w._trajectory = TrajectoryType::JumpCurve;
            w._jumpAngle = 45.0f;
        });
        EXPECT_NEAR(first->JumpVelocity(), std::sqrt(2.0f * g * 10.0f), 1e-3f) << g;
    }
}

TEST_F(WaypointTest, JumpFromATurnedWaypointLeavesAlongItsForwardAxis) {
    LoadPair({0, 0, 0}, {0, 0, 10}, [](Scene&, Waypoint& w, Waypoint&) {
        w._trajectory = TrajectoryType::JumpCurve;
        w._jumpAngle = 45.0f;
        // A yaw of 90 degrees turns the forward axis from +Z to +X, while the next waypoint stays
        // on +Z.
        w.GetTransform().SetEulerAngles({0, 90, 0});
    });
    const auto& path = first->PathToNext();
    // The arc flies away from its target, so sampling runs up to the cap.
    ASSERT_EQ(path.size(), static_cast<std::size_t>(kMaxJumpSamples + 1));
    EXPECT_GT(path[1].Position().x, 0.5f);
    EXPECT_NEAR(path[1].Position().z, 0.0f, 1e-4f);
    // The last sample is the next waypoint's position even though the arc itself does not pass
    // through it.
    ExpectNear(path.back().Position(), {0, 0, 10});
}

TEST_F(WaypointTest, JumpWithoutAFiniteLaunchSpeedWarnsNamingTheWaypointAndStillLands) {
    struct Case {
        Vector3 to;
        float angle;
        std::string warning;
    };
    // A level jump at 0 degrees is raised to 5, and two waypoints at the same point leave no
    // distance to fly.
    const Case cases[] = {
        {{0, 0, 8},
         0.0f,
         "Вейпоинт \"first\": у прыжка к вейпоинту \"second\" нет конечной скорости запуска под углом 0.0°. "
         "Угол поднят до 5.0°."},
        {{0, 0, 0},
         20.0f,
         "Вейпоинт \"first\": у прыжка к вейпоинту \"second\" нет конечной скорости запуска: вейпоинты стоят "
         "в "
         "одной точке. Путь сведён к двум точкам."},
    };
    for (const Case& c : cases) {
        // Warnings from the previous case would otherwise break the exact comparison below, which
        // also demands that there is just one.
        log.Clear();
        LoadPair({0, 0, 0}, c.to, [&](Scene&, Waypoint& w, Waypoint&) {
            w._trajectory = TrajectoryType::JumpCurve;
            w._jumpAngle = c.angle;
        });
        EXPECT_EQ(log.Texts(LogLevel::Warning), std::vector<std::string>{c.warning});
        EXPECT_TRUE(std::isfinite(first->JumpVelocity()));
        EXPECT_TRUE(std::isfinite(first->_jumpAngle));
        for (const Subpoint& s : first->PathToNext())
            EXPECT_TRUE(Vec3::IsFinite(s.Position()));
        ExpectNear(first->PathToNext().back().Position(), c.to);
    }
}

TEST_F(WaypointTest, EnemiesGetTheWaypointsListAsTheirGroup) {
    Enemy* a = nullptr;
    Enemy* b = nullptr;
    LoadPair({0, 0, 0}, {0, 0, 5}, [&](Scene& scene, Waypoint& w, Waypoint&) {
        a = &scene.CreateGameObject("a").AddComponent<Enemy>();
        b = &scene.CreateGameObject("b").AddComponent<Enemy>();
        // Fills the existing list instead of replacing it, since the enemies are expected to share
        // that same list object.
        w._enemies->assign({a, b});
    });
    EXPECT_EQ(a->TargetsGroup(), first->Enemies());
    EXPECT_EQ(b->TargetsGroup(), first->Enemies());
    // Dying removes the enemy from the shared list, so the waypoint sees only b without any step
    // in between.
    a->Die();
    EXPECT_EQ(*first->Enemies(), (TargetList{b}));
}

TEST_F(WaypointTest, ACopiedWaypointKeepsItsEnemiesInAListOfItsOwn) {
    Enemy* a = nullptr;
    LoadPair({0, 0, 0}, {0, 0, 5}, [&](Scene& scene, Waypoint& w, Waypoint&) {
        a = &scene.CreateGameObject("a").AddComponent<Enemy>();
        w._enemies->assign({a});
    });
    Waypoint& copy = Instantiate(*first);
    // The lists must be separate objects with equal contents: the copy refers to the same enemy a,
    // not to a clone of it.
    EXPECT_NE(copy.Enemies(), first->Enemies());
    EXPECT_EQ(*copy.Enemies(), (TargetList{a}));
}

TEST_F(WaypointTest, LaunchConfettiSwitchesOnAndPlaysEveryEmitterLeft) {
    LoadPair({0, 0, 0}, {0, 0, 5}, [](Scene& scene, Waypoint& w, Waypoint&) {
        AddConfetti(scene, w, "on");
        AddConfetti(scene, w, "off", false);
        AddConfetti(scene, w, "gone");
    });
    auto* gone = Named("gone");
    Destroy(*gone);
    // Lets the destruction take effect, so the launch meets an emitter that is really gone and
    // must skip it.
    Step();
    first->LaunchConfetti();
    EXPECT_TRUE(Named("off")->ActiveSelf());
    EXPECT_TRUE(Named("off")->GetComponent<ParticleSystem>()->IsPlaying());
    EXPECT_TRUE(Named("on")->GetComponent<ParticleSystem>()->IsPlaying());
}

TEST_F(WaypointTest, ChangeQueriesReportMovedPositionsOnce) {
    LoadPair({1, 0, 0}, {5, 0, 0}, [](Scene&, Waypoint&, Waypoint&) {});
    // These queries change state: each stores the position it saw, so the order of the calls
    // matters. The first one reports a change because nothing was stored before.
    EXPECT_TRUE(first->PositionWasChanged());
    EXPECT_FALSE(first->PositionWasChanged());
    first->GetTransform().SetPosition({1, 0, 1e-6f});  // below the threshold
    EXPECT_FALSE(first->PositionWasChanged());
    // The next waypoint's position is remembered separately, so this first query reports a change
    // despite the earlier calls.
    EXPECT_TRUE(first->NextPositionWasChanged());
    second->GetTransform().SetPosition({5, 1, 0});
    EXPECT_TRUE(first->NextPositionWasChanged());
    EXPECT_FALSE(first->NextPositionWasChanged());
    EXPECT_FALSE(second->NextPositionWasChanged());  // no next waypoint

    struct Case {
        float compared, value, range;
        bool expected;
    };
    // The range is open at both ends: around 1.0 with 0.5, both 0.5 and 1.5 are rejected while 0.6
    // is accepted. These bounds are exact in binary, so rounding does not blur the edge cases.
    for (const Case& c : {Case{1.0f, 1.0f, 0.5f, true}, Case{1.5f, 1.0f, 0.5f, false},
                          Case{0.5f, 1.0f, 0.5f, false}, Case{0.6f, 1.0f, 0.5f, true}})
        EXPECT_EQ(Waypoint::EquateWithRange(c.compared, c.value, c.range), c.expected) << c.compared;
}

}  // namespace
}  // namespace daub::testing
