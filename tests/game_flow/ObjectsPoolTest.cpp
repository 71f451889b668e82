/*
 * Exercises a pool that collects its child objects, lends them out and takes them back. SetUp
 * builds an inactive template outside the pool and three children under it, two of them with the
 * Effect component, and runs one frame so that Start fills the pool. A borrowed object counts as
 * free until the borrower activates it, since Condition looks only at the active flag and
 * GetObject leaves that flag alone.
 */
#include <gtest/gtest.h>

#include "game_flow/ObjectsPool.h"
#include "testing/EngineTest.h"

namespace daub::testing {
namespace {

class Effect : public Behaviour {};

// Hands out only inactive effects, as the burst-effect pools do.
class EffectPool : public ObjectsPool<Effect> {
public:
    std::vector<Ref<Effect>>& Objects() { return _objects; }
    void CallInit() { Init(); }

protected:
    bool Condition(Effect& e) override { return !e.GetGameObject().ActiveSelf(); }
};

class ObjectsPoolTest : public EngineTest {
protected:
    void SetUp() override {
        GameObject& templateObject = Create("template");
        templateObject.SetActive(false);
        prefab = &templateObject.AddComponent<Effect>();
        GameObject& poolObject = Create("pool");
        // These must exist before the frame below, because Init collects the children only once,
        // when the pool is still empty.
        for (const char* name : {"first", "second"})
            Create(name, &poolObject.GetTransform()).AddComponent<Effect>();
        plain = &Create("plain", &poolObject.GetTransform());
        pool = &poolObject.AddComponent<EffectPool>();
        pool->_prefab = prefab;
        Step();  // Start: Init collects the children
    }
    Effect* prefab = nullptr;
    GameObject* plain = nullptr;
    EffectPool* pool = nullptr;
};

TEST_F(ObjectsPoolTest, InitPoolsChildrenWithTheComponentAndDeactivatesOnlyThem) {
    ASSERT_EQ(pool->PooledCount(), 2u);
    EXPECT_EQ(pool->Objects()[0]->Name(), "first");
    EXPECT_FALSE(pool->Objects()[0]->GetGameObject().ActiveSelf());
    EXPECT_TRUE(plain->ActiveSelf());
}

TEST_F(ObjectsPoolTest, HandsOutTheFirstFreeObjectThenMakesExactlyOneCopy) {
    Effect* a = pool->GetObject();
    EXPECT_EQ(a->Name(), "first");
    a->GetGameObject().SetActive(true);
    Effect* b = pool->GetObject();
    EXPECT_EQ(b->Name(), "second");
    b->GetGameObject().SetActive(true);
    // Both pooled objects are now active, so the pool copies the template and keeps the copy,
    // going from 2 to 3.
    Effect* c = pool->GetObject();
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c, prefab);
    EXPECT_EQ(c->GetTransform().Parent(), &pool->GetTransform());
    EXPECT_EQ(pool->PooledCount(), 3u);
    EXPECT_FALSE(c->GetGameObject().ActiveSelf());  // starts as the template is
    EXPECT_EQ(pool->GetObject(), c);                // still free: not activated by the pool
}

TEST_F(ObjectsPoolTest, ReturningAnObjectReparentsItOnceWithoutDeactivating) {
    Effect* a = pool->GetObject();
    GameObject& elsewhere = Create("elsewhere");
    // The offset shows that the world position survives the return: x is still 3 under the pool's
    // own transform.
    elsewhere.GetTransform().SetPosition({3, 0, 0});
    a->GetTransform().SetParent(&elsewhere.GetTransform(), false);
    a->GetGameObject().SetActive(true);
    pool->ReturnObject(*a);
    EXPECT_EQ(pool->PooledCount(), 2u);
    EXPECT_EQ(a->GetTransform().Parent(), &pool->GetTransform());
    EXPECT_FLOAT_EQ(a->GetTransform().Position().x, 3.0f);
    EXPECT_TRUE(a->GetGameObject().ActiveSelf());

    // An object the pool has never held is taken in as a new member, so the count rises this time.
    Effect& stranger = Create("stranger").AddComponent<Effect>();
    pool->ReturnObject(stranger);
    EXPECT_EQ(pool->PooledCount(), 3u);
}

TEST_F(ObjectsPoolTest, InitWithObjectsAlreadyPooledIgnoresTheChildren) {
    Create("third", &pool->GetTransform()).AddComponent<Effect>();
    pool->CallInit();
    EXPECT_EQ(pool->PooledCount(), 2u);
    EXPECT_TRUE(Named("third")->ActiveSelf());
}

TEST_F(ObjectsPoolTest, DestroyedPooledObjectIsSkipped) {
    // Its entry comes first in the list, so GetObject has to pass over the dead reference to reach
    // the second.
    Destroy(pool->Objects()[0]->GetGameObject());
    Step();
    EXPECT_EQ(pool->GetObject()->Name(), "second");
}

}  // namespace
}  // namespace daub::testing
