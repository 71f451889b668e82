/*
 * Verifies that scenes and data assets come through writing and reading unchanged. The tests load
 * JSON or build objects in code, write them, load the written text and compare. Equal texts show
 * that the writer is stable, and separate checks on values catch a loss that both writes would
 * repeat in the same way. The last tests fix the order of written fields and the reports for
 * things that cannot be written.
 */
#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "platform/math/Math.h"
#include "platform/scene/DataAssets.h"
#include "platform/scene/SceneWriter.h"

namespace daub::testing {
namespace {

class RoundTripTest : public SceneFileTest {
protected:
    void SetUp() override {
        // The pose, the texture and the crate must be on disk before a scene that names them is
        // loaded; the texture loader, for one, fails when its file is missing.
        Write("poses/Idle.json",
              R"({"kind": "data", "type": "Pose", "fields": {"title": "idle", "frames": 4}})");
        Write("textures/t.txt", "texels");
        Write("prefabs/Crate.json", R"({"kind": "prefab", "root": {"name": "Crate", "children": [
            {"id": "lid", "name": "Lid", "components": [{"type": "Probe", "id": "probe", "fields": {"_target": {"ref": "lid"}}}]}]}})");
    }
    // Writes the loaded scene, loads what was written and writes that: both texts must be equal.
    std::string WrittenTwice() {
        // The load replaces the active scene, so the second text comes from objects rebuilt from
        // the first. Written also fails the test if the writer reports an error, so equal but
        // incomplete texts do not pass.
        const std::string first = Written();
        EXPECT_TRUE(LoadScene(first, "scenes/Again.json")) << first;
        const std::string second = Written();
        EXPECT_EQ(first, second);
        return first;
    }
};

TEST_F(RoundTripTest, SceneFileWrittenAndReadAgainIsIdentical) {
    // Covers values that are easily lost: 0.1 has no exact binary form, 1e-7 needs an exponent,
    // the label has non-ASCII letters and escaped quotes, _grid has an empty inner list and
    // _friends a null. References also point forward, since "b" and "crate" are defined after the
    // probe that names them.
    ASSERT_TRUE(LoadScene(R"({"kind": "scene", "objects": [
      {"id": "a", "name": "A", "tag": "Player", "layer": 6, "active": false,
       "transform": {"position": [1, 2.5, -3], "rotation": [10, 200, 30.5], "scale": [1, 2, 0.1]},
       "components": [{"type": "Probe", "enabled": false, "fields": {
         "_flag": true, "_count": -7, "_speed": 0.1, "_label": "Привет \"quoted\"", "_mood": "Sleepy",
         "_size": [3, 4], "_offset": [1e-7, 0, -1], "_turn": [89.5, 20, 30], "_tint": [0.5, 0.25, 1, 0.3],
         "_colors": {"mode": "Blend", "colorKeys": [{"color": [1, 0, 0], "time": 0.25}],
                     "alphaKeys": [{"alpha": 0.5, "time": 0.5}, {"alpha": 1, "time": 1}]},
         "_ids": [1, 2, 3], "_weights": [0.1, 0.2, 0.7],
         "_route": [{"position": [0, 0, 5], "wait": 1.5, "marker": {"ref": "b"}}], "_grid": [[], [2, 3]],
         "_target": {"ref": "b"}, "_anchor": {"ref": "crate"}, "_buddy": {"ref": "crate/probe"},
         "_friends": [null, {"ref": "b"}], "_pose": "poses/Idle.json", "_texture": "textures/t.txt", "_shader": "Unlit"}}],
       "children": [{"id": "b", "name": "B", "components": [{"type": "Probe"}, {"type": "Limits", "fields": {"Health": 4}}]}]},
      {"id": "crate", "prefab": "prefabs/Crate.json", "transform": {"position": [0, 0, 9]},
       "overrides": {"lid": {"name": "Open lid"}}},
      {"name": "Spawner", "components": [{"type": "Probe", "fields": {"_target": {"prefab": "prefabs/Crate.json"}}}]}
    ]})"));
    const std::string text = WrittenTwice();
    // The instance is written out in full; the reference to the asset stays one.
    EXPECT_NE(text.find("\"name\": \"Open lid\""), std::string::npos) << text;
    // This comes from Spawner, whose _target names the prefab itself and not an object in the
    // scene.
    EXPECT_NE(text.find("\"prefab\": \"prefabs/Crate.json\""), std::string::npos) << text;
    EXPECT_EQ(text.find("\"overrides\""), std::string::npos) << text;

    // The active scene is now the one loaded from the written text, so these values have been
    // through a file twice.
    const Probe& p = *Find("A")->GetComponent<Probe>();
    EXPECT_EQ(p._label, "Привет \"quoted\"");
    // Compared exactly: the written decimal must parse back to the same float.
    EXPECT_EQ(p._speed, 0.1f);
    EXPECT_EQ(p._offset.x, 1e-7f);
    EXPECT_EQ(p._tint, Color(0.5f, 0.25f, 1.0f, 0.3f));
    EXPECT_EQ(p._route[0].marker.Get(), Find("B"));
    // The reference was given as "crate/probe", a path into an instance. With the instance
    // expanded, the written file must name the same probe as an ordinary component.
    EXPECT_EQ(p._buddy.Get(), Find("Open lid")->GetComponent<Probe>());
    EXPECT_EQ(p._pose->title, "idle");
    EXPECT_FALSE(p.Enabled());
    EXPECT_FALSE(Find("A")->ActiveSelf());
    EXPECT_EQ(Find("A")->GetTransform().LocalScale(), Vector3(1, 2, 0.1f));
    // The file holds Euler angles and the field a quaternion, so the conversion may round; the
    // angle between the rotations is compared instead of their members.
    EXPECT_LT(Quat::Angle(p._turn, Quat::Euler(89.5f, 20, 30)), 0.01f);
    const Probe& inner = *Find("Open lid")->GetComponent<Probe>();
    EXPECT_EQ(inner._target.Get(), Find("Open lid"));  // the instance's own reference came back inside it
}

