/*
 * Checks what Instantiate carries over to a copy. Field values are copied, references to objects
 * inside the copied tree are redirected to their copies, and references to objects outside it keep
 * their target. Further tests cover inactive templates, placement with and without a parent, and a
 * component type that cannot be copied.
 */
#include <gtest/gtest.h>

#include "platform/core/Objects.h"
#include "testing/EngineTest.h"

namespace daub::testing {
namespace {

class Linked : public Behaviour {
public:
    int value = 0;
    std::vector<int> list;
    Ref<GameObject> sibling;  // inside the copied tree: points at the copy
    Ref<Linked> outside;      // outside the tree: kept as is
    Ref<Transform> childTransform;
    int awakes = 0;
    void Awake() override { ++awakes; }
};

class InstantiateTest : public EngineTest {};

TEST_F(InstantiateTest, CopiesTheTreeWithFieldsAndPointsInnerReferencesAtTheCopies) {
    GameObject& other = Create("other");
    auto& outside = other.AddComponent<Linked>();

    GameObject& root = Create("root");
    root.SetTag("Item");
    root.SetLayer(6);
    // With no parent, this is both the local and the world position. Under the parent at x = 10
    // the copy keeps the local 1 and ends up at 11.
    root.GetTransform().SetPosition({1, 2, 3});
    GameObject& child = Create("child", &root.GetTransform());
    child.GetTransform().SetLocalPosition({0, 1, 0});
    auto& linked = root.AddComponent<Linked>();
    linked.value = 42;
    linked.list = {1, 2, 3};
    linked.sibling = child;
    linked.outside = outside;
    linked.childTransform = child.GetTransform();
    // AddComponent has already woken the component, so awakes is 1 by now. The copy starts from
    // that 1 and wakes once itself, which gives 2 although it is disabled.
    linked.SetEnabled(false);

    GameObject& parent = Create("parent");
    parent.GetTransform().SetPosition({10, 0, 0});
    GameObject& copy = Instantiate(root, &parent.GetTransform());

    EXPECT_EQ(copy.Name(), "root(Clone)");
    EXPECT_EQ(copy.Tag(), "Item");
    EXPECT_EQ(copy.Layer(), 6);
    EXPECT_EQ(copy.GetTransform().Parent(), &parent.GetTransform());
    EXPECT_FLOAT_EQ(copy.GetTransform().Position().x, 11.0f);  // local placement under the new parent
    auto* copied = copy.GetComponent<Linked>();
    ASSERT_NE(copied, nullptr);
    ASSERT_NE(copied, &linked);
    EXPECT_EQ(copied->value, 42);
    EXPECT_EQ(copied->list, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(copied->Enabled());
    ASSERT_TRUE(copied->sibling);
    EXPECT_EQ(copied->sibling->GetTransform().Parent(), &copy.GetTransform());
    EXPECT_EQ(copied->childTransform.Get(), &copied->sibling->GetTransform());
    EXPECT_EQ(copied->outside.Get(), &outside);
    EXPECT_EQ(copied->awakes, linked.awakes + 1);  // the count is a field too, then the copy woke
    EXPECT_EQ(linked.sibling.Get(), &child);       // the original is untouched
}

TEST_F(InstantiateTest, InactiveTemplateGivesAnInactiveCopyThatWakesWhenActivated) {
    GameObject& prefab = Create("prefab");
    // Switched off before the component is added, so the template itself does not wake and the
    // copied count starts at 0.
    prefab.SetActive(false);
    prefab.AddComponent<Linked>();
    // Passing a component copies its whole object and returns the matching component of the copy.
    auto& copied = Instantiate(*prefab.GetComponent<Linked>());
    EXPECT_FALSE(copied.GetGameObject().ActiveSelf());
    EXPECT_EQ(copied.awakes, 0);
    copied.GetGameObject().SetActive(true);
    EXPECT_EQ(copied.awakes, 1);
}

TEST_F(InstantiateTest, WithoutParentTheCopyTakesTheWorldPlacement) {
    GameObject& parent = Create("parent");
    parent.GetTransform().SetPosition({5, 0, 0});
    GameObject& child = Create("child", &parent.GetTransform());
    child.GetTransform().SetLocalPosition({1, 0, 0});
    GameObject& copy = Instantiate(child);
    EXPECT_EQ(copy.GetTransform().Parent(), nullptr);
    // The parent's 5 plus the local 1: the world position is kept although the copy has no parent.
    EXPECT_FLOAT_EQ(copy.GetTransform().Position().x, 6.0f);
}

// The unique_ptr member removes the implicit copy constructor.
struct NotCopyable : Behaviour {
    std::unique_ptr<int> owned = std::make_unique<int>(1);
};

TEST_F(InstantiateTest, ComponentThatCannotBeCopiedIsLeftOutWithAnError) {
    GameObject& o = Create("o");
    o.AddComponent<NotCopyable>();
    GameObject& copy = Instantiate(o);
    // Only the component is missing; the object itself is still copied.
    EXPECT_EQ(copy.GetComponent<NotCopyable>(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "cannot be copied"), 1);
}

}  // namespace
}  // namespace daub::testing
