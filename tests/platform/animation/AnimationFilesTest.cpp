/*
 * Feeds JSON to the clip and controller parsers and compares the messages or the objects that come
 * back, then loads the shipped files from the content folder. Parsing reports a problem in one of
 * two forms: a place in the text such as curves[0].keys[1].time, or, once the text has been read,
 * the clip or controller by name with the rule it breaks. The loading tests go through the
 * path-based calls, which share one object per file, and the last tests run a shipped controller
 * on the fixture's rig.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "AnimationTestKit.h"
#include "platform/animation/AnimationAssets.h"
#include "platform/io/Paths.h"
#include "platform/math/Math.h"

namespace daub::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Used by the clip and the controller tables alike. The message is compared whole, so rewording an
// error means changing its case here.
struct FileCase {
    const char* label;
    const char* text;
    std::string expected;
};

class ClipFileErrorTest : public ::testing::TestWithParam<FileCase> {};

// The file name is just a label for the message and the default name: nothing is read from disk,
// and "bad.clip.json" makes the clip 'bad'.
TEST_P(ClipFileErrorTest, NamesTheFileThePlaceAndWhatWasExpected) {
    std::string error;
    EXPECT_FALSE(AnimationAssets::ParseClip(GetParam().text, "bad.clip.json", error));
    EXPECT_EQ(error, GetParam().expected) << GetParam().label;
}

// The first fault found is the one reported: the "cubic" case also has an empty key list, yet the
// message is about the interpolation. A curve without a component means Transform, as the
// localScale message shows. With neither a length nor keys or events to take one from, the length
// is not positive and the clip is refused.
INSTANTIATE_TEST_SUITE_P(
    Clips, ClipFileErrorTest,
    ::testing::Values(
        FileCase{
            "value size",
            R"({"curves": [{"path": "Hips", "property": "localPosition", "keys": [{"time": 0, "value": [0, 1]}]}]})",
            "bad.clip.json: curves[0].keys[0].value: expected an array of 3 numbers"},
        FileCase{"rotation size",
                 R"({"curves": [{"property": "localRotation", "keys": [{"time": 0, "value": [0, 1]}]}]})",
                 "bad.clip.json: curves[0].keys[0].value: expected 3 Euler angles in degrees [x, y, z] or a "
                 "rotation [x, y, z, w]"},
        FileCase{"misspelt field", R"({"lenght": 1})",
                 "bad.clip.json: lenght: unknown field; expected one of name, length, loop, rootMotionBone, "
                 "curves, "
                 "events"},
        FileCase{"key order",
                 R"({"curves": [{"property": "localScale", "keys": [{"time": 0.5, "value": [1, 1, 1]},
                                                                      {"time": 0.5, "value": [2, 2, 2]}]}]})",
                 "bad.clip.json: curves[0].keys[1].time: expected a time later than the key before"},
        FileCase{"interpolation",
                 R"({"curves": [{"property": "localScale", "interpolation": "cubic", "keys": []}]})",
                 "bad.clip.json: curves[0].interpolation: expected \"step\", \"linear\" or \"smooth\""},
        FileCase{"no keys", R"({"curves": [{"property": "localScale", "keys": []}]})",
                 "bad.clip.json: curves[0].keys: expected an array of one or more keys"},
        FileCase{"event without operation", R"({"length": 1, "events": [{"time": 0.5}]})",
                 "bad.clip.json: events[0].function: expected a text"},
        FileCase{"event past the end", R"({"length": 1, "events": [{"time": 1.5, "function": "Hit"}]})",
                 "bad.clip.json: clip 'bad': event 'Hit' at 1.500000 s lies past the length"},
        FileCase{
            "value type of a built-in property",
            R"({"curves": [{"property": "localScale", "type": "float", "keys": [{"time": 0, "value": 1}]}]})",
            "bad.clip.json: clip 'bad': curve 0: Transform.localScale is a vector3, the keys give a float"},
        FileCase{
            "unknown type without a hint",
            R"({"curves": [{"component": "Dial", "property": "angle", "keys": [{"time": 0, "value": "x"}]}]})",
            "bad.clip.json: curves[0].type: expected a value type, since the first key does not show one and "
            "Dial.angle is not registered"},
        FileCase{"root motion without a curve", R"({"length": 1, "rootMotionBone": "Hips"})",
                 "bad.clip.json: clip 'bad': the root-motion bone 'Hips' has no localPosition curve"},
        FileCase{"no length", R"({"curves": []})",
                 "bad.clip.json: clip 'bad': the length must be a positive number of seconds"},
        FileCase{"not an object", R"([1, 2])", "bad.clip.json: the top level: expected an object"}));

TEST(ClipFileTest, ReportsWhereTheTextStopsBeingJson) {
    std::string error;
    EXPECT_FALSE(
        AnimationAssets::ParseClip("{\n  \"length\": 1,\n  \"loop\": maybe\n}", "bad.clip.json", error));
    // The bad word stands on the third line of the text. Only the start is compared, because the
    // rest of the message is the JSON library's wording.
    EXPECT_THAT(error, StartsWith("bad.clip.json: not valid JSON: parse error at line 3"));
}

TEST(ClipFileTest, ReadsKeysOfEveryKindAndInfersUnregisteredOnes) {
    std::string error;
    // Rotation keys mix both forms, Euler degrees and [x, y, z, w], in one curve. Meter is not
    // registered, so the number 0.5 and the value true decide the kinds of fill and shown, while
    // tint states its type outright.
    auto clip = AnimationAssets::ParseClip(R"({
        "loop": true,
        "curves": [
            {"path": "A", "property": "localRotation", "interpolation": "smooth",
             "keys": [{"time": 0, "value": [0, 90, 0]}, {"time": 1, "value": [0, 0, 0, 1]}]},
            {"path": "A", "component": "Meter", "property": "fill", "keys": [{"time": 0, "value": 0.5}]},
            {"path": "A", "component": "Meter", "property": "shown", "keys": [{"time": 0.5, "value": true}]},
            {"path": "A", "component": "Meter", "property": "tint", "type": "color",
             "keys": [{"time": 0, "value": [1, 0, 0, 1]}]}
        ],
        "events": [{"time": 1.25, "function": "Say", "string": "hi", "int": 3, "float": 0.5}]
    })",
                                           "animation/test/good.clip.json", error);
    // Stops the test here on failure, since the checks below dereference the clip.
    ASSERT_TRUE(clip) << error;
    // The text has no name, so it comes from the file name without its folder and ".clip.json".
    EXPECT_EQ(clip->name, "good");
    EXPECT_TRUE(clip->loop);
    EXPECT_FLOAT_EQ(clip->length, 1.25f);  // the last key or event
    ASSERT_EQ(clip->curves.size(), 4u);
    EXPECT_EQ(clip->curves[0].curve.Kind(), AnimValueKind::Quaternion);
    // Compares the angle between the two rotations, which does not depend on how the Euler key was
    // turned into components.
    EXPECT_NEAR(Quat::Angle(clip->curves[0].curve.Sample(0.0f).AsQuaternion(), Quat::Euler(0, 90, 0)), 0.0f,
                1e-3f);
    EXPECT_EQ(clip->curves[1].curve.Kind(), AnimValueKind::Float);
    EXPECT_EQ(clip->curves[2].curve.Kind(), AnimValueKind::Bool);
    // "color" is a spelling for four numbers and has no kind of its own.
    EXPECT_EQ(clip->curves[3].curve.Kind(), AnimValueKind::Vector4);
    ASSERT_EQ(clip->events.size(), 1u);
    EXPECT_EQ(clip->events[0].stringParameter, "hi");
    EXPECT_EQ(clip->events[0].intParameter, 3);
    EXPECT_FLOAT_EQ(clip->events[0].floatParameter, 0.5f);
}

class ControllerFileErrorTest : public ::testing::TestWithParam<FileCase> {};

// As for clips, the text is parsed under a made-up file name, which supplies the controller name
// 'bad' unless the text gives one, as the "Empty" case does.
TEST_P(ControllerFileErrorTest, NamesTheFileThePlaceAndWhatWasExpected) {
    std::string error;
    EXPECT_FALSE(AnimationAssets::ParseController(GetParam().text, "bad.controller.json", error));
    EXPECT_EQ(error, GetParam().expected) << GetParam().label;
}

// Faults between states, transitions and parameters are found after reading, so they name the
// transition by index and by its ends, with "*" shown as "any state". A condition that gives just
// a parameter is tested with 'if', which a float does not allow. The inline clip case shows that a
// clip written inside a state is read by the clip rules, with its place put in front:
// states[0].clip.loops.
INSTANTIATE_TEST_SUITE_P(
    Controllers, ControllerFileErrorTest,
    ::testing::Values(
        FileCase{
            "unknown destination",
            R"({"states": [{"name": "Idle"}], "transitions": [{"from": "Idle", "to": "Rnu", "exitTime": 1}]})",
            "bad.controller.json: controller 'bad': transition 0 (Idle -> Rnu): state 'Rnu' does not exist"},
        FileCase{
            "unknown parameter",
            R"({"states": [{"name": "A"}, {"name": "B"}],
                     "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "Mvoe"}]}]})",
            "bad.controller.json: controller 'bad': transition 0 (A -> B): parameter 'Mvoe' does not exist"},
        FileCase{
            "test that does not fit the parameter",
            R"({"parameters": [{"name": "Speed", "type": "float"}], "states": [{"name": "A"}],
                     "transitions": [{"from": "*", "to": "A", "conditions": [{"parameter": "Speed"}]}]})",
            "bad.controller.json: controller 'bad': transition 0 (any state -> A): parameter 'Speed' is a "
            "float, which cannot be tested with 'if'"},
        FileCase{
            "any state without a condition",
            R"({"states": [{"name": "A"}], "transitions": [{"from": "*", "to": "A"}]})",
            "bad.controller.json: controller 'bad': transition 0 (any state -> A): a transition from any "
            "state needs a condition"},
        FileCase{"state without a way out",
                 R"({"states": [{"name": "A"}, {"name": "B"}], "transitions": [{"from": "A", "to": "B"}]})",
                 "bad.controller.json: controller 'bad': transition 0 (A -> B): a transition needs a "
                 "condition or an "
                 "exit time"},
        FileCase{"default state", R"({"states": [{"name": "A"}], "defaultState": "Z"})",
                 "bad.controller.json: controller 'bad': the default state 'Z' does not exist"},
        FileCase{
            "speed parameter type",
            R"({"parameters": [{"name": "Fast", "type": "bool"}], "states": [{"name": "A", "speedParameter": "Fast"}]})",
            "bad.controller.json: controller 'bad': state 'A': speed parameter 'Fast' is not a float"},
        FileCase{
            "parameter type",
            R"({"parameters": [{"name": "Go", "type": "boolean"}], "states": [{"name": "A"}]})",
            "bad.controller.json: parameters[0].type: expected \"float\", \"int\", \"bool\" or \"trigger\""},
        FileCase{"duplicate state", R"({"states": [{"name": "A"}, {"name": "A"}]})",
                 "bad.controller.json: controller 'bad': state 'A' is declared twice"},
        FileCase{"no states", R"({"name": "Empty"})",
                 "bad.controller.json: controller 'Empty': it has no state"},
        FileCase{
            "reserved state name", R"({"states": [{"name": "*"}]})",
            "bad.controller.json: states[0].name: expected a state name other than \"*\", which means any "
            "state"},
        FileCase{
            "inline clip error", R"({"states": [{"name": "A", "clip": {"length": 1, "loops": true}}]})",
            "bad.controller.json: states[0].clip.loops: unknown field; expected one of name, length, loop, "
            "rootMotionBone, curves, events"}));

TEST(ControllerFileTest, MissingClipFileNamesTheControllerAndTheClip) {
    std::string error;
    // Here the clip is a text and so a path to load, where the inline case above gives an object.
    EXPECT_FALSE(AnimationAssets::ParseController(
        R"({"states": [{"name": "A", "clip": "animation/none/missing.clip.json"}]})", "bad.controller.json",
        error));
    // The two ends are checked separately: the place in the controller, then the clip's file name.
    // The wording between them is left open.
    EXPECT_THAT(error, StartsWith("bad.controller.json: states[0].clip: "));
    EXPECT_THAT(error, HasSubstr("missing.clip.json"));
}

TEST(ControllerFileTest, EveryShippedAnimationFileLoads) {
    const std::filesystem::path folder = Paths::ContentRoot() / "animation";
    // Asserted first because the directory iterator throws if the folder does not exist.
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    int checked = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        // The asset calls take paths relative to the content root; generic_string gives forward
        // slashes on every platform.
        const std::string relative =
            std::filesystem::relative(entry.path(), Paths::ContentRoot()).generic_string();
        // Folders and files of other kinds are passed over; IsAnimationFile decides from the
        // relative path.
        if (!entry.is_regular_file() || !AnimationAssets::IsAnimationFile(relative))
            continue;
        std::string error;
        // An expectation and not an assertion, so one run lists every broken file.
        EXPECT_TRUE(AnimationAssets::ValidateFile(relative, error)) << error;
        ++checked;
    }
    // Without this the test would pass on a folder that holds no animation files.
    EXPECT_GT(checked, 0);
}

TEST(ControllerFileTest, LoadedFilesAreSharedByPath) {
    std::string error;
    auto first = AnimationAssets::LoadController("animation/demo/walker.controller.json", error);
    ASSERT_TRUE(first) << error;
    // The detour through ".." names the same file, so the path has to be normalised before the
    // lookup. The comparison is of pointers: equal contents in a second object would fail.
    auto again = AnimationAssets::LoadController("animation/demo/../demo/walker.controller.json", error);
    EXPECT_EQ(first, again);
    auto walk = AnimationAssets::LoadClip("animation/demo/walk.clip.json", error);
    // The clip a state refers to by path comes from the same store as one loaded directly, so both
    // are one object.
    EXPECT_EQ(first->States()[first->StateIndex("Walk")].clip, walk);
}

// Adds nothing to the fixture; it gives the tests that use controller files a suite name of their
// own.
class DemoControllerTest : public AnimatorFixture {};

TEST_F(DemoControllerTest, WalkerPlaysOnItsRigWithoutErrors) {
    ASSERT_TRUE(animator->SetControllerPath("animation/demo/walker.controller.json"));
    // Needed for the last position check: the walk has to move the hero itself, and without root
    // motion applied the hero would stay where it is.
    animator->SetApplyRootMotion(true);
    Step(5);
    EXPECT_TRUE(animator->IsInState("Idle"));
    animator->SetBool("Move", true);
    // One second, enough for the change of state to finish and for the hero to cover more than one
    // unit along z.
    Step(50);
    EXPECT_TRUE(animator->IsInState("Walk"));
    EXPECT_GT(hero->GetTransform().Position().z, 1.0f);
    // Waving calls "Wave", which nothing on the rig has: reported once, at bind.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    // Together with the total of one above, this shows that the missing "Wave" is the sole error.
    EXPECT_EQ(log.Count(LogLevel::Error, "'Wave'"), 1);
}

TEST_F(DemoControllerTest, MissingControllerFileLeavesTheAnimatorEmpty) {
    std::string error;
    // The error argument is optional: the walker test leaves it out and relies on the returned
    // flag.
    EXPECT_FALSE(animator->SetControllerPath("animation/demo/none.controller.json", &error));
    EXPECT_THAT(error, HasSubstr("none.controller.json"));
    EXPECT_EQ(animator->Controller(), nullptr);
    // Frames without a controller must pass quietly and leave no current state.
    Step(2);
    EXPECT_EQ(animator->CurrentStateName(), "");
}

}  // namespace
}  // namespace daub::testing
