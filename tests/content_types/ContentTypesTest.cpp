// The run's registry as RegisterContentTypes fills it: every type content names is known, the engine's
// components take their fields from files, and a wrong value names its file and field.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "content_types/ContentTypes.h"
#include "platform/io/Paths.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystemRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/scene/ContentValidator.h"
#include "platform/scene/Prefabs.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/SceneWriter.h"
#include "testing/EngineTest.h"

namespace daub::testing {
namespace {

// Relative to the content root. The validator and Prefabs::Instantiate take it as it stands, while
// a test that opens the file itself joins it to Paths::ContentRoot().
constexpr const char* kEnginePrefab = "prefabs/EngineComponents.json";

// Gives each test a registry filled by RegisterContentTypes. The parameterised fixtures below
// derive from it, so their cases check against the same set of types as the tests of the shipped
// content.
class ContentTypesTest : public EngineTest {
protected:
    void SetUp() override {
        // The root is set before a test reads content, since the tests build their file paths on
        // Paths::ContentRoot().
        Paths::SetContentRoot({});
        RegisterContentTypes(registry);
    }

    // Bound to the test's own engine. The base class is constructed before this member, so the
    // engine already exists when the reference is taken.
    ComponentRegistry& registry = ComponentRegistry::Of(engine);
};

// Every "type" of every "components" list, anywhere in the document.
void CollectComponentTypes(const nlohmann::json& node, std::set<std::string>& out) {
    // An object gives up the types in its own "components" list first, then the recursion goes
    // into its values. Entries that are not objects, or whose "type" is missing or not a string,
    // are passed over. Numbers, strings and null end the recursion, and the set absorbs types
    // named more than once.
    if (node.is_object()) {
        if (auto it = node.find("components"); it != node.end() && it->is_array())
            for (const auto& component : *it)
                if (component.is_object() && component.contains("type") && component["type"].is_string())
                    out.insert(component["type"].get<std::string>());
        // This goes through the "components" value again as well, so a list nested inside a
        // component's fields is also found.
        for (const auto& item : node.items())
            CollectComponentTypes(item.value(), out);
    } else if (node.is_array()) {
        for (const auto& item : node)
            CollectComponentTypes(item, out);
    }
}

// The component type a reference field points at, through lists and arrays; null for other fields.
const FieldType* ReferredComponent(const FieldType* type) {
    // Peels one layer a turn: a list of arrays of component references takes two turns to reach
    // the reference. A List or Array must therefore have a non-null element type. No other kind is
    // unwrapped.
    while (type->kind == FieldKind::List || type->kind == FieldKind::Array)
        type = type->element;
    return type->kind == FieldKind::ComponentRef ? type : nullptr;
}

TEST_F(ContentTypesTest, EveryComponentTypeThatContentNamesIsRegistered) {
    std::set<std::string> named;
    std::size_t files = 0;
    // Walking the whole tree means that a newly added file is checked without a change to this
    // test.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Paths::ContentRoot())) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json")
            continue;
        std::ifstream in(entry.path());
        // The last argument turns exceptions off: broken JSON comes back as a discarded value, so
        // the assertion below can name the file.
        const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(doc.is_discarded()) << entry.path();
        ++files;
        CollectComponentTypes(doc, named);
        // value() throws on anything but an object, so is_object() has to come first. A data asset
        // names its type at the top level and is looked up with FindData, apart from the component
        // types collected above.
        if (doc.is_object() && doc.value("kind", "") == "data") {
            EXPECT_NE(registry.FindData(doc.value("type", "")), nullptr) << entry.path();
        }
    }
    // Without these lower bounds an empty or wrong directory would pass, as the loop over the
    // names would have nothing to check.
    ASSERT_GE(files, 10u);
    ASSERT_GE(named.size(), 20u);  // the engine prefab alone names more than that
    for (const std::string& type : named)
        EXPECT_NE(registry.FindComponent(type), nullptr) << "content names the unregistered type " << type;
}

TEST_F(ContentTypesTest, EveryComponentThatARegisteredTypeRefersToIsRegistered) {
    std::vector<const TypeInfo*> owners;
    for (const ComponentType* type : registry.Components())
        owners.push_back(type);
    // Guards against a nearly empty registry, for which the loops below would pass without
    // checking much.
    ASSERT_GE(owners.size(), 30u);
    for (const TypeInfo* owner : owners)
        for (const FieldInfo& field : owner->fields)
            if (const FieldType* target = ReferredComponent(field.type)) {
                // The lookup goes by C++ type, as the field holds no registered name. NameOf is
                // there to make the failure message readable.
                EXPECT_NE(registry.FindComponent(target->cppType), nullptr)
                    << owner->name << "." << field.name << " refers to the unregistered "
                    << registry.NameOf(target->cppType);
            }
}

TEST_F(ContentTypesTest, TheEnginePrefabLoadsEveryEngineComponentWithItsFields) {
    // The validator runs before the load, so a mistake in the file is reported with its path.
    // Comparing with an empty list, rather than testing empty(), makes a failure print the
    // messages.
    EXPECT_EQ(ContentValidator::CheckFile(kEnginePrefab, registry), std::vector<std::string>{});
    GameObject* root = Prefabs::Instantiate(kEnginePrefab);
    ASSERT_NE(root, nullptr) << ::testing::PrintToString(log.Texts(LogLevel::Error));
    Step();
    // Checked after a step, so errors logged during the load and during the first update both
    // count.
    EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{});
    // A missing child is reported with EXPECT, because ASSERT returns from the function without a
    // value and cannot be used in one that returns a reference. The root stands in for the child,
    // so the lambda still has a valid object to return.
    const auto child = [&](const char* name) -> GameObject& {
        Transform* t = root->GetTransform().Find(name);
        EXPECT_NE(t, nullptr) << name;
        return t ? t->GetGameObject() : *root;
    };

