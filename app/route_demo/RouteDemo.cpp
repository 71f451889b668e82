/*
 * Plays one level from load to finish without a window and hands back what happened. RunLevel
 * builds an engine and, if pictures are wanted, a GL device, then loads the level and finds its
 * director. A bot becomes the pointer source, and each step of the engine is followed by a look at
 * the director, which decides when the run is over. A setup failure returns early with `error`
 * filled in and no frame counted.
 */
#include "app/route_demo/RouteDemo.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "bot/PaintBot.h"
#include "content_types/ContentTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Objects.h"
#include "platform/input/InputSystem.h"
#include "platform/math/Random.h"
#include "platform/render/Graphics.h"
#include "platform/render/GraphicsDevice.h"
#include "platform/render/Screenshot.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneFile.h"

namespace daub::route_demo {

namespace {

constexpr const char* kLevelFile = "scenes/RouteDemo.json";
constexpr int kSeed = 1;

}  // namespace

RunResult RunLevel(float frameSeconds, int maxFrames, const Pictures& pictures) {
    // The sprays scatter by the game's shared generator: each run starts it alike, so that runs repeat.
    Random::InitState(kSeed);
    Engine engine;
    std::unique_ptr<GraphicsDevice> device;
    RunResult result;
    if (!pictures.folder.empty()) {
        device = GraphicsDevice::CreateHeadless({540, 960});
        std::error_code ec;
        std::filesystem::create_directories(pictures.folder, ec);
        // The error_code overload reports failure instead of throwing, and a folder that already
        // exists is no failure. If both checks fail, the message names the missing device.
        if (!device || ec) {
            result.error =
                !device ? "no headless GL device for the pictures" : "cannot make " + pictures.folder;
            return result;
        }
        Graphics::PrewarmShaders();
    }
    ComponentRegistry& registry = ComponentRegistry::Of(engine);
    RegisterContentTypes(registry);
    engine.Scenes().SetBuildList({{"RouteDemo", SceneFile::Builder(kLevelFile, registry)}});
    if (!engine.Scenes().LoadNow(0)) {
        result.error = std::string(kLevelFile) + " does not load";
        return result;
    }
    // The director is an object of the level, so it can be looked up only once the load has
    // succeeded.
    auto* director = FindObjectOfType<RouteDemoDirector>();
    if (!director) {
        result.error = std::string(kLevelFile) + " has no RouteDemoDirector";
        return result;
    }
    // The game's bot holds the pointer, through the same seam a window's finger feeds: it taps to start and
    // shoots the enemies down as a player would.
    PaintBot bot;
    InputSystem& input = engine.Service<InputSystem>();
    input.SetSource(&bot);
    while (!director->Won() && !director->Lost() && result.frames < maxFrames) {
        engine.Step(frameSeconds);
        ++result.frames;
        // The count is raised before this test, so with `every` at 30 the first picture is
        // frame_000030.png. An `every` of zero or less is read as 1, which keeps the remainder
        // from dividing by zero.
        if (device && result.frames % std::max(pictures.every, 1) == 0) {
            char name[32];
            std::snprintf(name, sizeof name, "frame_%06d.png", result.frames);
            Screenshot::Capture(std::filesystem::path(pictures.folder) / name);
        }
    }
    // The figures are copied out while the level still exists, since the director goes with the
    // scene. When the frame limit ended the run, victory and defeat are both false.
    result.victory = director->Won();
    result.defeat = director->Lost();
    result.segments = director->Segments();
    result.enemies = director->Enemies();
    result.enemiesAlive = director->EnemiesAlive();
    result.taps = bot.Taps();
    engine.Scenes().UnloadAll();
    // The bot is declared after the engine and so is destroyed first; the input system must not
    // keep a pointer to it.
    input.SetSource(nullptr);
    return result;
}

}  // namespace daub::route_demo
