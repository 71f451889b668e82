// Content that validated clean and then exhausted memory, produced infinities or never ended: each is now
// refused by the validator with the file, the JSON path and the reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content_types/ContentTypes.h"
#include "platform/io/Paths.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/ContentValidator.h"
#include "testing/TempDir.h"
#include "../platform/io/FileHelpers.h"

namespace daub::app {
namespace {

// Feeds scene text to the content validator and compares the error lines it returns, mostly as
// whole vectors, so an extra message fails a test just as a missing one does. The fixture owns a
// registry filled with the content types, against which a small JSON document is checked under a
// fixed file name. Most tests stay in memory. The one about level pieces needs a build list and
// several scenes, so it writes a folder, points the content root there and checks the whole
// folder.
class ContentInputsTest : public ::testing::Test {
protected:
    // The validator looks up component names and field ranges in this registry, so the types have
    // to be in it before the first check.
    ContentInputsTest() { RegisterContentTypes(registry); }
    // The content root is static state that outlives the test. Clearing it here keeps a later test
    // from reading the folder a previous one had set.
    ~ContentInputsTest() override { Paths::SetContentRoot({}); }

    // The path is only the label that opens each error line. The content comes from `text`, and no
    // file of that name has to exist.
    std::vector<std::string> Check(const std::string& text) {
        return ContentValidator::CheckText(text, "scenes/Edited.json", registry);
    }
    // One object with one component and its fields, placed by `transform`.
    static std::string Scene(const std::string& type, const std::string& fields,
                             const std::string& transform = R"({"position": [1, 2, 3]})") {
        // `fields` goes between braces written here, so it is a bare member list and may be empty,
        // while `transform` must be a complete JSON object. Scene("Text", "\"_fontSize\": 512")
        // ends in "fields": {"_fontSize": 512}.
        return R"({"kind": "scene", "objects": [{"name": "O", "transform": )" + transform +
               R"(, "components": [{"type": ")" + type + R"(", "fields": {)" + fields + "}}]}]}";
    }

    ComponentRegistry registry;
};

// One bad document and the single line it must produce. `fields` and `transform` follow the same
// format as the parameters of Scene.
struct Refused {
    const char* name;
    std::string type, fields, transform;
    std::string error;  // the whole line
};

// Each case has one value out of range, so exactly one error is expected, naming the field and,
// for a vector, the index of the component.
TEST_F(ContentInputsTest, ValuesThatOverflowOrExhaustMemoryAreRefused) {
    const std::string at = "scenes/Edited.json: $.objects[0].";
    // The ending shared by transforms and by the vector fields below. Fields with a narrower range
    // of their own word it differently, as in "expected 0 to 1000".
    const std::string limit = " is out of range (expected a number from -1000000 to 1000000)";
    // The large values fit in a float, whose maximum is about 3.4e38, but not the arithmetic on
    // them: 1e20 squared is 1e40, already infinity. The tiny ratio fails the other way, since 1 /
    // 1e-45 is beyond that maximum too. 1001 and 1000000.1 sit just past their limits and pin down
    // where the range ends.
    const Refused cases[] = {
        {"a huge curve sample count", "Waypoint", R"("_bezierSegmentsCount": 2147483647)", R"({})",
         at + "components[0].fields._bezierSegmentsCount: 2147483647 is out of range (expected 0 to 1000)"},
        {"one sample too many", "Waypoint", R"("_bezierSegmentsCount": 1001)", R"({})",
         at + "components[0].fields._bezierSegmentsCount: 1001 is out of range (expected 0 to 1000)"},
        {"a huge font", "Text", R"("_fontSize": 100000)", R"({})",
         at + "components[0].fields._fontSize: 100000 is out of range (expected 1 to 512)"},
        {"a waypoint far away", "Waypoint", "", R"({"position": [0, 0, 3e38]})",
         at + "transform.position[2]: 3e+38" + limit},
        {"a waypoint at 1e20", "Waypoint", "", R"({"position": [1e20, 0, 0]})",
         at + "transform.position[0]: 1e+20" + limit},
        {"a huge island", "ProceduralMesh", R"("_size": [3e38, 1, 1])", R"({})",
         at + "components[0].fields._size[0]: 3e+38" + limit},
        {"a huge player", "Player", "", R"({"scale": [3e38, 1, 1]})", at + "transform.scale[0]: 3e+38" + limit},
        {"a camera offset beyond the world", "CameraRig", R"("_offset": [0, 3e38, 0])", R"({})",
         at + "components[0].fields._offset[1]: 3e+38" + limit},
        {"just beyond the world", "CameraRig", R"("_offset": [0, 1000000.1, 0])", R"({})",
         at + "components[0].fields._offset[1]: 1000000.1" + limit},
        {"a speed ratio that divides to infinity", "MoveAndAnimSpeedRatio", R"("_movementSpeedRatio": 1e-45)",
         R"({})",
         at + "components[0].fields._movementSpeedRatio: 1e-45 is out of range (expected at least 0.001)"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        // Comparing with a one-element vector also proves that the bad value sets off no second
        // message.
        EXPECT_EQ(Check(Scene(c.type, c.fields, c.transform)), std::vector<std::string>{c.error});
    }
}

TEST_F(ContentInputsTest, ValuesAtTheBoundsAreAccepted) {
    // The limits are inclusive: 1000 samples pass here where 1001 fail above, and both ends of the
    // world range pass. A scale of 0 is accepted as well.
    const std::string cases[] = {
        Scene("Waypoint", R"("_bezierSegmentsCount": 1000)"),
        Scene("Text", R"("_fontSize": 512)"),
        Scene("CameraRig", R"("_offset": [-1000000, 1000000, 0.5])"),
        Scene("MoveAndAnimSpeedRatio", R"("_movementSpeedRatio": 0.001)"),
        Scene("Player", "", R"({"position": [1000000, -1000000, 0], "scale": [0, 1000000, 1]})"),
    };
    for (const std::string& text : cases)
        EXPECT_EQ(Check(text), std::vector<std::string>{}) << text;
}

TEST_F(ContentInputsTest, ANumberTooLargeForADoubleNamesItsLineColumnAndPath) {
    // The text spans two lines so that the reported line number means something. Column 47,
    // counted from 1, is where 1e999 begins. The largest double is about 1.8e308, so the number
    // fails while parsing, before a range check could see it, and the message must still carry the
    // JSON path.
    const std::string text = "{\"kind\": \"scene\", \"objects\": [\n"
                             "  {\"name\": \"O\", \"transform\": {\"position\": [0, 1e999, 0]}}]}";
    EXPECT_EQ(Check(text), std::vector<std::string>{
                               "scenes/Edited.json: $.objects[0].transform.position[1]: parse error at line 2, "
                               "column 47: number overflow parsing '1e999' (expected valid JSON)"});
}

TEST_F(ContentInputsTest, AKeyWrittenTwiceIsRefusedWithItsPath) {
    // Both 4 and 5 are within the field's range, so the repetition is the only thing left to
    // refuse.
    const std::string text = R"({"kind": "scene", "objects": [{"name": "A", "components": [{"type": "Waypoint",
        "fields": {"_bezierSegmentsCount": 4, "_bezierSegmentsCount": 5}}]}]})";
    EXPECT_EQ(Check(text),
              std::vector<std::string>{"scenes/Edited.json: $.objects[0].components[0].fields._bezierSegmentsCount: "
                                       "the key \"_bezierSegmentsCount\" appears twice in one object (expected each "
                                       "key once) (expected valid JSON)"});
    // Equal keys in different objects are fine.
    EXPECT_EQ(Check(R"({"kind": "scene", "objects": [{"name": "A"}, {"name": "B"}]})"), std::vector<std::string>{});
}

