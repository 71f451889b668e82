/*
 * Checks what overlap, ray and sphere-cast queries find, and how layers, triggers and moved
 * transforms change the answer. Most scenes use static shapes at round positions, so the expected
 * distances follow from centre and half size, and limits are set just inside or outside them.
 * Overlap results are compared as sorted names. The last tests also run the simulation, to show
 * that layer settings decide which bodies collide while queries follow their own mask.
 */
#include <algorithm>

#include "PhysicsTest.h"

namespace daub::testing {
namespace {

class QueryTest : public PhysicsTest {
protected:
    // Sorting makes the comparison independent of the order in which the query returns colliders,
    // so expected lists must be in alphabetical order.
    static std::vector<std::string> Names(const std::vector<Collider*>& colliders) {
        std::vector<std::string> names;
        for (const Collider* c : colliders)
            names.push_back(c->Name());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Returns the object it was given, so that a create call can be wrapped and its result still
    // used.
    GameObject& OnLayer(GameObject& object, int layer) {
        object.SetLayer(layer);
        return object;
    }
};

TEST_F(QueryTest, OverlapSphereReturnsOnlyTheMaskedLayersWithinTheRadius) {
    OnLayer(CreateSphere("Default", Vector3(1.0f, 0.0f, 0.0f), 0.5f, 0.0f), 0);
    OnLayer(CreateSphere("Part", Vector3(-1.0f, 0.0f, 0.0f)), 6);
    OnLayer(CreateBox("Crate", Vector3(0.0f, 0.0f, 2.0f)), 7);
    OnLayer(CreateSphere("FarPart", Vector3(0.0f, 0.0f, -4.0f)), 6);
    // A compound whose child sits on another layer than the body.
    GameObject& root = OnLayer(CreateSphere("Root", Vector3(0.0f, 2.5f, 0.0f), 0.2f), 0);
    // A mass of 0 makes the limb part of the root's body. The query must go by the collider's own
    // layer 6, not by the body's layer 0.
    OnLayer(CreateSphere("Limb", Vector3(0.0f, 1.5f, 0.0f), 0.2f, 0.0f, &root.GetTransform()), 6);

    using Strings = std::vector<std::string>;
    EXPECT_EQ(Names(Physics::OverlapSphere(Vector3(0.0f), 2.0f, LayerMask::Of(6))),
              (Strings{"Limb", "Part"}));
    EXPECT_EQ(Names(Physics::OverlapSphere(Vector3(0.0f), 2.0f, LayerMask::Of(6) | LayerMask::Of(7))),
              (Strings{"Crate", "Limb", "Part"}));
    // Without a mask all these layers count and only distance decides. Root's nearest point is at
    // 2.3 and FarPart's at 3.5, both beyond the radius of 2.
    EXPECT_EQ(Names(Physics::OverlapSphere(Vector3(0.0f), 2.0f)),
              (Strings{"Crate", "Default", "Limb", "Part"}));
    // Radius 4 now reaches FarPart and Root, but Root is on layer 0 and stays out.
    EXPECT_EQ(Names(Physics::OverlapSphere(Vector3(0.0f), 4.0f, LayerMask::Of(6))),
              (Strings{"FarPart", "Limb", "Part"}));
    EXPECT_TRUE(Physics::OverlapSphere(Vector3(0.0f), 2.0f, LayerMask::Of(3)).empty());
}

TEST_F(QueryTest, OverlapSphereCountsTouchingShapesAndNotNearMisses) {
    CreateBox("Overlapping", Vector3(1.4f, 0.0f, 0.0f), Vector3(1.0f), 0.0f);  // face at 0.9
    CreateBox("Missed", Vector3(-1.6f, 0.0f, 0.0f), Vector3(1.0f), 0.0f);      // face at 1.1
    CreateSphere("Ball", Vector3(0.0f, 0.0f, 1.45f), 0.5f, 0.0f);              // surface at 0.95
    // Exactly on the query sphere's surface: distance 0 counts as touching.
    CreateBox("TouchingBox", Vector3(0.0f, 1.5f, 0.0f), Vector3(1.0f), 0.0f);      // face at 1.0
    CreateSphere("TouchingBall", Vector3(0.0f, 0.0f, -1.5f), 0.5f, 0.0f);          // surface at 1.0
    CreateSphere("MissedBall", Vector3(0.0f, -1.5f, 0.0f), 0.499f, 0.0f);          // surface at 1.001
    // Contact is inclusive, yet any tolerance must stay below 0.001, or MissedBall would be found.
    // The touching shapes use values such as 1.5 and 0.5, which floats hold exactly, so their
    // distance is truly 0.
    EXPECT_EQ(Names(Physics::OverlapSphere(Vector3(0.0f), 1.0f)),
              (std::vector<std::string>{"Ball", "Overlapping", "TouchingBall", "TouchingBox"}));
}

TEST_F(QueryTest, TheFillingOverlapReusesTheCallersList) {
    CreateSphere("A", Vector3(0.0f), 0.5f, 0.0f);
    CreateSphere("B", Vector3(3.0f, 0.0f, 0.0f), 0.5f, 0.0f);
    // The list starts with stale entries to show that a query replaces the contents instead of
    // appending to them.
    std::vector<Collider*> found{nullptr, nullptr, nullptr};
    EXPECT_EQ(Physics::OverlapSphere(Vector3(0.0f), 1.0f, found), 1);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->Name(), "A");
    // From x = 3 with radius 5 both spheres are in reach: A's surface is 2.5 away, and B lies at
    // the centre.
    EXPECT_EQ(Physics::OverlapSphere(Vector3(3.0f, 0.0f, 0.0f), 5.0f, found), 2);
    // An empty result must clear the two entries left by the query before.
    EXPECT_EQ(Physics::OverlapSphere(Vector3(30.0f, 0.0f, 0.0f), 1.0f, found), 0);
    EXPECT_TRUE(found.empty());
}

TEST_F(QueryTest, RaycastFindsTheNearestMaskedColliderWithinTheDistance) {
    OnLayer(CreateBox("Near", Vector3(0.0f, 0.0f, 5.0f), Vector3(1.0f), 0.0f), 0);
    OnLayer(CreateBox("Far", Vector3(0.0f, 0.0f, 10.0f), Vector3(1.0f), 0.0f), 3);
    const Vector3 forward(0.0f, 0.0f, 2.0f);  // need not be unit length
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0.0f), forward, 100.0f, hit));
    EXPECT_EQ(hit.collider->Name(), "Near");
    // Distance is in world units, not in multiples of the direction: the near face is at 5 - 0.5 =
    // 4.5, although the direction has length 2.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_LT(glm::distance(hit.point, Vector3(0.0f, 0.0f, 4.5f)), 1e-4f);
    EXPECT_LT(glm::distance(hit.normal, Vector3(0.0f, 0.0f, -1.0f)), 1e-4f);
    EXPECT_EQ(hit.GetRigidbody(), nullptr);

    // With the mask on layer 3 the ray passes through Near and reaches Far's face at 10 - 0.5 =
    // 9.5.
    ASSERT_TRUE(Physics::Raycast(Vector3(0.0f), forward, 100.0f, hit, LayerMask::Of(3)));
    EXPECT_EQ(hit.collider->Name(), "Far");
    EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);
    // The limit of 4.4 ends just before the face at 4.5.
    EXPECT_FALSE(Physics::Raycast(Vector3(0.0f), forward, 4.4f));
    EXPECT_TRUE(Physics::Raycast(Vector3(0.0f), forward));
    EXPECT_FALSE(Physics::Raycast(Vector3(0.0f), -forward));
}

