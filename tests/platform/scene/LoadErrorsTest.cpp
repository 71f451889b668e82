/*
 * Loads scenes with mistakes in them and compares the complete list of error messages with the
 * expected one. A table of named cases drives a single parameterised test, and SetUp first writes
 * the prefab and data files that some of those cases refer to by path. WithFields builds the
 * smallest scene around one component, which keeps cases about a single field short. A separate
 * test generates chains of nested objects to fix the depth limit from both sides.
 */
#include <gtest/gtest.h>

#include "SceneTestSupport.h"

namespace daub::testing {
namespace {

// One object with one component whose fields are `fields`.
std::string WithFields(const std::string& type, const std::string& fields) {
    // The type lands inside quotes while the fields are pasted as they are, so `fields` must be a
    // whole JSON object and `type` a bare name. Errors in the fields therefore start at
    // $.objects[0].components[0].fields; a Health of 2.5 is reported at that path with .Health
    // added. The object's id is a, which leaves an id such as nobody without a match.
    return R"({"kind": "scene", "objects": [{"id": "a", "name": "A", "components": [{"type": ")" + type +
           R"(", "fields": )" + fields + "}]}]}";
}

// The cases fill this aggregate by position, so a change in the order of its members must be
// carried through the whole table.
struct ErrorCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits and underscores only, as GoogleTest requires.
    const char* name;
    // Owns its text because WithFields returns a temporary; a pointer into it would dangle by the
    // time the test runs.
    std::string scene;
    // Holds every message the load should give, in the order reported. Several cases put two or
    // more mistakes into one scene, such as a Health that is a string beside a _threshold that is
    // true, and expect both errors, so loading must not stop at the first one.
    std::vector<std::string> errors;
};

// GoogleTest finds this function through argument-dependent lookup, so it has to stay in the
// namespace of ErrorCase. Without it a failing case would be printed as a dump of raw bytes
// instead of its name.
void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.name;
}

// The parameter interface is added on its own because SceneFileTest already brings the GoogleTest
// base class, and TestWithParam would bring it a second time. The nesting test uses this fixture
// without a parameter, so SetUp must not call GetParam.
class LoadErrorsTest : public SceneFileTest, public ::testing::WithParamInterface<ErrorCase> {
protected:
    // These files are written afresh for every test, though few of them use any. Cases that don't
    // name the faulty ones still expect only their own errors, so a file's mistakes count only
    // once a scene leads to it.
    void SetUp() override {
        // The one prefab here without a mistake, used to test overrides. The id limits exists, so
        // a Health of -5 set on it is reported at the override's path in the scene, while lid
        // matches nothing. One expected message lists the components as Limits, Plain, so adding
        // or reordering components here changes that text.
        Write("prefabs/Crate.json", R"({"kind": "prefab", "root": {"id": "crate", "name": "Crate",
            "components": [{"type": "Limits", "id": "limits"}, {"type": "Plain"}]}})");
        // This prefab contains itself directly, so loading has to notice the repeated path or it
        // would never end. The message shows the chain from the first meeting to the second, which
        // for a direct cycle is the same path twice.
        Write(
            "prefabs/Loop.json",
            R"({"kind": "prefab", "root": {"name": "Loop", "children": [{"prefab": "prefabs/Loop.json"}]}})");
        // Health is 0 where at least 1 is needed. Two cases reach this mistake by different
        // routes. A reference from _target gives two errors, first one at the reference and then
        // the prefab's own. Placing the prefab twice gives just one, marked with the first place,
        // $.objects[0], so the same mistake isn't repeated for each copy.
        Write("prefabs/Broken.json", R"({"kind": "prefab", "root": {"name": "Broken",
            "components": [{"type": "Limits", "fields": {"Health": 0}}]}})");
        // A frames value of 0 is below the minimum of 1. The case that uses this pose expects only
        // the error inside the pose file, with none added at the field that names it, unlike a
        // reference to a prefab with errors.
        Write("poses/Wrong.json", R"({"kind": "data", "type": "Pose", "fields": {"frames": 0}})");
    }
};

