/*
 * Checks that physics bodies follow their game objects when these are copied, disabled,
 * deactivated, destroyed or given a new collider in flight. The tests build objects with the
 * fixture's helpers, change their state and compare two views of the result: the components, and
 * downward rays that show what the physics world holds. The order of checks and steps matters,
 * because some changes reach the world only with the next step.
 */
#include "PhysicsTest.h"
#include "platform/core/Objects.h"
#include "platform/physics/CharacterJoint.h"

namespace daub::testing {
namespace {

class LifecycleTest : public PhysicsTest {};

TEST_F(LifecycleTest, AnInstantiatedCopyCarriesTheSettingsAndGetsABodyOfItsOwn) {
    CreateGround();
    GameObject& ball = CreateSphere("Ball", Vector3(0.0f, 0.5f, 0.0f), 0.5f, 3.0f);
    Body(ball).SetDrag(0.5f);
    Body(ball).SetInterpolation(RigidbodyInterpolation::Interpolate);
    ball.GetComponent<SphereCollider>()->SetRadius(0.25f);
    Simulate(1.0);

    GameObject& copy = Instantiate(ball);
    copy.GetTransform().SetPosition(Vector3(3.0f, 4.0f, 0.0f));
    EXPECT_EQ(Body(copy).Mass(), 3.0f);
    EXPECT_EQ(Body(copy).Drag(), 0.5f);
    EXPECT_EQ(Body(copy).Interpolation(), RigidbodyInterpolation::Interpolate);
    EXPECT_EQ(copy.GetComponent<SphereCollider>()->Radius(), 0.25f);
    // Ten steps of 0.02 s bring a free body close to -2, a little less under drag, while the
    // resting ball stays near 0. The velocities can differ like this only if the copy has its own
    // body.
    Step(10);
    EXPECT_LT(Body(copy).Velocity().y, -1.0f);
    EXPECT_NEAR(Body(ball).Velocity().y, 0.0f, 0.05f);
    Simulate(2.0);
    // Both rest at the height of the changed radius 0.25, not at the 0.5 given on creation.
    EXPECT_NEAR(copy.GetTransform().Position().y, 0.25f, 0.02f);
    EXPECT_NEAR(ball.GetTransform().Position().y, 0.25f, 0.02f);
}

TEST_F(LifecycleTest, ACopiedJointJoinsTheCopiedBodies) {
    GameObject& root = CreateBox("Root", Vector3(0.0f, 5.0f, 0.0f), Vector3(0.2f));
    Body(root).SetKinematic(true);
    GameObject& arm = CreateSphere("Arm", Vector3(1.0f, 5.0f, 0.0f), 0.2f, 1.0f, &root.GetTransform());
    auto& joint = arm.AddComponent<CharacterJoint>();
    joint.SetConnectedBody(&Body(root));
    // The anchor is in the arm's space: 1 - 1 = 0 puts the pivot on the root's centre, hence the
    // one-unit swing checked below.
    joint.SetAnchor(Vector3(-1.0f, 0.0f, 0.0f));

    GameObject& copy = Instantiate(root);
    copy.GetTransform().SetPosition(Vector3(10.0f, 5.0f, 0.0f));
    GameObject& copiedArm = copy.GetTransform().GetChild(0)->GetGameObject();
    EXPECT_EQ(copiedArm.GetComponent<CharacterJoint>()->ConnectedBody(), &Body(copy));
    Simulate(2.0);
    // Each arm swings on its own root: one unit from it, below it.
    for (GameObject* pair : {&root, &copy}) {
        const Transform& pivot = pair->GetTransform();
        const Vector3 hand = pivot.GetChild(0)->Position();
        EXPECT_NEAR(glm::distance(hand, pivot.Position()), 1.0f, 0.06f) << pair->Name();
        EXPECT_LT(hand.y, 4.5f) << pair->Name();
    }
}

TEST_F(LifecycleTest, ADisabledRigidbodyLeavesItsCollidersStatic) {
    GameObject& box = CreateBox("Box", Vector3(0.0f, 3.0f, 0.0f));
    auto& body = Body(box);
    body.SetEnabled(false);
    Simulate(0.5);
    EXPECT_EQ(box.GetTransform().Position().y, 3.0f);
    EXPECT_EQ(box.GetComponent<Collider>()->AttachedRigidbody(), nullptr);
    EXPECT_EQ(HitBelow(Vector3(0.0f, 10.0f, 0.0f)), box.GetComponent<Collider>());
    body.SetEnabled(true);
    Simulate(0.5);
    // Half a second of free fall covers a little over 1.2 units, enough to bring the box from 3.0
    // below 2.0.
    EXPECT_LT(box.GetTransform().Position().y, 2.0f);
}

TEST_F(LifecycleTest, DeactivatingATreeTakesItsBodiesOutAndBringsThemBackWhereTheyWere) {
    GameObject& root = CreateSphere("Root", Vector3(0.0f, 2.0f, 0.0f));
    CreateSphere("Child", Vector3(2.0f, 2.0f, 0.0f), 0.5f, 1.0f, &root.GetTransform());
    // Only the root loses its gravity. The child would sink about 0.216 in the ten steps below if
    // it were still simulated, so its unchanged height shows that it was out of the world.
    Body(root).SetUseGravity(false);
    root.SetActive(false);
    EXPECT_EQ(HitBelow(Vector3(0.0f, 10.0f, 0.0f)), nullptr);
    EXPECT_EQ(HitBelow(Vector3(2.0f, 10.0f, 0.0f)), nullptr);
    Step(10);
    root.SetActive(true);
    EXPECT_EQ(HitBelow(Vector3(2.0f, 10.0f, 0.0f))->Name(), "Child");
    EXPECT_NEAR(Body(*Named("Child")).Position().y, 2.0f, 1e-5f);
}

TEST_F(LifecycleTest, ADestroyedBodyIsGoneAtTheEndOfTheFrame) {
    GameObject& ball = CreateSphere("Ball", Vector3(0.0f), 0.5f, 1.0f);
    Body(ball).SetUseGravity(false);
    Destroy(ball);
    // Destroy is deferred: until the next step the object can still be used and hit.
    EXPECT_EQ(HitBelow(Vector3(0.0f, 10.0f, 0.0f)), ball.GetComponent<Collider>());
    Step();
    EXPECT_EQ(HitBelow(Vector3(0.0f, 10.0f, 0.0f)), nullptr);
}

TEST_F(LifecycleTest, AColliderAddedToAFlyingBodyJoinsIt) {
    GameObject& root = CreateSphere("Root", Vector3(0.0f, 20.0f, 0.0f), 0.25f);
    Step(5);
    const float speed = Body(root).Velocity().y;
    // The wing gets no Rigidbody, so its collider has to join the root's body.
    GameObject& wing = Create("Wing", &root.GetTransform());
    wing.GetTransform().SetLocalPosition(Vector3(3.0f, 0.0f, 0.0f));
    wing.AddComponent<BoxCollider>();
    Step();
    // The body kept its motion through the rebuild.
    EXPECT_NEAR(Body(root).Velocity().y, speed - 9.81f * 0.02f, 1e-3f);
    EXPECT_EQ(HitBelow(Vector3(3.0f, 30.0f, 0.0f)), wing.GetComponent<Collider>());
    EXPECT_EQ(wing.GetComponent<Collider>()->AttachedRigidbody(), &Body(root));
}

}  // namespace
}  // namespace daub::testing