TEST_F(QueryTest, RaysWithoutADistanceReachFarBeyondEveryUsualLimit) {
    CreateBox("Distant", Vector3(0.0f, 0.0f, 5000.0f), Vector3(10.0f), 0.0f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0.0f), Vector3(0, 0, 1), Physics::Unlimited, hit));
    EXPECT_EQ(hit.collider->Name(), "Distant");
    // The box is 10 deep, so its face is at 5000 - 5 = 4995. The limit of 4990 further down ends 5
    // units short of it.
    EXPECT_NEAR(hit.distance, 4995.0f, 0.01f);
    EXPECT_TRUE(Physics::Raycast(Vector3(0.0f), Vector3(0, 0, 1)));
    EXPECT_FALSE(Physics::Raycast(Vector3(0.0f), Vector3(0, 0, 1), 4990.0f));
}

TEST_F(QueryTest, TriggersAreHitUnlessQueriesAreToldToSkipThem) {
    GameObject& zone = CreateBox("Zone", Vector3(0.0f, 0.0f, 3.0f), Vector3(1.0f), 0.0f);
    zone.GetComponent<Collider>()->SetTrigger(true);
    CreateBox("Wall", Vector3(0.0f, 0.0f, 6.0f), Vector3(1.0f), 0.0f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0.0f), Vector3(0, 0, 1), 100.0f, hit));
    EXPECT_EQ(hit.collider->Name(), "Zone");
    // From here on the ray passes the zone and reaches the wall behind it. The setting also covers
    // overlaps: the last query lies wholly inside the zone and finds nothing.
    Physics::SetQueriesHitTriggers(false);
    ASSERT_TRUE(Physics::Raycast(Vector3(0.0f), Vector3(0, 0, 1), 100.0f, hit));
    EXPECT_EQ(hit.collider->Name(), "Wall");
    EXPECT_TRUE(Physics::OverlapSphere(Vector3(0.0f, 0.0f, 3.0f), 0.2f).empty());
}

