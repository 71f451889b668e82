// What joins the world in one flush enters Bullet's broadphase together, in an order that keeps its
// tree shallow however the objects were laid out, and the same order every time; bodies whose settings
// are given as they are made (a load's props as they wake) wait for that one flush instead of each
// flushing the world alone.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "PhysicsTest.h"
#include "platform/physics/BulletSettings.h"
#include "platform/physics/BulletWorld.h"

namespace daub::testing {
namespace {

using detail::JoinOrder;

struct OrderCase {
    const char* name;
    std::vector<btVector3> centres;
    std::vector<std::size_t> order;
};

TEST(JoinOrder, MediansOfTheWidestAxisLevelByLevel) {
    const auto line = [](int n, float step) {
        std::vector<btVector3> centres;
        for (int i = 0; i < n; ++i)
            centres.emplace_back(3.0f + step * static_cast<float>(i), 1.0f, -2.0f);
        return centres;
    };
    const OrderCase cases[] = {
        {"nothing", {}, {}},
        {"one", {btVector3(4, 5, 6)}, {0}},
        {"a line in the batch's order", line(7, 2.0f), {3, 1, 5, 0, 2, 4, 6}},
        {"a line against the batch's order", line(7, -2.0f), {3, 5, 1, 6, 4, 2, 0}},
        // Split along z, the widest; along x the middle one would come first.
        {"the widest axis", {btVector3(0, 0, 0), btVector3(1, 0, 10), btVector3(2, 0, 5)}, {2, 0, 1}},
        // Equal centres are told apart by their place in the batch.
        {"equal centres", std::vector<btVector3>(4, btVector3(1, 1, 1)), {2, 1, 3, 0}},
    };
    for (const OrderCase& c : cases)
        EXPECT_EQ(JoinOrder(c.centres), c.order) << c.name;
}

class JoinOrderWorldTest : public PhysicsTest {
protected:
    const btDbvtBroadphase& Broadphase() {
        return static_cast<const btDbvtBroadphase&>(*World().Impl().World().getBroadphase());
    }
    // New proxies go to the tree of moving objects until a step finds them resting.
    int NewTreeDepth() { return btDbvt::maxdepth(Broadphase().m_sets[0].m_root); }
    static int ProxyId(GameObject& object) {
        const detail::ColliderRecord* c = detail::WorldImpl::RecordOf(*object.GetComponent<Collider>());
        const btCollisionObject* bullet = c->object ? c->object.get() : c->owner->body.get();
        return bullet->getBroadphaseHandle()->m_uniqueId;
    }
    // A row of boxes along x, made left to right: the order that deepened the tree by a level a box.
    std::vector<GameObject*> Row(int count, float mass) {
        std::vector<GameObject*> row;
        for (int i = 0; i < count; ++i)
            row.push_back(&CreateBox("Box" + std::to_string(i),
                                     Vector3(1.5f * static_cast<float>(i), 3.0f, 2.0f), Vector3(1.0f), mass));
        return row;
    }
    static int Log2(int n) { return static_cast<int>(std::ceil(std::log2(static_cast<double>(n)))); }
};

TEST_F(JoinOrderWorldTest, ALongRowJoinsAsAShallowTree) {
    constexpr int kBoxes = 2000;
    Row(kBoxes, 0.0f);
    Physics::SyncTransforms();
    ASSERT_EQ(Broadphase().m_sets[0].m_leaves, kBoxes);
    // Made left to right, one after another, the row would be a spine of about a thousand levels.
    EXPECT_LE(NewTreeDepth(), 2 * Log2(kBoxes));
}

TEST_F(JoinOrderWorldTest, BodiesSetUpAsTheyAreMadeJoinInOneFlush) {
    constexpr int kBodies = 300;
    std::vector<GameObject*> row = Row(kBodies, 2.0f);  // SetMass on each as it is made
    for (GameObject* box : row) {
        Body(*box).SetDrag(0.5f);
        Body(*box).SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
        Body(*box).SetVelocity(Vector3(0.0f, 1.5f, 0.0f));
        Body(*box).SetAngularVelocity(Vector3(0.0f, 0.0f, 2.0f));
    }
    for (GameObject* box : row)
        ASSERT_EQ(detail::WorldImpl::RecordOf(Body(*box))->body, nullptr) << "made before the flush";
    Physics::SyncTransforms();
    EXPECT_LE(NewTreeDepth(), 2 * Log2(kBodies));
    // The settings given while they waited are the bodies'.
    for (GameObject* box : {row.front(), row.back()}) {
        const btRigidBody& body = *detail::WorldImpl::RecordOf(Body(*box))->body;
        EXPECT_FLOAT_EQ(body.getInvMass(), 0.5f);
        EXPECT_GT(body.getLinearDamping(), 0.0f);
        EXPECT_GT(body.getCcdMotionThreshold(), 0.0f);
        EXPECT_FLOAT_EQ(body.getLinearVelocity().y(), 1.5f);
        EXPECT_FLOAT_EQ(body.getAngularVelocity().z(), 2.0f);
    }
}

TEST_F(JoinOrderWorldTest, ASmallBatchJoinsInTheOrderItWasMade) {
    for (const int count :
         {static_cast<int>(detail::kOrderedJoinFrom) - 1, static_cast<int>(detail::kOrderedJoinFrom)}) {
        SCOPED_TRACE(count);
        std::vector<GameObject*> row = Row(count, 0.0f);
        Physics::SyncTransforms();
        std::vector<int> ids;
        for (GameObject* box : row)
            ids.push_back(ProxyId(*box));
        const bool madeOrder = std::is_sorted(ids.begin(), ids.end());
        EXPECT_EQ(madeOrder, count < static_cast<int>(detail::kOrderedJoinFrom));
        if (!madeOrder) {  // the middle box first
            EXPECT_EQ(*std::min_element(ids.begin(), ids.end()), ids[static_cast<std::size_t>(count / 2)]);
        }
        for (GameObject* box : row)
            Destroy(*box);
        engine.ProcessDestroys();
    }
}

TEST_F(JoinOrderWorldTest, TheSameLoadJoinsInTheSameOrder) {
    // The same scattered boxes loaded twice: their proxies come out in the same order.
    std::vector<std::vector<int>> runs;
    for (int run = 0; run < 2; ++run) {
        std::vector<GameObject*> boxes;
        for (int i = 0; i < 150; ++i) {
            const float x = std::fmod(37.0f * static_cast<float>(i), 101.0f);
            const float z = std::fmod(53.0f * static_cast<float>(i), 67.0f);
            boxes.push_back(
                &CreateBox("Box", Vector3(x, 0.5f * static_cast<float>(i % 3), z), Vector3(1.0f), 0.0f));
        }
        Physics::SyncTransforms();
        std::vector<int> ids;
        for (GameObject* box : boxes)
            ids.push_back(ProxyId(*box));
        const int first = *std::min_element(ids.begin(), ids.end());
        for (int& id : ids)
            id -= first;
        runs.push_back(ids);
        for (GameObject* box : boxes)
            Destroy(*box);
        engine.ProcessDestroys();
    }
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_FALSE(std::is_sorted(runs[0].begin(), runs[0].end()));  // not simply the made order
}

}  // namespace
}  // namespace daub::testing