    auto* body = child("Hips").GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->Mass(), 70.0f);
    EXPECT_EQ(body->Interpolation(), RigidbodyInterpolation::Interpolate);
    EXPECT_EQ(body->GetCollisionDetectionMode(), CollisionDetectionMode::ContinuousSpeculative);
    EXPECT_EQ(root->GetComponent<Camera>()->FieldOfView(), 55.0f);
    EXPECT_EQ(root->GetComponent<Light>()->Intensity(), 1.2f);

    auto* joint = child("Body").GetComponent<CharacterJoint>();
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->ConnectedBody(), body);  // the copy's own hips, not the template's
    EXPECT_EQ(joint->Swing2Limit(), 20.0f);
    EXPECT_EQ(joint->SwingAxis(), Vector3(0, 0, 1));
    EXPECT_EQ(child("Body").GetComponent<CapsuleCollider>()->Height(), 0.6f);
    EXPECT_TRUE(child("Ball").GetComponent<SphereCollider>()->IsTrigger());
    EXPECT_EQ(child("Crate").GetComponent<BoxCollider>()->Size(), Vector3(0.5f, 1, 0.5f));
    EXPECT_EQ(child("Ramp").GetComponent<MeshCollider>()->Indices(), (std::vector<int>{0, 1, 2}));
    auto* skin = child("Skin").GetComponent<SkinnedMeshRenderer>();
    // The size is asserted because the next line indexes the second bone.
    ASSERT_EQ(skin->Bones().size(), 2u);
    EXPECT_EQ(skin->Bones()[1].Get(), &child("Ball").GetTransform());

    auto* sparks = child("Sparks").GetComponent<ParticleSystem>();
    ASSERT_NE(sparks, nullptr);
    EXPECT_EQ(sparks->Main().duration, 2.0f);
    EXPECT_EQ(sparks->Main().startLifetime.max, 1.5f);
    EXPECT_EQ(sparks->Main().startColor.mode, ParticleColorMode::RandomColor);
    EXPECT_EQ(sparks->Main().randomSeed, 7u);
    EXPECT_EQ(sparks->Main().simulationSpace, ParticleSimulationSpace::World);
    // Stops the test before bursts[0] would read past the end of an empty list.
    ASSERT_EQ(sparks->Emission().bursts.size(), 1u);
    EXPECT_EQ(sparks->Emission().bursts[0].count, 40);
    EXPECT_EQ(sparks->Shape().type, ParticleShapeType::Hemisphere);
    EXPECT_EQ(sparks->SizeOverLifetime().size.Keys().size(), 2u);
    EXPECT_FLOAT_EQ(sparks->ColorOverLifetime().color.Evaluate(1.0f).a, 0.0f);
    EXPECT_EQ(sparks->Collision().collidesWith, 1u);
    EXPECT_TRUE(sparks->Collision().sendCollisionMessages);
    ASSERT_EQ(sparks->SubEmitters().emitters.size(), 1u);
    // The reference has to lead to the Splash under this copy's own Sparks, just as the joint
    // above has to find the copy's hips.
    EXPECT_EQ(sparks->SubEmitters().emitters[0].emitter.Get(),
              child("Sparks").GetTransform().Find("Splash")->GetGameObject().GetComponent<ParticleSystem>());
    EXPECT_EQ(sparks->SubEmitters().emitters[0].type, SubEmitterType::Collision);
    EXPECT_EQ(child("Sparks").GetComponent<ParticleSystemRenderer>()->SortingOrder(), 5);
    // The burst came out at the first step after the start delay.
    RunFor(0.2);
    // The same 40 as the burst's count read above.
    EXPECT_EQ(sparks->ParticleCount(), 40);
}

