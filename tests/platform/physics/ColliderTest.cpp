/*
 * Checks collider geometry from the outside, by casting rays straight down, reading world bounds
 * and asking for closest points. The parameterised cases each set up one collider and compare the
 * same three results with values worked out by hand. The remaining tests reshape, disable or
 * misconfigure colliders and then query again. Some of those queries follow the change without a
 * step in between, so a new radius or enabled state has to show in the very next ray.
 */
#include <functional>

#include "PhysicsTest.h"
#include "platform/math/Math.h"
#include "platform/physics/MeshCollider.h"

namespace daub::testing {
namespace {

// One collider on an object at the origin, set up by `make`; a ray straight down at `rayX` must
// strike it at `topY`, and its bounds must be `bounds`.
struct ShapeCase {
    // Becomes the last part of the test's name, so it must be unique in the list and hold only
    // letters, digits and underscores.
    const char* name;
    std::function<void(GameObject&)> make;
    float rayX;
    float topY;
    Bounds bounds;
};

class ShapeTest : public PhysicsTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ShapeTest, StandsWhereItsSettingsPutIt) {
    const ShapeCase& c = GetParam();
    GameObject& object = Create("Shape");
    c.make(object);
    RaycastHit hit;
    // Stops the test on a miss or a wrong collider, because `hit` would then hold nothing worth
    // comparing.
    ASSERT_EQ(HitBelow(Vector3(c.rayX, 20.0f, 0.0f), &hit), object.GetComponent<Collider>());
    EXPECT_NEAR(hit.point.y, c.topY, 2e-3f);
    const Bounds bounds = object.GetComponent<Collider>()->GetBounds();
    EXPECT_LT(glm::distance(bounds.center, c.bounds.center), 1e-4f);
    EXPECT_LT(glm::distance(bounds.extents, c.bounds.extents), 1e-4f);
}

// The root is the cap's height above the axis at that distance: sqrt(0.25 - 0.04) = 0.458. The
// case that uses it takes the 0.5 off again, since its capsule lies at y = 0.
const float kCapTop = 0.5f + std::sqrt(0.25f - 0.2f * 0.2f);  // 0.2 beyond the end of the inner segment

INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeTest,
    ::testing::Values(ShapeCase{"ScaledSphereWithCentre",
                                [](GameObject& o) {
                                    // A sphere stays round, so the largest scale sets its radius:
                                    // 0.5 * 2 = 1. The centre stays at y = 1 because Y is not
                                    // scaled, which puts the top at 2.
                                    o.GetTransform().SetLocalScale(Vector3(2.0f, 1.0f, 1.0f));
                                    auto& s = o.AddComponent<SphereCollider>();
                                    s.SetCentre(Vector3(0.0f, 1.0f, 0.0f));
                                },
                                0.0f, 2.0f, Bounds{Vector3(0, 1, 0), Vector3(1.0f)}},
                      ShapeCase{"CapsuleAlongY",
                                [](GameObject& o) { o.AddComponent<CapsuleCollider>().SetHeight(3.0f); },
                                0.0f, 1.5f, Bounds{Vector3(0.0f), Vector3(0.5f, 1.5f, 0.5f)}},
                      ShapeCase{"CapsuleAlongXAtItsCap",
                                [](GameObject& o) {
                                    auto& c = o.AddComponent<CapsuleCollider>();
                                    // The height includes both caps: 3 less two radii of 0.5
                                    // leaves an inner segment from -1 to 1, so the ray at x = 1.2
                                    // meets the round end.
                                    c.SetHeight(3.0f);
                                    c.SetDirection(0);
                                },
                                1.2f, kCapTop - 0.5f, Bounds{Vector3(0.0f), Vector3(1.5f, 0.5f, 0.5f)}},
                      ShapeCase{"ShortCapsuleIsASphere",
                                [](GameObject& o) {
                                    auto& c = o.AddComponent<CapsuleCollider>();
                                    // Less than the diameter of 1, so no inner segment is left and
                                    // the radius alone decides the shape: the top is at 0.5, not
                                    // 0.2.
                                    c.SetHeight(0.4f);
                                    c.SetDirection(2);
                                },
                                0.0f, 0.5f, Bounds{Vector3(0.0f), Vector3(0.5f)}},
                      ShapeCase{"RotatedBoxWithCentre",
                                [](GameObject& o) {
                                    // A quarter turn about Y turns the half sizes (1, 0.5, 2) into
                                    // world extents (2, 0.5, 1). The ray at x = 1.5 would miss if
                                    // the rotation were ignored.
                                    o.GetTransform().SetRotation(Quat::Euler(0.0f, 90.0f, 0.0f));
                                    auto& b = o.AddComponent<BoxCollider>();
                                    b.SetSize(Vector3(2.0f, 1.0f, 4.0f));
                                    b.SetCentre(Vector3(0.0f, 0.5f, 0.0f));
                                },
                                1.5f, 1.0f, Bounds{Vector3(0.0f, 0.5f, 0.0f), Vector3(2.0f, 0.5f, 1.0f)}},
                      ShapeCase{"MeshQuad",
                                [](GameObject& o) {
                                    o.GetTransform().SetPosition(Vector3(0.0f, 0.25f, 0.0f));
                                    // Both triangles are wound so that (b - a) x (c - a) points
                                    // up, towards the ray. At x = 0.5, z = 0 the ray stays off the
                                    // diagonal they share.
                                    o.AddComponent<MeshCollider>().SetTriangles(
                                        {Vector3(-1, 0, -1), Vector3(1, 0, -1), Vector3(1, 0, 1),
                                         Vector3(-1, 0, 1)},
                                        {0, 2, 1, 0, 3, 2});
                                },
                                0.5f, 0.25f, Bounds{Vector3(0.0f, 0.25f, 0.0f), Vector3(1.0f, 0.0f, 1.0f)}}),
    [](const ::testing::TestParamInfo<ShapeCase>& p) { return std::string(p.param.name); });