// The body is the same for every case, so a new kind of error needs only a new entry in the table.
// The path in a message belongs to the file where the mistake stands, which may be a prefab or
// data asset rather than the scene.
TEST_P(LoadErrorsTest, EachErrorNamesFilePathAndWhatWasExpected) {
    const ErrorCase& c = GetParam();
    // Whole lists are compared, so a reworded message, a different order or an extra error that
    // follows from the first all fail the case.
    EXPECT_EQ(Errors(c.scene), c.errors);
}

// Range cases mostly sit just past a limit: layer 32 where 31 is the highest, or -2147483649, one
// below the smallest int. In the parenting cycle a goes under b first, so only the second link, b
// under a, is reported, at $.objects[1]. The text that isn't valid JSON fails at column 31, since
// its opening bracket is character 30 and the stray brace comes right after. The function at the
// end turns each case's name into its test name.
INSTANTIATE_TEST_SUITE_P(
    Kinds, LoadErrorsTest,
    ::testing::Values(
        ErrorCase{
            "UnknownType",
            R"({"kind": "scene", "objects": [{"components": [{"type": "Helth"}]}]})",
            {"scenes/Test.json: $.objects[0].components[0].type: unknown component type 'Helth' (expected a "
             "registered component type)"}},
        ErrorCase{
            "UnknownField",
            WithFields("Limits", R"({"health": 3})"),
            {"scenes/Test.json: $.objects[0].components[0].fields.health: unknown field 'health' of Limits "
             "(expected one of: Health, _threshold, _movementSpeedRatio, _bezierPointsCount)"}},
        ErrorCase{"UnknownKey",
                  R"({"kind": "scene", "objects": [{"nmae": "A"}]})",
                  {"scenes/Test.json: $.objects[0].nmae: unknown key 'nmae' (expected one of: id, name, tag, "
                   "layer, "
                   "active, parent, transform, components, children)"}},
        ErrorCase{
            "WrongKind",
            WithFields("Limits", R"({"Health": "many", "_threshold": true})"),
            {"scenes/Test.json: $.objects[0].components[0].fields.Health: expected an integer, got the "
             "string "
             "\"many\"",
             "scenes/Test.json: $.objects[0].components[0].fields._threshold: expected a number, got true"}},
        ErrorCase{"NotAnInteger",
                  WithFields("Limits", R"({"Health": 2.5})"),
                  {"scenes/Test.json: $.objects[0].components[0].fields.Health: expected an integer, got the "
                   "number "
                   "2.5"}},
        ErrorCase{
            "OutOfRange",
            WithFields(
                "Limits",
                R"({"Health": 0, "_threshold": 1.5, "_movementSpeedRatio": 0, "_bezierPointsCount": [1, 6]})"),
            {"scenes/Test.json: $.objects[0].components[0].fields.Health: 0 is out of range (expected at "
             "least 1)",
             "scenes/Test.json: $.objects[0].components[0].fields._threshold: 1.5 is out of range (expected "
             "0 to "
             "1)",
             "scenes/Test.json: $.objects[0].components[0].fields._movementSpeedRatio: 0 is out of range "
             "(expected above 0)",
             "scenes/Test.json: $.objects[0].components[0].fields._bezierPointsCount[1]: 6 is out of range "
             "(expected 1 to 5)"}},
        ErrorCase{
            "GameRanges",
            R"({"kind": "scene", "objects": [{"layer": 32, "components": [
                      {"type": "TemporaryObject", "fields": {"_lifetime": -1}},
                      {"type": "FPS_MeasureTool", "fields": {"m_measurementIntervals": 0.05}}]}]})",
            {"scenes/Test.json: $.objects[0].layer: 32 is out of range (expected 0 to 31)",
             "scenes/Test.json: $.objects[0].components[0].fields._lifetime: -1 is out of range (expected at "
             "least 0)",
             "scenes/Test.json: $.objects[0].components[1].fields.m_measurementIntervals: 0.05 is out of "
             "range "
             "(expected 0.1 to 10)"}},
        ErrorCase{"IntegerTooLarge",
                  WithFields("Probe", R"({"_count": 3000000000})"),
                  {"scenes/Test.json: $.objects[0].components[0].fields._count: 3000000000 is out of range "
                   "(expected "
                   "an integer from -2147483648 to 2147483647)"}},
        ErrorCase{"IntegerTooSmall",
                  WithFields("Probe", R"({"_count": -2147483649})"),
                  {"scenes/Test.json: $.objects[0].components[0].fields._count: -2147483649 is out of range "
                   "(expected an integer from -2147483648 to 2147483647)"}},
        ErrorCase{"UnknownEnumValue",
                  WithFields("Probe", R"({"_mood": "Happy"})"),
                  {"scenes/Test.json: $.objects[0].components[0].fields._mood: unknown Mood value \"Happy\" "
                   "(expected "
                   "one of Calm, Angry, Sleepy)"}},
        ErrorCase{"VectorOfWrongSize",
                  WithFields("Probe", R"({"_offset": [1, 2], "_weights": [1, 2, 3, 4]})"),
                  {"scenes/Test.json: $.objects[0].components[0].fields._offset: expected an array of 3 "
                   "numbers [x, "
                   "y, z], got an array of 2 values",
                   "scenes/Test.json: $.objects[0].components[0].fields._weights: expected an array of 3 "
                   "values, got "
                   "an array of 4 values"}},
        ErrorCase{"GradientWithTooManyKeys",
                  WithFields("Probe", R"({"_colors": {"colorKeys": [{}, {}, {}, {}, {}, {}, {}, {}, {}]}})"),
                  {"scenes/Test.json: $.objects[0].components[0].fields._colors.colorKeys: a gradient has at "
                   "most 8 "
                   "keys of each kind (expected at most 8, got 9)"}},
        ErrorCase{"DanglingId",
                  WithFields("Probe", R"({"_target": {"ref": "nobody"}})"),
                  {"scenes/Test.json: $.objects[0].components[0].fields._target.ref: no object or component "
                   "with id "
                   "'nobody' in this file (expected the id of an object or component in the file)"}},
        ErrorCase{"DuplicateId",
                  R"({"kind": "scene", "objects": [{"id": "a"}, {"children": [{"id": "a"}]}]})",
                  {"scenes/Test.json: $.objects[1].children[0].id: duplicate id 'a', given first at "
                   "$.objects[0].id "
                   "(expected ids unique within the file)"}},
        ErrorCase{"WrongKindOfComponent",
                  R"({"kind": "scene", "objects": [{"id": "a", "components": [
                      {"type": "Limits", "id": "limits"},
                      {"type": "Probe", "fields": {"_buddy": {"ref": "limits"}, "_target": {"ref": "limits"}}}]}]})",
                  {"scenes/Test.json: $.objects[0].components[1].fields._buddy.ref: 'limits' is a Limits "
                   "(expected a "
                   "Probe)",
                   "scenes/Test.json: $.objects[0].components[1].fields._target.ref: 'limits' is a Limits "
                   "component "
                   "(expected the id of an object)"}},
        ErrorCase{
            "ObjectWithoutTheComponent",
            R"({"kind": "scene", "objects": [{"id": "a", "components": [{"type": "Probe", "fields": {
                      "_buddy": {"ref": "b"}}}]}, {"id": "b"}]})",
            {"scenes/Test.json: $.objects[0].components[0].fields._buddy.ref: 'b' has no Probe (expected an "
             "object with a Probe or the id of a Probe)"}},
        ErrorCase{
            "ParentingCycle",
            R"({"kind": "scene", "objects": [{"id": "a", "parent": "b"}, {"id": "b", "parent": "a"}]})",
            {"scenes/Test.json: $.objects[1].parent: parenting cycle: 'a' is the object itself or below it "
             "(expected a parent outside the object's own subtree)"}},
        ErrorCase{"ParentBesidesChildren",
                  R"({"kind": "scene", "objects": [{"id": "a", "children": [{"parent": "a"}]}]})",
                  {"scenes/Test.json: $.objects[0].children[0].parent: an object inside \"children\" has its "
                   "parent "
                   "already (expected no \"parent\" here)"}},
        ErrorCase{
            "MissingAssets",
            WithFields("Probe",
                       R"({"_pose": "poses/Nope.json", "_texture": "textures/nope.png", "_shader": "Glow"})"),
            {"scenes/Test.json: $.objects[0].components[0].fields._pose: missing data asset "
             "'poses/Nope.json' "
             "(expected an existing file below the content root)",
             "scenes/Test.json: $.objects[0].components[0].fields._texture: missing texture "
             "'textures/nope.png' "
             "(expected an existing texture; no texture file there)",
             "scenes/Test.json: $.objects[0].components[0].fields._shader: missing shader 'Glow' (expected "
             "an "
             "existing shader; the shaders are Unlit and Paint)"}},
        ErrorCase{"DataAssetWithErrors",
                  WithFields("Probe", R"({"_pose": "poses/Wrong.json"})"),
                  {"poses/Wrong.json: $.fields.frames: 0 is out of range (expected at least 1)"}},
        ErrorCase{"MissingPrefab",
                  R"({"kind": "scene", "objects": [{"prefab": "prefabs/Nope.json"}]})",
                  {"scenes/Test.json: $.objects[0].prefab: missing prefab 'prefabs/Nope.json' (expected an "
                   "existing "
                   "file below the content root)"}},
        ErrorCase{"PrefabReferenceWithErrors",
                  WithFields("Probe", R"({"_target": {"prefab": "prefabs/Broken.json"}})"),
                  {"scenes/Test.json: $.objects[0].components[0].fields._target.prefab: prefab "
                   "'prefabs/Broken.json' "
                   "could not be loaded (expected a prefab file without errors)",
                   "prefabs/Broken.json: $.root.components[0].fields.Health: 0 is out of range (expected at "
                   "least 1)"}},
        ErrorCase{
            "ErrorInsidePlacedPrefab",
            R"({"kind": "scene", "objects": [{"prefab": "prefabs/Broken.json"}, {"prefab": "prefabs/Broken.json"}]})",
            {"prefabs/Broken.json: $.root.components[0].fields.Health: 0 is out of range (expected at least "
             "1) "
             "(placed at scenes/Test.json: $.objects[0])"}},
        ErrorCase{
            "PrefabCycle",
            R"({"kind": "scene", "objects": [{"prefab": "prefabs/Loop.json"}]})",
            {"prefabs/Loop.json: $.root.children[0].prefab: prefab cycle prefabs/Loop.json -> "
             "prefabs/Loop.json "
             "(expected a prefab that does not contain itself) (placed at scenes/Test.json: $.objects[0])"}},
        ErrorCase{
            "UnknownOverrideTarget",
            R"({"kind": "scene", "objects": [{"prefab": "prefabs/Crate.json", "overrides": {
                      "lid": {"active": false}, "limits": {"fields": {"Health": -5}}}}]})",
            {"scenes/Test.json: $.objects[0].overrides.lid: no object or component with id 'lid' in prefab "
             "'prefabs/Crate.json' (expected an id defined in the prefab)",
             "scenes/Test.json: $.objects[0].overrides.limits.fields.Health: -5 is out of range (expected at "
             "least 1)"}},
        ErrorCase{
            "PathOutsideTheContentRoot",
            R"({"kind": "scene", "objects": [{"prefab": "../outside.json"}, {"prefab": "/etc/passwd"}]})",
            {"scenes/Test.json: $.objects[0].prefab: Content path '../outside.json' leads outside the "
             "content "
             "root (expected a prefab path inside the content root)",
             "scenes/Test.json: $.objects[1].prefab: Content path '/etc/passwd' is absolute; content paths "
             "are "
             "relative to the content root (expected a prefab path inside the content root)"}},
        ErrorCase{
            "EnabledOnAComponentThatIsNoBehaviour",
            R"({"kind": "scene", "objects": [{"components": [{"type": "Plain", "enabled": false}]}]})",
            {"scenes/Test.json: $.objects[0].components[0].enabled: Plain has no enabled flag (expected no "
             "\"enabled\" for a component that is not a behaviour)"}},
        ErrorCase{
            "OverrideNamingTheTransform",
            R"({"kind": "scene", "objects": [{"prefab": "prefabs/Crate.json", "overrides": {
                      "crate": {"components": {"Transform": {"fields": {}}}}}}]})",
            {"scenes/Test.json: $.objects[0].overrides.crate.components.Transform: object 'crate' of "
             "prefab 'prefabs/Crate.json' has no Transform (expected one of its components: Limits, Plain)"}},
        ErrorCase{"TransformAsAComponent",
                  R"({"kind": "scene", "objects": [{"components": [{"type": "Transform"}]}]})",
                  {"scenes/Test.json: $.objects[0].components[0].type: every object has a Transform already "
                   "(expected its placement under the object's \"transform\")"}},
        ErrorCase{"NotJson",
                  R"({"kind": "scene", "objects": [}")",
                  {"scenes/Test.json: parse error at line 1, column 31: syntax error while parsing value - "
                   "unexpected "
                   "'}'; expected '[', '{', or a literal (expected valid JSON)"}},
        ErrorCase{"WrongFileKind",
                  R"({"kind": "scenery", "objects": []})",
                  {"scenes/Test.json: $.kind: unknown kind \"scenery\" (expected one of scene, prefab, "
                   "build, data or "
                   "a registered asset kind)"}},
        ErrorCase{"ObjectsNotAList",
                  R"({"kind": "scene", "objects": {"name": "A"}})",
                  {"scenes/Test.json: $.objects: expected an array of objects, got an object"}}),
    [](const ::testing::TestParamInfo<ErrorCase>& p) { return std::string(p.param.name); });