// A file of nothing but brackets must neither exhaust memory nor the stack.
TEST_F(ContentInputsTest, NestingIsBoundedAtItsLimit) {
    // The outer object counts as one level, hence depth - 1 arrays. `depth` must be at least 1,
    // because the unsigned subtraction would wrap around at 0.
    const auto nested = [](std::size_t depth) {
        return R"({"kind": "scene", "objects": [], "x": )" + std::string(depth - 1, '[') +
               std::string(depth - 1, ']') + "}";
    };
    // 256 levels: the document and 255 arrays; one more is refused.
    const std::vector<std::string> atLimit = Check(nested(256));
    // Stops the test before atLimit[0] would index an empty vector.
    ASSERT_EQ(atLimit.size(), 1u);
    // A complaint about the key 'x' shows that the document at the limit was parsed and reached
    // the check of its keys; nesting was not what stopped it.
    EXPECT_NE(atLimit[0].find("unknown key 'x'"), std::string::npos) << atLimit[0];
    const std::vector<std::string> beyond = Check(nested(257));
    ASSERT_EQ(beyond.size(), 1u);
    EXPECT_NE(beyond[0].find("the document nests deeper than 256 levels"), std::string::npos) << beyond[0];
    // Over a million brackets that are never closed. The text is invalid in more than one way, so
    // only the number of messages is checked: the call has to return with a single one.
    EXPECT_EQ(Check(std::string(1 << 20, '[')).size(), 1u);
}

// A level scene without the pieces a level runs on would load and wait for an outcome that never comes.
TEST_F(ContentInputsTest, ALevelWithoutItsPiecesIsRefusedButOtherScenesStayFree) {
    testing::TempDir content;
    Paths::SetContentRoot(content.Path());
    const std::string empty = R"({"kind": "scene", "objects": []})";
    testing::WriteText(content.Path() / "scenes" / "Manager.json", empty);
    testing::WriteText(content.Path() / "scenes" / "Empty.json", empty);
    // Not named in build.json. It is as empty as the level but must cause no error, which shows
    // that the required pieces concern listed levels only.
    testing::WriteText(content.Path() / "scenes" / "Demo.json", empty);
    testing::WriteText(content.Path() / "build.json",
                       R"({"kind": "build", "scenes": ["scenes/Manager.json", "scenes/Empty.json"]})");
    const std::string expected = " (expected every level to have: event hub, tap handler, player, route runner)";
    const std::string at = "build.json: $.scenes[1]: the level 'scenes/Empty.json' has no ";
    // One error for each missing piece, in a fixed order. The manager scene at index 0 is equally
    // empty and is not reported, so the rule starts with the second entry of the list.
    EXPECT_EQ(ContentValidator::CheckAll(registry).errors,
              (std::vector<std::string>{at + "event hub (EventsManager)" + expected,
                                        at + "tap handler (TapHandler)" + expected, at + "player (Player)" + expected,
                                        at + "route runner (WaypointsHandler)" + expected}));

    // With the pieces in place (and the manager scene free of them) the list is clean.
    testing::WriteText(content.Path() / "scenes" / "Empty.json",
                       R"({"kind": "scene", "objects": [{"name": "Level", "components": [
                           {"type": "EventsManager"}, {"type": "TapHandler"}, {"type": "Player"},
                           {"type": "WaypointsHandler"}]}]})");
    EXPECT_EQ(ContentValidator::CheckAll(registry).errors, std::vector<std::string>{});
}

}  // namespace
}  // namespace daub::app