// What the engine components read they write back the same: loading the written text and writing it
// again gives the same text (as the fuzz target demands of any input).
TEST_F(ContentTypesTest, TheEnginePrefabWritesBackWhatItRead) {
    // Opened directly, as the test needs the raw JSON and not an instantiated copy.
    std::ifstream in(Paths::ContentRoot() / kEnginePrefab);
    const nlohmann::json prefab = nlohmann::json::parse(in);
    // A prefab holds one "root" and a scene a list of "objects", so the root is wrapped as the
    // single entry of a scene to go through SceneFile.
    const nlohmann::json scene = {{"kind", "scene"}, {"objects", nlohmann::json::array({prefab["root"]})}};
    // Each call builds its own scene and holder and destroys them on return, so the second load
    // cannot meet objects left by the first.
    const auto loadAndWrite = [&](const std::string& text) {
        Scene holderScene(engine, "RoundTrip", -1);
        GameObject& holder = holderScene.CreateGameObject("Holder");
        // Switched off before the load, so the objects arrive under an inactive parent and the
        // text shows the fields as they were read.
        holder.SetActive(false);
        std::vector<std::string> errors;
        EXPECT_TRUE(SceneFile::LoadText(text, "scenes/RoundTrip.json", holderScene, &holder.GetTransform(),
                                        registry, errors))
            << ::testing::PrintToString(errors);
        std::vector<const GameObject*> roots;
        // The holder's children are collected, not the holder, which is not part of the input.
        // Written out, it would add an object on each pass.
        for (const Transform* child : holder.GetTransform().Children())
            roots.push_back(&child->GetGameObject());
        std::string written = SceneWriter::WriteObjects(roots, registry, errors);
        // Loading and writing report into the same list, so this one check covers both.
        EXPECT_EQ(errors, std::vector<std::string>{});
        return written;
    };
    const std::string first = loadAndWrite(scene.dump());
    // These searches make sure that values survive the first pass. A writer that dropped fields
    // could still give two equal texts below.
    EXPECT_NE(first.find("\"_swing2Limit\": 20"), std::string::npos) << first;
    EXPECT_NE(first.find("\"Collision\""), std::string::npos);  // the sub-emitter's trigger
    // Compares written text with written text, not with the source. dump() without an indent puts
    // no space after a colon, while the text searched above has one, so the source would differ in
    // layout alone.
    EXPECT_EQ(loadAndWrite(first), first);
}

