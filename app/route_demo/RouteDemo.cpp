#include "app/route_demo/RouteDemo.h"

#include "content_types/ContentTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Objects.h"
#include "platform/input/ScriptedInput.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneFile.h"

namespace daub::route_demo {

namespace {

constexpr const char* kLevelFile = "scenes/RouteDemo.json";

}  // namespace

RunResult RunLevel(float frameSeconds, int maxFrames) {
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
    // The player's tap, at the middle of the screen, through the same pointer seam a window feeds.
    const double tap = engine.GetClock().realTime + director->_tapDelay;
    ScriptedInput pointer({{tap, PointerActionType::Press, {0.5f, 0.5f}, 0.0},
                           {tap + 0.1, PointerActionType::Release, {0.5f, 0.5f}, 0.0}});
    engine.Service<InputSystem>().SetSource(&pointer);
    while (!director->Won() && result.frames < maxFrames) {
        engine.Step(frameSeconds);
        ++result.frames;
    }
    result.victory = director->Won();
    result.segments = director->Segments();
    engine.Scenes().UnloadAll();
    engine.Service<InputSystem>().SetSource(nullptr);
    return result;
}

}  // namespace daub::route_demo
