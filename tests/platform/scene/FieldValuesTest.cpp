/*
 * Loads scenes given as JSON text and compares the resulting objects, components and assets with
 * what the text says. SetUp writes the pose and texture files first, because the largest scene
 * names them by path. The tests then find objects by name and read Probe's fields directly.
 * Between them they cover the forms a field can take in a file, the defaults of omitted fields,
 * values at their limits, and the order and placement of children.
 */
#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "platform/math/Math.h"

namespace daub::testing {
namespace {

class FieldValuesTest : public SceneFileTest {
protected:
    void SetUp() override {
        // The values here differ from one another so that a field read into the wrong place shows
        // up in the checks on the loaded pose.
        Write(
            "poses/Idle.json",
            R"({"kind": "data", "type": "Pose", "fields": {"title": "idle", "points": [[0, 1, 0]], "frames": 4}})");
        Write("textures/t.txt", "texels");
    }
};

// Object a refers to b and probeB, which come later in the text, so references can't be resolved
// in a single pass as each object is read. The colour keys stand in reverse order of time on
// purpose, and the two probes spell the same pose path differently.
constexpr const char* kEveryKind = R"({
  "kind": "scene",
  "objects": [
    {
      "id": "a", "name": "A", "tag": "Player", "layer": 6,
      "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
      "components": [{"type": "Probe", "id": "probeA", "fields": {
        "_flag": true, "_count": 7, "_speed": -2.25, "_label": "Привет", "_mood": "Angry",
        "_size": [3, 4], "_offset": [1, 0, -1], "_turn": [10, 20, 30], "_tint": [0.5, 0.25, 1],
        "_colors": {"mode": "Fixed", "colorKeys": [{"color": [0, 0, 1], "time": 1}, {"color": [1, 0, 0], "time": 0}],
                    "alphaKeys": [{"alpha": 0.5, "time": 0.5}]},
        "_ids": [1, 2, 3], "_weights": [0.1, 0.2, 0.7],
        "_route": [{"position": [0, 0, 5], "wait": 1.5, "marker": {"ref": "b"}}], "_grid": [[1], [2, 3]],
        "_target": {"ref": "b"}, "_anchor": {"ref": "b"}, "_buddy": {"ref": "b"}, "_anyBehaviour": {"ref": "probeB"},
        "_friends": [{"ref": "probeA"}, null, {"ref": "b"}],
        "_pose": "poses/Idle.json", "_texture": "textures/t.txt", "_shader": "Paint"}}]
    },
    {"id": "b", "name": "B", "active": false, "components": [{"type": "Probe", "id": "probeB", "enabled": false,
                                                              "fields": {"_pose": "poses/./Idle.json"}}]}
  ]
})";