TEST_F(QueryTest, SphereCastStopsWhereTheSphereFirstTouches) {
    CreateBox("Wall", Vector3(0.0f, 0.0f, 5.0f), Vector3(4.0f, 4.0f, 1.0f), 0.0f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast(Vector3(0.0f), 0.5f, Vector3(0, 0, 1), 100.0f, hit));
    EXPECT_EQ(hit.collider->Name(), "Wall");
    // Distance is how far the sphere's centre travels, while the point lies on the wall. The face
    // is at 4.5, so the centre stops one radius earlier, at 4.0.
    EXPECT_NEAR(hit.distance, 4.0f, 0.01f);
    EXPECT_NEAR(hit.point.z, 4.5f, 0.01f);
    EXPECT_LT(glm::distance(hit.normal, Vector3(0.0f, 0.0f, -1.0f)), 1e-3f);
    EXPECT_FALSE(Physics::SphereCast(Vector3(0.0f), 0.5f, Vector3(0, 0, 1), 3.9f, hit));
    // A ray through the gap beside the wall misses; the wider sphere does not.
    EXPECT_FALSE(Physics::Raycast(Vector3(2.3f, 0.0f, 0.0f), Vector3(0, 0, 1), 100.0f));
    // The wall ends at x = 2. A sphere of radius 0.5 at x = 2.3 reaches back to 1.8 and overlaps
    // it by 0.2.
    EXPECT_TRUE(Physics::SphereCast(Vector3(2.3f, 0.0f, 0.0f), 0.5f, Vector3(0, 0, 1), 100.0f, hit));
}

