#include "app/route_demo/RouteDemo.h"

#include "bot/PaintBot.h"
#include "content_types/ContentTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Objects.h"
#include "platform/input/InputSystem.h"
#include "platform/math/Random.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneFile.h"

namespace daub::route_demo {

namespace {

constexpr const char* kLevelFile = "scenes/RouteDemo.json";
constexpr int kSeed = 1;

}  // namespace

RunResult RunLevel(float frameSeconds, int maxFrames) {
    // The sprays scatter by the game's shared generator: each run starts it alike, so that runs repeat.
    Random::InitState(kSeed);
    Engine engine;
    ComponentRegistry& registry = ComponentRegistry::Of(engine);
    RegisterContentTypes(registry);
    engine.Scenes().SetBuildList({{"RouteDemo", SceneFile::Builder(kLevelFile, registry)}});
    RunResult result;
    if (!engine.Scenes().LoadNow(0))
        return result;
    auto* director = FindObjectOfType<RouteDemoDirector>();
    if (!director)
        return result;
    // The game's bot holds the pointer, through the same seam a window's finger feeds: it taps to start and
    // shoots the enemies down as a player would.
    PaintBot bot;
    InputSystem& input = engine.Service<InputSystem>();
    input.SetSource(&bot);
    while (!director->Won() && !director->Lost() && result.frames < maxFrames) {
        engine.Step(frameSeconds);
        ++result.frames;
    }
    result.victory = director->Won();
    result.defeat = director->Lost();
    result.segments = director->Segments();
    result.enemies = director->Enemies();
    result.enemiesAlive = director->EnemiesAlive();
    result.taps = bot.Taps();
    engine.Scenes().UnloadAll();
    input.SetSource(nullptr);
    return result;
}

}  // namespace daub::route_demo