TEST_F(FieldValuesTest, EveryKindOfFieldIsReadFromItsFileForm) {
    // Must stop the test on failure, since the results of Find are dereferenced right below.
    ASSERT_TRUE(LoadScene(kEveryKind));
    GameObject& a = *Find("A");
    GameObject& b = *Find("B");
    EXPECT_EQ(a.Tag(), "Player");
    EXPECT_EQ(a.Layer(), 6);
    EXPECT_FALSE(b.ActiveSelf());
    EXPECT_EQ(a.GetTransform().LocalPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(a.GetTransform().LocalScale(), Vector3(2, 2, 2));
    // Rotations are compared by the angle between them, because the conversion from Euler angles
    // rounds and a quaternion and its negative are the same rotation.
    EXPECT_LT(Quat::Angle(a.GetTransform().LocalRotation(), Quat::Euler(0, 90, 0)), 1e-3f);

    const Probe& p = *a.GetComponent<Probe>();
    const Probe& q = *b.GetComponent<Probe>();
    EXPECT_TRUE(p._flag);
    EXPECT_EQ(p._count, 7);
    EXPECT_EQ(p._speed, -2.25f);
    EXPECT_EQ(p._label, "Привет");
    EXPECT_EQ(p._mood, Mood::Angry);
    EXPECT_EQ(p._size, Vector2(3, 4));
    EXPECT_EQ(p._offset, Vector3(1, 0, -1));
    EXPECT_LT(Quat::Angle(p._turn, Quat::Euler(10, 20, 30)), 1e-3f);
    EXPECT_EQ(p._tint, Color(0.5f, 0.25f, 1.0f, 1.0f));  // alpha defaults to opaque
    EXPECT_EQ(p._colors.Mode(), GradientMode::Fixed);
    // The size is asserted first because indexing an empty list would be undefined behaviour.
    ASSERT_EQ(p._colors.ColorKeys().size(), 2u);
    EXPECT_EQ(p._colors.ColorKeys()[0].color, Color::Red());  // sorted by time
    ASSERT_EQ(p._colors.AlphaKeys().size(), 1u);
    EXPECT_EQ(p._colors.AlphaKeys()[0].alpha, 0.5f);
    EXPECT_EQ(p._ids, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(p._weights, (std::array<float, 3>{0.1f, 0.2f, 0.7f}));
    ASSERT_EQ(p._route.size(), 1u);
    EXPECT_EQ(p._route[0].position, Vector3(0, 0, 5));
    EXPECT_EQ(p._route[0].wait, 1.5f);
    // This reference sits in a struct inside a list, so resolving has to reach nested values too.
    EXPECT_EQ(p._route[0].marker.Get(), &b);
    EXPECT_EQ(p._grid, (std::vector<std::vector<int>>{{1}, {2, 3}}));

    EXPECT_EQ(p._target.Get(), &b);
    // The field's type decides what id b yields: the object for _target, its transform for _anchor
    // and its Probe for _buddy.
    EXPECT_EQ(p._anchor.Get(), &b.GetTransform());
    EXPECT_EQ(p._buddy.Get(), &q);  // an object's id names its first component of the wanted type
    EXPECT_EQ(p._anyBehaviour.Get(), &q);
    ASSERT_EQ(p._friends.size(), 3u);
    // probeA is the very component that holds this list, so a component may refer to itself.
    EXPECT_EQ(p._friends[0].Get(), &p);
    // A null entry keeps its place as an empty reference, which is why the size is 3 and b's probe
    // stays at index 2.
    EXPECT_FALSE(p._friends[1]);
    EXPECT_EQ(p._friends[2].Get(), &q);

    ASSERT_TRUE(p._pose);
    EXPECT_EQ(p._pose->title, "idle");
    EXPECT_EQ(p._pose->frames, 4);
    EXPECT_EQ(p._pose->points, (std::vector<Vector3>{{0, 1, 0}}));
    // The other probe writes poses/./Idle.json, so both spellings must lead to the same asset.
    EXPECT_EQ(p._pose, q._pose);  // one file, one shared asset
    ASSERT_TRUE(p._texture);
    EXPECT_EQ(p._texture->bytes, "texels");
    ASSERT_TRUE(p._shader);
    EXPECT_EQ(p._shader->name, "Paint");
    EXPECT_FALSE(q.Enabled());
}

TEST_F(FieldValuesTest, FieldsAreSetBeforeAwakeAndUnnamedFieldsKeepTheirDefaults) {
    ASSERT_TRUE(LoadScene(R"({"kind": "scene", "objects": [{"name": "A", "components": [
        {"type": "Probe", "fields": {"_count": 12}}]}]})"));
    const Probe& p = *Find("A")->GetComponent<Probe>();
    // The value 12 comes from the file, so _count must already be set when awakeCount is taken.
    EXPECT_EQ(p.awakeCount, 12);
    EXPECT_EQ(p._speed, 1.5f);
    EXPECT_EQ(p._label, "probe");
    EXPECT_EQ(p._size, Vector2(1, 2));
    EXPECT_EQ(p._colors, Gradient());
    EXPECT_EQ(Find("A")->Name(), "A");
    EXPECT_EQ(Find("A")->Tag(), "Untagged");
}

