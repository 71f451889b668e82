/*
 * Supplies what the scene tests share: test component types, a fixture with its own content
 * directory and registry, and helpers to write, load, check and search scenes. The fixture's
 * constructor points the content root at its directory, fills the registry and hands it to the
 * engine's PrefabLibrary; the destructor takes the root away again. Loading goes through a real
 * file and the build list, so tests follow the path a build list scene takes.
 */
#include "SceneTestSupport.h"

#include <fstream>

#include "diagnostics/Registration.h"
#include "game_flow/Registration.h"
#include "platform/core/SceneSystem.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"
#include "platform/scene/ContentValidator.h"
#include "platform/scene/Prefabs.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/SceneWriter.h"

namespace daub::testing {

// The enumeration and the struct come before Probe, because adding a field whose type is not yet
// registered stops the program. The order of the Field calls is also the order in which the writer
// puts them out, and tests compare that text.
void RegisterTestComponents(ComponentRegistry& registry) {
    registry.AddEnum<Mood>("Mood", {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}, {"Sleepy", Mood::Sleepy}});
    registry.AddStruct<Waypoint>("Waypoint")
        .Field("position", &Waypoint::position)
        .Field("wait", &Waypoint::wait, FieldRange::AtLeast(0))
        .Field("marker", &Waypoint::marker);
    registry.AddData<Pose>("Pose")
        .Field("title", &Pose::title)
        .Field("points", &Pose::points)
        .Field("frames", &Pose::frames, FieldRange::AtLeast(1));
    // Named by content path, so the request carries a file to read. Failure is an empty pointer
    // with the reason in error; the reader's own message is replaced by a fixed one that does not
    // depend on the system.
    registry.AddAsset<Texture>("texture", AssetNaming::Path,
                               [](const AssetRequest& request, std::string& error) {
                                   std::string bytes;
                                   if (Files::ReadAll(request.file, bytes, error) != Files::ReadResult::Ok) {
                                       error = "no texture file there";
                                       return std::shared_ptr<const Texture>();
                                   }
                                   return std::make_shared<const Texture>(Texture{bytes});
                               });
    // Named by key, with no file involved: one of two known names succeeds and anything else is an
    // error.
    registry.AddAsset<Shader>("shader", AssetNaming::Name,
                              [](const AssetRequest& request, std::string& error) {
                                  if (request.key != "Unlit" && request.key != "Paint") {
                                      error = "the shaders are Unlit and Paint";
                                      return std::shared_ptr<const Shader>();
                                  }
                                  return std::make_shared<const Shader>(Shader{request.key});
                              });
    registry.Add<Probe>("Probe")
        .Field("_flag", &Probe::_flag)
        .Field("_count", &Probe::_count)
        .Field("_speed", &Probe::_speed)
        .Field("_label", &Probe::_label)
        .Field("_mood", &Probe::_mood)
        .Field("_size", &Probe::_size)
        .Field("_offset", &Probe::_offset)
        .Field("_turn", &Probe::_turn)
        .Field("_tint", &Probe::_tint)
        .Field("_colors", &Probe::_colors)
        .Field("_ids", &Probe::_ids)
        .Field("_weights", &Probe::_weights)
        .Field("_route", &Probe::_route)
        .Field("_grid", &Probe::_grid)
        .Field("_target", &Probe::_target)
        .Field("_anchor", &Probe::_anchor)
        .Field("_buddy", &Probe::_buddy)
        .Field("_anyBehaviour", &Probe::_anyBehaviour)
        .Field("_friends", &Probe::_friends)
        .Field("_pose", &Probe::_pose)
        .Field("_texture", &Probe::_texture)
        .Field("_shader", &Probe::_shader);
    // Above(0) excludes 0 itself, while AtLeast and Between include their ends: a Health of 1 is
    // accepted and 0 is refused.
    registry.Add<Limits>("Limits")
        .Field("Health", &Limits::Health, FieldRange::AtLeast(1))
        .Field("_threshold", &Limits::_threshold, FieldRange::Between(0, 1))
        .Field("_movementSpeedRatio", &Limits::_movementSpeedRatio, FieldRange::Above(0))
        .Field("_bezierPointsCount", &Limits::_bezierPointsCount, FieldRange::Between(1, 5));
    registry.Add<Plain>("Plain").Field("_value", &Plain::_value);
    registry.Add<Counter>("Counter");
}

// Runs before a derived fixture's SetUp, which can therefore add its own types and files.
// GoogleTest builds a new fixture for each test, so changes to the registry do not carry over.
SceneFileTest::SceneFileTest() {
    Paths::SetContentRoot(content.Path());
    RegisterTestComponents(registry);
    RegisterGameFlowComponents(registry);
    RegisterDiagnosticsComponents(registry);
    engine.Service<PrefabLibrary>().SetRegistry(&registry);
}

SceneFileTest::~SceneFileTest() {
    // The root is set through a static call and would outlast the fixture. Members are destroyed
    // after this body, so it is cleared while the directory object still exists.
    Paths::SetContentRoot({});
}

// Creates missing folders and replaces a file that is already there, which lets a test correct a
// broken one. The temporary stream closes at the end of its statement, so a load that follows sees
// the whole text; binary mode keeps line ends as given.
void SceneFileTest::Write(const std::string& path, const std::string& text) {
    const auto file = content.Path() / path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

bool SceneFileTest::LoadScene(const std::string& text, const std::string& path) {
    Write(path, text);
    // Replaces the whole build list with this one scene, which is why index 0 is loaded next.
    // False means that the file had errors, and the scene before it is still active.
    engine.Scenes().SetBuildList({{"Test", SceneFile::Builder(path, registry)}});
    return engine.Scenes().LoadNow(0);
}

std::vector<std::string> SceneFileTest::Errors(const std::string& text, const std::string& name) {
    // Checks the text without making it the active scene; the name is what the messages begin
    // with, as in "scenes/Test.json: $.objects[0]".
    return ContentValidator::CheckText(text, name, registry);
}

std::string SceneFileTest::Written() {
    std::vector<std::string> errors;
    std::string text = SceneWriter::WriteScene(engine.Scenes().Active(), registry, errors);
    // A writer error fails the test but does not end it, and the text is still returned for
    // comparison.
    for (const auto& e : errors)
        ADD_FAILURE() << "writing: " << e;
    return text;
}

// Returns the first object with exactly this name, or null. The active scene's list is searched,
// which holds children and inactive objects too; what was moved to another scene is not found.
GameObject* Find(const std::string& name) {
    for (const auto& o : Engine::Current().Scenes().Active().Objects())
        if (o->Name() == name)
            return o.get();
    return nullptr;
}

}  // namespace daub::testing