// A chain of objects, each the only child of the one before, whose deepest object is `depth` levels down.
std::string Chain(int depth) {
    // The text grows from the inside out: this is the deepest object, and it has no children key.
    // A depth of 0 skips the loop and leaves it as the only object in the scene.
    std::string text = R"({"name": "L0"})";
    // Each pass wraps the text so far as the only child of a new object, so the result holds depth
    // + 1 objects. For a depth of 2 the innermost object is wrapped twice, giving three.
    for (int level = 1; level <= depth; ++level)
        text = R"({"name": "L)" + std::to_string(depth - level) + R"(", "children": [)" + text + "]}";
    // The outermost object becomes the single entry of the scene's list, which is level 0 when
    // depth is counted.
    return R"({"kind": "scene", "objects": [)" + text + "]}";
}

TEST_F(LoadErrorsTest, ObjectsNestAHundredLevelsDeepAndNoDeeper) {
    // A hundred levels below the top means 101 objects in all, which is the deepest chain that
    // still loads without an error.
    EXPECT_TRUE(Errors(Chain(100)).empty());
    // One more level puts exactly one object past the limit, the innermost one.
    const std::vector<std::string> errors = Errors(Chain(101));
    // Stops the test on any other count, because errors[0] is read next and wouldn't exist in an
    // empty list.
    ASSERT_EQ(errors.size(), 1u);
    // Only part of the message is searched for, since the full one would also carry a path with
    // about a hundred children steps.
    EXPECT_NE(errors[0].find("objects nest more than 100 levels deep (expected at most 100 levels)"),
              std::string::npos)
        << errors[0];
}

}  // namespace
}  // namespace daub::testing