// One component with one wrong setting and the single message expected for it. The pointers are to
// string literals, which live as long as the program, so copies of a case stay valid.
struct WrongField {
    const char* type;
    const char* fields;  // the component's "fields" object
    const char* error;   // after "prefabs/Wrong.json: $.root.components[0].fields"
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const WrongField& c, std::ostream* out) {
    *out << c.type << " " << c.fields;
}

// WithParamInterface adds just the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from the fixture.
class WrongFieldTest : public ContentTypesTest, public ::testing::WithParamInterface<WrongField> {};

TEST_P(WrongFieldTest, IsRefusedWithTheFileAndTheFieldsPath) {
    const WrongField& c = GetParam();
    // The fields go into the text unchanged, so a case has to supply a valid JSON object. The
    // component is the first on the root, which gives the path $.root.components[0] in the
    // expected message.
    const std::string text = std::string(R"({"kind": "prefab", "root": {"id": "root", "name": "Wrong",
        "components": [{"type": ")") +
                             c.type + R"(", "fields": )" + c.fields + "}]}}";
    // The whole list is compared, so a second message fails the case too. For {"_mass": 0} on a
    // Rigidbody, the one expected line is "prefabs/Wrong.json: $.root.components[0].fields._mass:
    // 0 is out of range (expected above 0)".
    EXPECT_EQ(
        ContentValidator::CheckText(text, "prefabs/Wrong.json", registry),
        std::vector<std::string>{std::string("prefabs/Wrong.json: $.root.components[0].fields") + c.error});
}

