/*
 * Knocks one enemy down in a small staged scene, follows it until the frames run out and judges
 * the result. The scene advances in fixed steps, and after each one the loop notes the stages of
 * getting up, the worst joint excess and the lowest capsule point. Those values, together with the
 * number of errors logged, decide whether the run passes.
 */
#include "app/ragdoll_demo/KnockDownDemo.h"

#include <cstdio>
#include <filesystem>

#include "app/ragdoll_demo/DemoChecks.h"
#include "content/LevelDressing.h"
#include "content_types/ContentTypes.h"
#include "paint/PaintingManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Objects.h"
#include "platform/math/Math.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/GraphicsDevice.h"
#include "platform/render/Screenshot.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Prefabs.h"
#include "ragdoll/CombatRagdoll.h"

namespace daub::ragdoll_demo {

namespace {

// Passes the run's log lines on to the demo's log and counts the errors among them.
class ErrorCount {
public:
    // The sink holds `this` and a reference to the log, so the object must not be copied and the
    // log must outlive it. The destructor removes the sink before either capture can dangle.
    explicit ErrorCount(std::ostream& log)
        : _sink(Log::AddSink([this, &log](LogLevel level, std::string_view text) {
              log << "[" << ToString(level) << "] " << text << "\n";
              _errors += level == LogLevel::Error ? 1 : 0;
          })) {}
    ~ErrorCount() { Log::RemoveSink(_sink); }
    ErrorCount(const ErrorCount&) = delete;
    ErrorCount& operator=(const ErrorCount&) = delete;
    int Errors() const { return _errors; }

private:
    // Declared before the sink so that it is already zero when the first line can arrive.
    int _errors = 0;
    Log::SinkId _sink;
};

constexpr float kFrame = 1.0f / 60.0f;
// Half a second into the run at 60 steps a second.
constexpr int kBlastFrame = 30;

void Stage() {
    // Inactive while set up: the level components read their fields when they wake.
    GameObject& floor = CreateGameObject("Floor");
    floor.SetActive(false);
    // Half the box's height below zero puts its top at y = 0, the level the capsules are judged
    // against.
    floor.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
    auto& look = floor.AddComponent<ProceduralMesh>();
    look._shape = MeshShape::Box;
    look._size = {30.0f, 1.0f, 30.0f};
    look._color = Color(0.45f, 0.78f, 0.38f, 1.0f);
    AddFloorCollider(floor, 30.0f);
    floor.SetActive(true);
    // Every level paints its enemies through one.
    CreateGameObject("PaintingManager").AddComponent<PaintingManager>();
    GameObject& sun = CreateGameObject("Sun");
    sun.GetTransform().SetEulerAngles({50.0f, -35.0f, 0.0f});
    sun.AddComponent<SunLight>();
    GameObject& camera = CreateGameObject("Camera");
    camera.SetTag("MainCamera");
    camera.GetTransform().SetPosition({3.6f, 2.6f, -4.4f});
    camera.GetTransform().LookAt({0.8f, 0.5f, 0.9f});
    auto& cam = camera.AddComponent<Camera>();
    cam.SetFieldOfView(55.0f);
    cam.SetClearFlags(CameraClearFlags::SolidColor);
    cam.SetBackgroundColor(Color(0.56f, 0.78f, 0.96f, 1.0f));
}

}  // namespace

DemoResult RunKnockDownDemo(const DemoOptions& options, std::ostream& log) {
    DemoResult result;
    // Created before the engine and so destroyed after it: lines logged while the engine shuts
    // down still reach the log, though the count is taken earlier.
    ErrorCount errors(log);
    Engine engine;
    // Only a run that saves pictures asks for a GL device; otherwise the null one stands in at the
    // same size.
    const bool pictures = !options.screenshotsDir.empty();
    auto device =
        pictures ? GraphicsDevice::CreateHeadless({540, 960}) : GraphicsDevice::CreateNull(540, 960);
    if (!device) {
        result.error = "no headless GL device";
        return result;
    }
    if (pictures) {
        Graphics::PrewarmShaders();
        std::filesystem::create_directories(options.screenshotsDir);
    }
    ComponentRegistry& registry = ComponentRegistry::Of(engine);
    RegisterContentTypes(registry);
    Stage();
    GameObject* enemy = Prefabs::Instantiate("prefabs/Enemy.json");
    if (!enemy) {
        result.error = "prefabs/Enemy.json could not be loaded";
        return result;
    }
    enemy->GetTransform().SetRotation(Quat::Euler(0.0f, 200.0f, 0.0f));  // facing the camera, a little turned
    // This step comes before the counted ones, so frame 1 in the results is the engine's second
    // step.
    engine.Step(kFrame);
    auto* knockdown = enemy->GetComponent<CombatRagdoll>();
    // Lives outside the loop because the two handlers below capture it by reference and record its
    // value at the moment they are called.
    int frame = 1;
    knockdown->OnRagdolled.Subscribe([&] { result.knockedDownFrame = frame; });
    knockdown->OnGotUp.Subscribe([&] { result.gotUpFrame = frame; });
    for (; frame <= options.frames; ++frame) {
        if (frame == kBlastFrame) {
            // The knock-down comes before the blast because Blast skips bodies that are kinematic
            // at that moment.
            knockdown->KnockDown(1.2f);
            // In front of the chest and a little below: the body is thrown back and up.
            const Vector3 chest = enemy->GetTransform().TransformPoint({0.15f, 1.0f, 0.45f});
            // The point was converted from the enemy's own space, so the blast stays in front of
            // it whichever way it is turned.
            Blast(*enemy, 4.0f, 2.5f, 1.0f, chest.x, chest.y, chest.z);
        }
        engine.Step(kFrame);
        // A negative value means not seen yet, so only the first lifting frame is kept; blending
        // works the same way.
        if (result.liftFrame < 0 && knockdown->IsLifting())
            result.liftFrame = frame;
        if (result.blendFrame < 0 && knockdown->IsBlending())
            result.blendFrame = frame;
        // Frames before the blast are checked too, so a bad standing pose also counts against the
        // run.
        const FrameCheck check = CheckFigure(*enemy);
        if (check.jointExcess > result.worstJointExcess) {
            result.worstJointExcess = check.jointExcess;
            result.worstJoint = check.joint;
        }
        result.lowestPoint = std::min(result.lowestPoint, check.lowest);
        // With `every` at 10 this saves frames 10, 20, 30 and so on; it must not be zero when
        // pictures are on. The padded numbers keep the files in order by name.
        if (pictures && frame % options.every == 0) {
            char name[32];
            std::snprintf(name, sizeof name, "frame_%06d.png", frame);
            Screenshot::Capture(std::filesystem::path(options.screenshotsDir) / name);
        }
    }
    log << "knocked down at frame " << result.knockedDownFrame << ", lifted from " << result.liftFrame
        << ", blending from " << result.blendFrame << ", up at " << result.gotUpFrame << "\n"
        << "worst joint: " << result.worstJointExcess << " degrees past its limit (" << result.worstJoint
        << "); lowest capsule point " << result.lowestPoint << " m\n";
    // A lowest point of -0.015 passes and one of -0.03 fails.
    result.grounded = result.lowestPoint >= -0.02f;
    if (!result.grounded)
        log << "the capsules sank below the 2 cm allowed\n";
    // Unloading comes before the count is read, so errors logged while the scenes are torn down
    // fail the run as well.
    engine.Scenes().UnloadAll();
    result.loggedErrors = errors.Errors();
    if (result.loggedErrors > 0)
        log << result.loggedErrors << (result.loggedErrors == 1 ? " error" : " errors") << " logged\n";
    // Getting up is required, not just falling well: frames count from 1, so a positive number
    // means that it happened. Joints may pass their limits by up to 3 degrees.
    result.ok = result.gotUpFrame > 0 && result.worstJointExcess <= 3.0f && result.grounded &&
                result.loggedErrors == 0;
    return result;
}

}  // namespace daub::ragdoll_demo
