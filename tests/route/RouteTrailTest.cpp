/*
 * Builds small routes, steps one frame and inspects the meshes that RouteTrail has generated by
 * then. Walked segments become a flat band on the trail object, made of vertex pairs across the
 * path, and jumps become beads on a child object. The tests compare band midpoints and vertex
 * counts with the waypoints' own sampled paths, so they hold for other sampling densities too.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "content/ProceduralShapes.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"
#include "platform/render/MeshRenderer.h"
#include "route/RouteTrail.h"
#include "route/Waypoint.h"
#include "testing/EngineTest.h"

namespace daub {
namespace {

class RouteTrailTest : public testing::EngineTest {
protected:
    void Load(std::function<void(Scene&)> build) {
        engine.Scenes().SetBuildList({{"level", [build](Scene& scene, std::string&) {
                                           build(scene);
                                           return true;
                                       }}});
        // A fatal assertion leaves only this function, not the test that called it; it also
        // requires the function to return void.
        ASSERT_TRUE(engine.Scenes().LoadNow(0));
    }
    static Waypoint& AddWaypoint(Scene& scene, const char* name, const Vector3& at) {
        GameObject& o = scene.CreateGameObject(name);
        o.GetTransform().SetPosition(at);
        return o.AddComponent<Waypoint>();
    }
};

TEST_F(RouteTrailTest, TheTrailCoversTheWalkAndBeadsTheJump) {
    Waypoint *walk = nullptr, *jump = nullptr;
    RouteTrail* trail = nullptr;
    // Capturing locals by reference is fine because the callback runs before Load returns.
    Load([&](Scene& scene) {
        walk = &AddWaypoint(scene, "walk", {0, 0, 0});
        jump = &AddWaypoint(scene, "jump", {0, 0, 6});
        Waypoint& land = AddWaypoint(scene, "land", {0, 1, 12});
        walk->_nextWaypoint = jump;
        jump->_nextWaypoint = &land;
        jump->_trajectory = TrajectoryType::JumpCurve;
        jump->_jumpAngle = 40.0f;
        land._nextWaypoint = walk;  // a loop is drawn once
        trail = &scene.CreateGameObject("trail").AddComponent<RouteTrail>();
        trail->_startWaypoint = walk;
        // The lead-in extends the band backwards from the start: 2 units behind z = 0 is z = -2.
        trail->_leadIn = 2.0f;
        trail->_lift = 0.05f;
    });
    Step();
    const auto* band = trail->GetComponent<MeshFilter>();
    ASSERT_TRUE(band && band->SharedMesh());
    const auto& v = band->SharedMesh()->Vertices();
    // The lead-in, the walk's two ends and, after the loop, the landing's way back to the start.
    ASSERT_GE(v.size(), 6u);
    // Vertices come in pairs, left and right of the path, so a pair's mean is a point on the
    // centre line. Pair 0 is the lead-in's start, pair 1 the walk's start and pair 2 its end at z
    // = 6, all raised by the lift of 0.05.
    EXPECT_NEAR(glm::distance((v[0] + v[1]) * 0.5f, Vector3(0, 0.05f, -2)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance((v[4] + v[5]) * 0.5f, Vector3(0, 0.05f, 6)), 0.0f, 1e-4f);
    ASSERT_NE(trail->GetComponent<MeshRenderer>(), nullptr);

    Transform* beads = trail->GetTransform().Find("JumpBeads");
    ASSERT_NE(beads, nullptr);
    const auto* beadMesh = beads->GetGameObject().GetComponent<MeshFilter>();
    ASSERT_TRUE(beadMesh && beadMesh->SharedMesh());
    // Building one sphere with the same size and detail gives the vertex count per bead without
    // writing it down here.
    const std::size_t perBead =
        Shapes::Build(MeshShape::Sphere, Vector3(trail->_beadSize), 8).positions.size();
    // Take-off and landing get no bead, so 12 samples would give 10 beads. This check also keeps
    // the unsigned subtraction below from wrapping.
    ASSERT_GT(jump->PathToNext().size(), 2u);
    EXPECT_EQ(beadMesh->SharedMesh()->Vertices().size(), (jump->PathToNext().size() - 2) * perBead);
}

// A trail object scaled to zero in content placed its vertices through a NaN inverse.
TEST_F(RouteTrailTest, AFlattenedTrailStillBuildsAFiniteMesh) {
    RouteTrail* trail = nullptr;
    Load([&](Scene& scene) {
        Waypoint& a = AddWaypoint(scene, "a", {1, 0, 2});
        Waypoint& b = AddWaypoint(scene, "b", {1, 0, 9});
        a._nextWaypoint = &b;
        GameObject& object = scene.CreateGameObject("trail");
        object.GetTransform().SetPosition({0, 3, 0});
        // A zero scale on one axis makes the object's matrix singular: its determinant is 1 x 0 x
        // 1 = 0, so a plain inverse would divide by zero on the way from world to local space.
        object.GetTransform().SetLocalScale({1, 0, 1});  // flat: the ground-hugging band needs no height
        trail = &object.AddComponent<RouteTrail>();
        trail->_startWaypoint = &a;
    });
    Step();
    const auto* band = trail->GetComponent<MeshFilter>();
    ASSERT_TRUE(band && band->SharedMesh());
    const auto& v = band->SharedMesh()->Vertices();
    // An empty mesh would pass the loop below without checking anything.
    ASSERT_FALSE(v.empty());
    for (const Vector3& p : v)
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    // Finite vertices are not enough; the build must also get by without logging an error.
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << ::testing::PrintToString(log.Texts(LogLevel::Error));
}

}  // namespace
}  // namespace daub