TEST_F(FieldValuesTest, ValuesExactlyAtTheirLimitsLoad) {
    // Eight keys of each kind is the most a gradient accepts; nine are refused. Keys here may also
    // leave out their colour or alpha.
    ASSERT_TRUE(LoadScene(R"({"kind": "scene", "objects": [{"name": "A", "components": [
        {"type": "Probe", "fields": {"_count": -2147483648, "_colors": {
            "colorKeys": [{"time": 0}, {"time": 0.1}, {"time": 0.2}, {"time": 0.3}, {"time": 0.4}, {"time": 0.5},
                          {"time": 0.6}, {"time": 1, "color": [0, 0, 1]}],
            "alphaKeys": [{"time": 0}, {"time": 0.1}, {"time": 0.2}, {"time": 0.3}, {"time": 0.4}, {"time": 0.5},
                          {"time": 0.6}, {"time": 1, "alpha": 0.25}]}}}]}]})"));
    const Probe& p = *Find("A")->GetComponent<Probe>();
    // Written as a subtraction because 2147483648 doesn't fit an int, and the minus sign would
    // apply only after the literal is read.
    EXPECT_EQ(p._count, -2147483647 - 1);
    EXPECT_EQ(p._colors.ColorKeys().size(), 8u);
    EXPECT_EQ(p._colors.AlphaKeys().size(), 8u);
    // Time 1 falls on the eighth key of both lists, so blue with alpha 0.25 shows that the last
    // keys were kept.
    EXPECT_EQ(p._colors.Evaluate(1.0f), Color(0, 0, 1, 0.25f));
}

TEST_F(FieldValuesTest, HierarchyKeepsFileOrderWhetherNestedOrLinkedByParent) {
    // Linked comes first but names a parent that is defined later and nested inside Root, so
    // linking has to wait until the ids are known.
    ASSERT_TRUE(LoadScene(R"({"kind": "scene", "objects": [
        {"name": "Linked", "parent": "second", "transform": {"position": [0, 1, 0]}},
        {"name": "Root", "transform": {"position": [5, 0, 0]}, "children": [{"name": "First"},
            {"id": "second", "name": "Second", "transform": {"position": [0, 0, 3]}, "children": [{"name": "Deep"}]}]},
        {"name": "Free"}
    ]})"));
    Transform& root = Find("Root")->GetTransform();
    ASSERT_EQ(root.ChildCount(), 2);
    EXPECT_EQ(root.GetChild(0)->GetGameObject().Name(), "First");
    Transform& second = *root.GetChild(1);
    EXPECT_EQ(second.GetGameObject().Name(), "Second");
    ASSERT_EQ(second.ChildCount(), 2);  // the nested child first, then the one linked by id
    EXPECT_EQ(second.GetChild(0)->GetGameObject().Name(), "Deep");
    EXPECT_EQ(second.GetChild(1)->GetGameObject().Name(), "Linked");
    // Placements are local to the parent, which sits off the origin so that local and world differ.
    EXPECT_EQ(second.GetChild(1)->LocalPosition(), Vector3(0, 1, 0));
    // With no rotation or scale in the chain the positions add up: (5, 0, 0) + (0, 0, 3) + (0, 1,
    // 0) = (5, 1, 3).
    EXPECT_EQ(second.GetChild(1)->Position(), Vector3(5, 1, 3));
    std::vector<std::string> roots;
    for (GameObject* r : engine.Scenes().Active().RootGameObjects())
        roots.push_back(r->Name());
    // Linked is no root despite standing first in the file; the remaining two keep their file
    // order.
    EXPECT_EQ(roots, (std::vector<std::string>{"Root", "Free"}));
}

}  // namespace
}  // namespace daub::testing
