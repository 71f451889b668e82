/*
 * Checks the component registry from its caller's side: properties that go through a getter and a
 * setter, operations called by name, repeated registration, and mistakes that end the process. The
 * fixture tests use the registry filled by SceneFileTest with Dial added, while the misuse test
 * starts from an empty one of its own.
 */
#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "diagnostics/FPS_MeasureTool.h"
#include "platform/scene/SceneWriter.h"

namespace daub::testing {
namespace {

// A value that only its setter may change.
class Dial : public Behaviour {
public:
    int Level() const { return _level; }
    void SetLevel(int level) {
        _level = level;
        ++sets;
    }
    // Counts setter calls, which tells a load through the setter from a direct write to the value.
    int sets = 0;

private:
    int _level = 1;
};

class RegistryTest : public SceneFileTest {
protected:
    void SetUp() override {
        // The range holds for a property as it does for a field, with both ends allowed: 9 would
        // pass and 10 is refused.
        registry.Add<Dial>("Dial").Property("_level", &Dial::Level, &Dial::SetLevel,
                                            FieldRange::Between(0, 9));
    }
};

TEST_F(RegistryTest, PropertiesAreReadThroughTheSetterAndWrittenThroughTheGetter) {
    ASSERT_TRUE(LoadScene(R"({"kind": "scene", "objects": [{"name": "D", "components": [
        {"type": "Dial", "fields": {"_level": 7}}]}]})"));
    const Dial& dial = *Find("D")->GetComponent<Dial>();
    EXPECT_EQ(dial.Level(), 7);
    // One field in the file gives exactly one setter call; the default of 1 is not sent through
    // the setter first.
    EXPECT_EQ(dial.sets, 1);
    EXPECT_NE(Written().find("\"_level\": 7"), std::string::npos);
    EXPECT_EQ(
        Errors(
            R"({"kind": "scene", "objects": [{"components": [{"type": "Dial", "fields": {"_level": 10}}]}]})"),
        (std::vector<std::string>{
            "scenes/Test.json: $.objects[0].components[0].fields._level: 10 is out of range "
            "(expected 0 to 9)"}));
}

TEST_F(RegistryTest, OperationsAreCalledByName) {
    GameObject& object = Create("Tool");
    auto& tool = object.AddComponent<FPS_MeasureTool>();
    EXPECT_TRUE(registry.Invoke(tool, "StartMeasurement"));
    EXPECT_TRUE(tool.IsMeasuring());
    EXPECT_TRUE(registry.Invoke(tool, "StopMeasurement"));
    EXPECT_FALSE(tool.IsMeasuring());
    // Invoke answers false, without stopping the program, both for a name nobody has and for a
    // name that belongs to another component type.
    EXPECT_FALSE(registry.Invoke(tool, "Explode"));
    EXPECT_FALSE(registry.Invoke(object.AddComponent<Dial>(), "StartMeasurement"));
}

TEST_F(RegistryTest, RegisteringATypeAgainStartsItsDescriptionAfresh) {
    // The fixture has already registered Limits with four fields; adding it again under the same
    // name drops them, so Health alone is left.
    registry.Add<Limits>("Limits").Field("Health", &Limits::Health);
    const ComponentType* type = registry.FindComponent("Limits");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->FieldNames(), "Health");
    EXPECT_EQ(registry.FindComponent(typeid(Limits)), type);
    EXPECT_EQ(registry.NameOf(typeid(Limits)), "Limits");
    EXPECT_EQ(registry.NameOf(typeid(Transform)), "Transform");
}

// Neither this struct nor the enumeration below is registered, so the registry has no way to read
// a field of either type.
struct Unlisted {
    int value = 0;
};
enum class Unnamed { A };
// Supplies one member for each mistake that the next test makes.
struct Holder : public Behaviour {
    std::string _text;
    Unnamed _unnamed = Unnamed::A;
    Unlisted _unlisted;
    Ref<GameObject> _target;
    Ref<GameObject> Target() const { return _target; }
    void SetTarget(Ref<GameObject> target) { _target = target; }
};

TEST(RegistryMisuseTest, MistakesInRegistrationStopTheProgramWithTheirReason) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // EXPECT_DEATH runs its statement in a child process, so the failed registrations leave no
    // trace here and "Holder" can be added anew each time.
    ComponentRegistry registry;
    EXPECT_DEATH(registry.Add<Holder>("Holder").Field("_text", &Holder::_text, FieldRange::AtLeast(0)),
                 "a value range applies to number fields only");
    EXPECT_DEATH(registry.Add<Holder>("Holder").Field("_unnamed", &Holder::_unnamed),
                 "register the enumeration");
    EXPECT_DEATH(registry.Add<Holder>("Holder").Field("_unlisted", &Holder::_unlisted),
                 "register the struct");
    EXPECT_DEATH(registry.Add<Holder>("Holder").Property("_target", &Holder::Target, &Holder::SetTarget),
                 "a property cannot hold references");
    EXPECT_DEATH(registry.Add<Holder>("Holder").Field("_text", &Holder::_text).Field("_text", &Holder::_text),
                 "a field name is registered twice");
    // Runs outside EXPECT_DEATH so that the name is really taken by Holder; giving it to Limits is
    // then a clash, unlike adding the same type and name again.
    registry.Add<Holder>("Holder");
    EXPECT_DEATH(registry.Add<Limits>("Holder"), "registered twice with different partners");
}

}  // namespace
}  // namespace daub::testing