// An error text starts with "." when one field is to blame and with ":" when the fields disagree
// with each other. The twist case sets just the low limit to 80, so the 70 in its message is the
// component's default for the high one. For mesh indices, -1 fails the range of the number itself,
// while 2 is in range and fails against the 2 vertices given. Several cases sit just past a limit,
// such as 180.5 against 180 or 1.01 against 1.
INSTANTIATE_TEST_SUITE_P(
    EngineComponents, WrongFieldTest,
    ::testing::Values(
        WrongField{"Rigidbody", R"({"_mass": 0})", "._mass: 0 is out of range (expected above 0)"},
        WrongField{"Rigidbody", R"({"_interpolation": "Smooth"})",
                   "._interpolation: unknown RigidbodyInterpolation value \"Smooth\" (expected one of None, "
                   "Interpolate)"},
        WrongField{"SphereCollider", R"({"_radius": -0.5})",
                   "._radius: -0.5 is out of range (expected above 0)"},
        WrongField{"CapsuleCollider", R"({"_direction": 3})",
                   "._direction: 3 is out of range (expected 0 to 2)"},
        WrongField{"BoxCollider", R"({"_size": [1, 0, 1]})",
                   "._size[1]: 0 is out of range (expected above 0)"},
        WrongField{"MeshCollider", R"({"_triangles": {"indices": [0, -1, 2]}})",
                   "._triangles.indices[1]: -1 is out of range (expected 0 to 999999)"},
        WrongField{"CharacterJoint", R"({"_swing1Limit": 180.5})",
                   "._swing1Limit: 180.5 is out of range (expected 0 to 180)"},
        WrongField{"CharacterJoint", R"({"_swingAxis": [0, 0, 0]})",
                   "._swingAxis: [0,0,0] is out of range (expected a vector that is not zero)"},
        WrongField{"CharacterJoint", R"({"_lowTwistLimit": 80})",
                   ": the low twist limit 80 is above the high twist limit 70 (expected low at most high)"},
        WrongField{"MeshCollider",
                   R"({"_triangles": {"vertices": [[0, 0, 0], [1, 0, 0]], "indices": [0, 1, 2]}})",
                   "._triangles: index 2 at 2 points past the 2 vertices (expected indices below 2)"},
        WrongField{"MeshCollider",
                   R"({"_triangles": {"vertices": [[0, 0, 0], [1, 0, 0], [0, 0, 1]], "indices": [0, 1]}})",
                   "._triangles: 2 indices do not make whole triangles (expected a multiple of 3)"},
        WrongField{"CharacterJoint", R"({"_connectedBody": {"ref": "nowhere"}})",
                   "._connectedBody.ref: no object or component with id 'nowhere' in this file (expected the "
                   "id of an "
                   "object or component in the file)"},
        WrongField{"ParticleSystem", R"({"_main": {"maxParticles": -1}})",
                   "._main.maxParticles: -1 is out of range (expected 0 to 100000)"},
        WrongField{"ParticleSystem", R"({"_emission": {"bursts": [{"count": 3, "interval": 0}]}})",
                   "._emission.bursts[0].interval: 0 is out of range (expected above 0)"},
        WrongField{"ParticleSystem", R"({"_shape": {"type": "Torus"}})",
                   "._shape.type: unknown ParticleShapeType value \"Torus\" (expected one of Cone, Sphere, "
                   "Hemisphere, Box, "
                   "Edge)"},
        WrongField{"ParticleSystem", R"({"_sizeOverLifetime": {"size": {"keys": [{"time": 1.5}]}}})",
                   "._sizeOverLifetime.size.keys[0].time: 1.5 is out of range (expected 0 to 1)"},
        WrongField{
            "ParticleSystem", R"({"_colorOverLifetime": {"colour": {}}})",
            "._colorOverLifetime.colour: unknown field 'colour' of ColorOverLifetimeModule (expected one of: "
            "enabled, color)"},
        WrongField{"ParticleSystem", R"({"_collision": {"dampen": 1.01}})",
                   "._collision.dampen: 1.01 is out of range (expected 0 to 1)"},
        WrongField{"ParticleSystem", R"({"_subEmitters": {"emitters": [{"count": -2}]}})",
                   "._subEmitters.emitters[0].count: -2 is out of range (expected 0 to 100000)"},
        WrongField{"MeshFilter", R"({"_mesh": 3})",
                   "._mesh: expected null or the content path of a Mesh, got the integer 3"},
        WrongField{"MeshRenderer", R"({"_sortingOrder": 1.5})",
                   "._sortingOrder: expected an integer, got the number 1.5"},
        WrongField{"SkinnedMeshRenderer", R"({"_bones": {"ref": "root"}})",
                   "._bones: expected an array, got an object"},
        WrongField{"ParticleSystemRenderer", R"({"_localSpace": 1})",
                   "._localSpace: expected true or false, got the integer 1"},
        WrongField{"Camera", R"({"_fieldOfView": 180})",
                   "._fieldOfView: 180 is out of range (expected 1 to 179)"},
        WrongField{"Light", R"({"_intensity": -1})",
                   "._intensity: -1 is out of range (expected at least 0)"}),
    [](const ::testing::TestParamInfo<WrongField>& caseInfo) {
        // Test names must be unique, and types such as ParticleSystem recur, so the index is
        // added: the first two cases become Rigidbody_0 and Rigidbody_1.
        return std::string(caseInfo.param.type) + "_" + std::to_string(caseInfo.index);
    });

// The render features are data assets: the shipped file with one field changed is refused at that field.
struct WrongFeatureField {
    const char* file;     // a shipped feature under render/
    const char* pointer;  // the field to change, as a JSON pointer below "fields"
    const char* value;    // its wrong value
    const char* error;    // after "render/Wrong.json: $.fields"
};