class ColliderTest : public PhysicsTest {};

TEST_F(ColliderTest, ClosestPointLiesOnTheSurfaceOrIsThePointItselfInside) {
    GameObject& object = Create("Shapes");
    object.GetTransform().SetPosition(Vector3(10.0f, 0.0f, 0.0f));
    auto& capsule = object.AddComponent<CapsuleCollider>();
    capsule.SetHeight(3.0f);
    EXPECT_LT(glm::distance(capsule.ClosestPoint(Vector3(10.0f, 5.0f, 0.0f)), Vector3(10.0f, 1.5f, 0.0f)),
              1e-5f);
    // At y = 0.3 the point is beside the inner segment, so the answer differs only sideways, one
    // radius from the axis.
    EXPECT_LT(glm::distance(capsule.ClosestPoint(Vector3(13.0f, 0.3f, 0.0f)), Vector3(10.5f, 0.3f, 0.0f)),
              1e-5f);
    // Exact equality, because an inside point must come back unchanged instead of being moved to
    // the surface.
    EXPECT_EQ(capsule.ClosestPoint(Vector3(10.1f, 0.9f, 0.0f)), Vector3(10.1f, 0.9f, 0.0f));

    GameObject& boxObject = Create("Box");
    boxObject.GetTransform().SetRotation(Quat::Euler(0.0f, 0.0f, 45.0f));
    auto& box = boxObject.AddComponent<BoxCollider>();
    // Half the diagonal of a unit square, 0.707: turned by 45 degrees about Z, the default box has
    // an edge straight above its centre.
    const float corner = std::sqrt(0.5f);
    EXPECT_LT(glm::distance(box.ClosestPoint(Vector3(0.0f, 5.0f, 0.0f)), Vector3(0.0f, corner, 0.0f)), 1e-5f);
    EXPECT_EQ(box.ClosestPoint(Vector3(0.1f, 0.1f, 0.1f)), Vector3(0.1f, 0.1f, 0.1f));

    GameObject& meshObject = Create("Mesh");
    auto& mesh = meshObject.AddComponent<MeshCollider>();
    ASSERT_TRUE(mesh.SetTriangles({Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 0, 1)}, {0, 1, 2}));
    EXPECT_LT(glm::distance(mesh.ClosestPoint(Vector3(0.2f, 3.0f, 0.2f)), Vector3(0.2f, 0.0f, 0.2f)), 1e-5f);
    // The point lies past the slanted edge x + z = 1, and the nearest place on that edge is its
    // middle.
    EXPECT_LT(glm::distance(mesh.ClosestPoint(Vector3(2.0f, 0.0f, 2.0f)), Vector3(0.5f, 0.0f, 0.5f)), 1e-5f);
}