// These objects have no ids from a file, so the writer must supply whatever the references between
// them need.
TEST_F(RoundTripTest, SceneMadeInCodeIsWrittenAndReadBackWithItsValues) {
    GameObject& a = Create("A");
    GameObject& b = Create("B", &a.GetTransform());
    // One vector mixes a very small and a large component, so a fixed number of decimals would
    // lose one or the other.
    b.GetTransform().SetLocalPosition({0.3f, -1e-5f, 123456.7f});
    b.GetTransform().SetLocalRotation(Quat::AngleAxis(37.3f, Vec3::Normalized({1, 2, 3})));
    Probe& p = a.AddComponent<Probe>();
    p._speed = 1.0f / 3.0f;
    // The largest 32-bit int; passing it through a float would turn it into 2147483648.
    p._count = 2147483647;
    p._turn = Quat::AngleAxis(-123.4f, Vec3::Normalized({0.3f, -1, 0.2f}));
    p._tint = Color(0.1f, 0.2f, 0.3f, 0.4f);
    p._colors.SetKeys({{Color::Red(), 0.0f}, {Color::Green(), 0.3f}, {Color::Blue(), 1.0f}}, {{0.2f, 0.7f}});
    p._ids = {-1, 0, 1};
    p._grid = {{}, {5}};
    p._route = {{{1, 2, 3}, 0.25f, b}};
    p._target = b;
    p._anchor = b.GetTransform();
    // A component that refers to itself; r._buddy must come back as r.
    p._buddy = p;
    Probe& q = b.AddComponent<Probe>();
    // The null has to keep its place in the list, or the entries after a null would shift.
    p._friends = {q, nullptr};
    // Copied before the load, which replaces the scene that p lives in. The copy's plain values
    // serve for comparison below, but its references still mean the old objects, so references are
    // checked against the newly loaded ones.
    const Probe saved = p;

    const std::string first = Written();
    ASSERT_TRUE(LoadScene(first, "scenes/Again.json")) << first;
    EXPECT_EQ(Written(), first);

    const Probe& r = *Find("A")->GetComponent<Probe>();
    GameObject& b2 = *Find("B");
    EXPECT_EQ(r._speed, saved._speed);
    EXPECT_EQ(r._count, saved._count);
    EXPECT_LT(Quat::Angle(r._turn, saved._turn), 0.01f);
    EXPECT_EQ(r._tint, saved._tint);
    EXPECT_EQ(r._colors, saved._colors);
    EXPECT_EQ(r._ids, saved._ids);
    EXPECT_EQ(r._grid, saved._grid);
    EXPECT_EQ(r._route[0].position, saved._route[0].position);
    EXPECT_EQ(r._route[0].marker.Get(), &b2);
    EXPECT_EQ(r._target.Get(), &b2);
    EXPECT_EQ(r._anchor.Get(), &b2.GetTransform());
    EXPECT_EQ(r._buddy.Get(), &r);
    EXPECT_EQ(r._friends[0].Get(), b2.GetComponent<Probe>());
    EXPECT_FALSE(r._friends[1]);
    EXPECT_EQ(b2.GetTransform().LocalPosition(), Vector3(0.3f, -1e-5f, 123456.7f));
    EXPECT_LT(
        Quat::Angle(b2.GetTransform().LocalRotation(), Quat::AngleAxis(37.3f, Vec3::Normalized({1, 2, 3}))),
        0.01f);
}

