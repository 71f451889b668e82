// Checks beyond one number's range: directions that must not be zero, and values that must fit together.
#include <gtest/gtest.h>

#include "SceneTestSupport.h"

namespace daub::testing {
namespace {

struct Span {
    float low = 0.0f;
    float high = 1.0f;
};

// A case that leaves a field out is judged on these defaults, so they must pass their own checks:
// the direction is non-zero with y 0, the weight is 1 and the span runs from 0 to 1.
class Aimer : public Component {
public:
    Vector3 _direction{0.0f, 0.0f, 1.0f};
    float _weight = 1.0f;
    Span _span;
};

class FieldChecksTest : public SceneFileTest {
protected:
    FieldChecksTest() {
        registry.AddStruct<Span>("Span")
            .Field("low", &Span::low)
            .Field("high", &Span::high)
            .Check([](const Span& s) {
                // No text means the values fit; any other text becomes the error at the struct's
                // path. Equal ends pass, as with 0.5 and 0.5.
                return s.low <= s.high ? std::string() : "low is above high (expected low at most high)";
            });
        registry.Add<Aimer>("Aimer")
            .Field("_direction", &Aimer::_direction, FieldRange::NonZero())
            .Field("_weight", &Aimer::_weight, FieldRange::NonZero())
            .Field("_span", &Aimer::_span)
            .Check([](const Aimer& a) {
                // A weight of -1 with the default direction passes because y is 0, while [0, 1, 0]
                // with the same weight fails.
                return a._weight > 0.0f || a._direction.y == 0.0f ? std::string()
                                                                  : "a negative weight aims flat only";
            });
    }
    // The argument is pasted in unquoted, so it must be a whole JSON object.
    std::vector<std::string> ErrorsOf(const std::string& fields) {
        return Errors(
            R"({"kind": "scene", "objects": [{"name": "A", "components": [{"type": "Aimer", "fields": )" +
            fields + "}]}]}");
    }
};

TEST_F(FieldChecksTest, ZeroDirectionsAndValuesThatDoNotFitAreRefusedAtTheirPath) {
    // Field errors add their name to this prefix; the component's own check reports at the bare
    // prefix.
    const std::string at = "scenes/Test.json: $.objects[0].components[0].fields";
    struct Case {
        const char* fields;
        std::vector<std::string> errors;
    } cases[] = {
        {R"({"_direction": [1, 0, 0], "_weight": -2, "_span": {"low": 0.5, "high": 0.5}})", {}},
        {R"({"_direction": [0, 0, 0]})",
         {at + "._direction: [0,0,0] is out of range (expected a vector that is not "
               "zero)"}},
        {R"({"_weight": 0})", {at + "._weight: 0 is out of range (expected not zero)"}},
        {R"({"_span": {"low": 0.6, "high": 0.5}})",
         {at + "._span: low is above high (expected low at most high)"}},
        // The component's check sees the file's values over the defaults, once every field is read.
        {R"({"_weight": -1, "_direction": [0, 1, 0]})", {at + ": a negative weight aims flat only"}},
        {R"({"_weight": -1})", {}},
    };
    // Streaming the field text tells which case failed, and the loop goes on to the rest.
    for (const Case& c : cases)
        EXPECT_EQ(ErrorsOf(c.fields), c.errors) << c.fields;
}

}  // namespace
}  // namespace daub::testing