TEST_F(ColliderTest, ChangingAShapeReshapesItInTheWorld) {
    GameObject& ball = CreateSphere("Ball", Vector3(0.0f), 0.5f, 0.0f);
    RaycastHit hit;
    ASSERT_TRUE(HitBelow(Vector3(0.0f, 5.0f, 0.0f), &hit));
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
    // No step runs before the next ray, so the query itself must already see the new radius.
    ball.GetComponent<SphereCollider>()->SetRadius(2.0f);
    ASSERT_TRUE(HitBelow(Vector3(0.0f, 5.0f, 0.0f), &hit));
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
}

TEST_F(ColliderTest, ADegenerateScaleKeepsTheColliderOutOfTheWorld) {
    GameObject& flat = Create("Flat");
    // Leaves the box no thickness along Y, so there is no solid shape to build.
    flat.GetTransform().SetLocalScale(Vector3(1.0f, 0.0f, 1.0f));
    flat.AddComponent<BoxCollider>();
    EXPECT_EQ(HitBelow(Vector3(0.0f, 5.0f, 0.0f)), nullptr);
    EXPECT_TRUE(log.Contains(
        LogLevel::Error,
        "BoxCollider on 'Flat': the scale (1, 0, 1) of its transform makes the shape degenerate; "
        "it stays out of the physics world"));
}

TEST_F(ColliderTest, MeshesAreStaticGroundButAreRefusedOnABody) {
    GameObject& floor = Create("Floor");
    floor.AddComponent<MeshCollider>().SetTriangles(
        {Vector3(-5, 0, -5), Vector3(5, 0, -5), Vector3(5, 0, 5), Vector3(-5, 0, 5)}, {0, 2, 1, 0, 3, 2});
    GameObject& ball = CreateSphere("Ball", Vector3(0.0f, 2.0f, 0.0f));
    Simulate(2.0);
    EXPECT_NEAR(ball.GetTransform().Position().y, 0.5f, 0.02f);

    // As a child of the ball, the part counts towards the ball's rigid body, which is what makes
    // its mesh unacceptable.
    GameObject& part = Create("Part", &ball.GetTransform());
    part.AddComponent<MeshCollider>().SetTriangles({Vector3(0, 3, 0), Vector3(1, 3, 0), Vector3(0, 3, 1)},
                                                   {0, 1, 2});
    Step();
    EXPECT_EQ(log.Count(LogLevel::Error, "MeshCollider on 'Part': triangle meshes are static only"), 1);
    // The refused triangle lies above the ball, and the ray must still report the ball's own
    // collider.
    EXPECT_EQ(HitBelow(Vector3(0.2f, 10.0f, 0.2f)), ball.GetComponent<Collider>());
}

TEST_F(ColliderTest, ADisabledColliderLeavesTheWorldUntilEnabledAgain) {
    GameObject& box = CreateBox("Box", Vector3(0.0f), Vector3(1.0f), 0.0f);
    // The same component is kept throughout, so the last check also proves that enabling brings
    // back this very collider.
    auto& collider = *box.GetComponent<BoxCollider>();
    collider.SetEnabled(false);
    EXPECT_EQ(HitBelow(Vector3(0.0f, 5.0f, 0.0f)), nullptr);
    collider.SetEnabled(true);
    EXPECT_EQ(HitBelow(Vector3(0.0f, 5.0f, 0.0f)), &collider);
}

}  // namespace
}  // namespace daub::testing