// Shows the file, the field and the value when a case fails, in place of raw bytes.
void PrintTo(const WrongFeatureField& c, std::ostream* out) {
    *out << c.file << " " << c.pointer << " = " << c.value;
}

class WrongFeatureFieldTest : public ContentTypesTest,
                              public ::testing::WithParamInterface<WrongFeatureField> {};

TEST_P(WrongFeatureFieldTest, IsRefusedWithTheFileAndTheFieldsPath) {
    const WrongFeatureField& c = GetParam();
    std::ifstream in(Paths::ContentRoot() / c.file);
    nlohmann::json feature = nlohmann::json::parse(in);
    // The unchanged file has to pass first; otherwise the message below could come from the
    // shipped file and not from the changed field.
    ASSERT_EQ(ContentValidator::CheckText(feature.dump(), "render/Wrong.json", registry),
              std::vector<std::string>{});
    // The case's pointer starts with a slash, so "/renderObjectsSettings/Event" becomes
    // "/fields/renderObjectsSettings/Event".
    const nlohmann::json::json_pointer at(std::string("/fields") + c.pointer);
    // Writing through a pointer to a missing key would create it, and a misspelt case would then
    // test an unknown field instead of a wrong value.
    ASSERT_TRUE(feature.contains(at)) << c.pointer;
    // The value is JSON text, not a plain string, so a case that wants a string carries its own
    // quotes, as "\"Sometime\"" does.
    feature[at] = nlohmann::json::parse(c.value);
    // The same text name is used as in the first check, and the changed field must give exactly
    // one message.
    EXPECT_EQ(ContentValidator::CheckText(feature.dump(), "render/Wrong.json", registry),
              std::vector<std::string>{std::string("render/Wrong.json: $.fields") + c.error});
}

// The field is given twice in two notations: slashes in the pointer, which finds it in the JSON,
// and dots in the error, as the validator prints its path. The two must name the same field.
INSTANTIATE_TEST_SUITE_P(
    RenderFeatures, WrongFeatureFieldTest,
    ::testing::Values(
        WrongFeatureField{"render/RenderMetaballs.json", "/downsamplingAmount", "0",
                          ".downsamplingAmount: 0 is out of range (expected at least 1)"},
        WrongFeatureField{
            "render/RenderMetaballs.json", "/renderObjectsSettings/Event", "\"Sometime\"",
            ".renderObjectsSettings.Event: unknown RenderPassEvent value \"Sometime\" (expected one of "
            "BeforeOpaque, AfterOpaque, AfterCameraDepth, BeforeTransparent, AfterTransparent, BeforeUI)"},
        WrongFeatureField{
            "render/RenderMetaballs.json", "/blitMaterial", "3",
            ".blitMaterial: expected null or the content path of a material, got the integer 3"},
        WrongFeatureField{"render/RenderMetaballsScreenSpace.json", "/BlurPasses", "-1",
                          ".BlurPasses: -1 is out of range (expected at least 0)"},
        WrongFeatureField{"render/RenderMetaballsScreenSpace.json", "/BlurDistance", "true",
                          ".BlurDistance: expected a number, got true"},
        WrongFeatureField{"render/RenderMetaballsScreenSpace.json", "/FilterSettings/LayerMask", "1.5",
                          ".FilterSettings.LayerMask: expected an integer, got the number 1.5"}),
    [](const ::testing::TestParamInfo<WrongFeatureField>& caseInfo) {
        // Slashes and dots are not allowed in test names, so the 7 characters of "render/" and the
        // 5 of ".json" are cut off, 12 in all. "render/RenderMetaballs.json" has 27 characters,
        // which leaves 15: RenderMetaballs, then _0 for the first case. A file in another folder
        // or with another extension would be cut in the wrong place.
        return std::string(caseInfo.param.file).substr(7, std::string(caseInfo.param.file).size() - 12) +
               "_" + std::to_string(caseInfo.index);
    });

}  // namespace
}  // namespace daub::testing