TEST_F(RoundTripTest, RotationsAtTheGimbalAndTheWrapAreStableAcrossWrites) {
    // With x at 90 or -90, y and z turn about the same axis, so many angle triples give one
    // rotation and a careless writer could pick another triple each time. Others sit at the wrap:
    // 359.99999f is already 360 once rounded to a float, while 359.99995f stays just below it.
    const Vector3 rotations[] = {{90, 30, 0},
                                 {89.9999f, 40, 15},
                                 {89.9f, 40, 15},
                                 {89, 12.3456f, 65.4321f},
                                 {88, 1, 2},
                                 {60, 33.33333f, 0},
                                 {-90, 10, 20},
                                 {270, 0, 45},
                                 {269.5f, 100, 7},
                                 {90.0001f, 5, 6},
                                 {180, 0, 180},
                                 {0, 359.99999f, 0},
                                 {1e-6f, -1e-6f, 0},
                                 {45, -720.5f, 1080},
                                 {-89.99f, 5, 5},
                                 {0.00005f, 0, 0},
                                 {359.99995f, 180, 90},
                                 {12.34567f, 76.54321f, 33.33333f}};
    for (const Vector3& e : rotations) {
        SCOPED_TRACE(::testing::Message() << e.x << " " << e.y << " " << e.z);
        // std::to_string prints six decimals, just enough for 1e-6f to become 0.000001 and not
        // zero.
        const std::string scene =
            R"({"kind": "scene", "objects": [{"name": "R", "transform": {"rotation": [)" +
            std::to_string(e.x) + ", " + std::to_string(e.y) + ", " + std::to_string(e.z) + "]}}]}";
        ASSERT_TRUE(LoadScene(scene));
        WrittenTwice();
        // Equal texts alone would accept a writer that is wrong in the same way each time, so the
        // rotation after the reload is also compared with the one asked for.
        EXPECT_LT(Quat::Angle(Find("R")->GetTransform().LocalRotation(), Quat::Euler(e)), 0.01f);
    }
}

TEST_F(RoundTripTest, DataAssetWrittenAndReadAgainIsIdentical) {
    // The title has a non-ASCII letter, and the points mix fractions, negatives and a large value.
    Pose pose{"wave \u00e9", {{0, 1, 0}, {0.5f, -2, 9.5e5f}}, 12};
    std::vector<std::string> errors;
    // The text is returned and problems go into errors, so the list must be checked before the
    // text is used.
    const std::string text = DataAssets::Write(pose, registry, errors);
    ASSERT_TRUE(errors.empty());
    Write("poses/Wave.json", text);
    auto loaded = DataAssets::Load<Pose>("poses/Wave.json", registry, errors);
    // A failed load gives an empty pointer, and the reasons are in the list.
    ASSERT_TRUE(loaded) << ::testing::PrintToString(errors);
    EXPECT_EQ(loaded->title, pose.title);
    EXPECT_EQ(loaded->points, pose.points);
    EXPECT_EQ(loaded->frames, 12);
    EXPECT_EQ(DataAssets::Write(*loaded, registry, errors), text);
}

TEST_F(RoundTripTest, ComponentFieldsAreWrittenInRegistrationOrder) {
    GameObject& a = Create("A");
    // Only _threshold is changed; the other values in the expected text are defaults, written out
    // all the same. The order is that of the Field calls in RegisterTestComponents, and a whole
    // float keeps its decimal (1.0) while an int has none (10).
    a.AddComponent<Limits>()._threshold = 0.25f;
    std::vector<std::string> errors;
    EXPECT_EQ(SceneWriter::WriteFields(*a.GetComponent<Limits>(), registry, errors),
              "{\n  \"Health\": 10,\n  \"_threshold\": 0.25,\n  \"_movementSpeedRatio\": 1.0,\n"
              "  \"_bezierPointsCount\": [\n    3\n  ]\n}\n");
    EXPECT_TRUE(errors.empty());
}

class Unregistered : public Behaviour {};

TEST_F(RoundTripTest, WhatCannotBeWrittenIsReportedAndLeftOut) {
    GameObject& kept = Create("Kept");
    // Moves the object out of the active scene, so it will not be part of the written file.
    DontDestroyOnLoad(kept);
    GameObject& a = Create("A");
    a.AddComponent<Unregistered>();
    Probe& p = a.AddComponent<Probe>();
    p._target = kept;  // lives in another scene
    // The asset is written as its content path, and one made here has none.
    p._pose = std::make_shared<Pose>();
    std::vector<std::string> errors;
    // Calls the writer directly because Written would turn each expected error into a test
    // failure.
    const std::string text = SceneWriter::WriteScene(engine.Scenes().Active(), registry, errors);
    EXPECT_EQ(errors,
              (std::vector<std::string>{
                  "'A': a component of the unregistered type testing::(anonymous namespace)::Unregistered "
                  "was left out",
                  "'A': Probe._target: refers to 'Kept', which is neither written with it nor a prefab; "
                  "written as null",
                  "'A': Probe._pose: the Pose was made in code and has no content path; written as null"}));
    // A reference that cannot be written costs just that value; the component and its remaining
    // fields are still in the text.
    EXPECT_NE(text.find("\"_target\": null"), std::string::npos);
}

}  // namespace
}  // namespace daub::testing