TEST_F(QueryTest, QueriesSeeMovedCollidersAfterTheStepOrASync) {
    GameObject& box = CreateBox("Box", Vector3(0.0f), Vector3(1.0f), 0.0f);
    // A new collider can be hit at once, without a step or a sync.
    EXPECT_EQ(HitBelow(Vector3(0.0f, 5.0f, 0.0f)), box.GetComponent<Collider>());
    box.GetTransform().SetPosition(Vector3(10.0f, 0.0f, 0.0f));
    EXPECT_EQ(HitBelow(Vector3(0.0f, 5.0f, 0.0f)), box.GetComponent<Collider>());  // until synced
    Physics::SyncTransforms();
    EXPECT_EQ(HitBelow(Vector3(0.0f, 5.0f, 0.0f)), nullptr);
    EXPECT_EQ(HitBelow(Vector3(10.0f, 5.0f, 0.0f)), box.GetComponent<Collider>());
    box.GetTransform().SetPosition(Vector3(20.0f, 0.0f, 0.0f));
    // A step takes over moved transforms by itself, so no explicit sync is needed here.
    Step();
    EXPECT_EQ(HitBelow(Vector3(20.0f, 5.0f, 0.0f)), box.GetComponent<Collider>());
}

TEST_F(QueryTest, IgnoredLayerPairsPassThroughEachOtherButStayVisibleToQueries) {
    GameObject& ground = CreateGround();
    ground.SetLayer(9);
    GameObject& ghost = CreateSphere("Ghost", Vector3(-2.0f, 0.5f, 0.0f));
    ghost.SetLayer(8);
    GameObject& solid = CreateSphere("Solid", Vector3(2.0f, 0.5f, 0.0f));
    // Both spheres must rest on the ground first, so that the change below has to end a contact
    // that already exists.
    Simulate(0.5);
    ASSERT_NEAR(ghost.GetTransform().Position().y, 0.5f, 0.02f);

    // The pair is set as (9, 8) and read as (8, 9), because the order of the layers does not
    // matter. Layer 8 against itself is unaffected.
    Physics::IgnoreLayerCollision(9, 8);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 9));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 8));
    Simulate(1.0);
    // One second of free fall is about 4.9 units, which takes the ghost from 0.5 to well below -2.
    EXPECT_LT(ghost.GetTransform().Position().y, -2.0f);  // the resting pair was dropped
    EXPECT_NEAR(solid.GetTransform().Position().y, 0.5f, 0.02f);
    // The ray runs at x = 5, clear of both spheres, so only the ground can be hit.
    EXPECT_EQ(HitBelow(Vector3(5.0f, 5.0f, 0.0f), nullptr), ground.GetComponent<Collider>());

    // Passing false lets the pair collide again, so a new sphere on layer 8 lands on the ground.
    Physics::IgnoreLayerCollision(8, 9, false);
    GameObject& later = CreateSphere("Later", Vector3(0.0f, 2.0f, 0.0f));
    later.SetLayer(8);
    Simulate(2.0);
    EXPECT_NEAR(later.GetTransform().Position().y, 0.5f, 0.02f);
}

TEST_F(QueryTest, ChangingAnObjectsLayerChangesWhatItCollidesWith) {
    GameObject& ground = CreateGround();
    ground.SetLayer(9);
    Physics::IgnoreLayerCollision(9, 8);
    GameObject& ball = CreateSphere("Ball", Vector3(0.0f, 0.5f, 0.0f));
    Simulate(0.5);
    ASSERT_NEAR(ball.GetTransform().Position().y, 0.5f, 0.02f);
    // The layer changes while the ball rests on the ground, so the existing contact must be judged
    // again under the new layer.
    ball.SetLayer(8);
    Simulate(1.0);
    EXPECT_LT(ball.GetTransform().Position().y, -2.0f);
    // Query masks follow the change too: the ball is gone from its old layer and found on the new
    // one.
    EXPECT_TRUE(Physics::OverlapSphere(ball.GetTransform().Position(), 0.1f, LayerMask::Of(0)).empty());
    EXPECT_EQ(Physics::OverlapSphere(ball.GetTransform().Position(), 0.1f, LayerMask::Of(8)).size(), 1u);
}

}  // namespace
}  // namespace daub::testing
