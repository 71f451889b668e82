// Scene load at 1, 10 and 100 copies of level 1's props (its crates, rocks, trees and finish arch,
// prefab instances with a position and a turn each): once through the scene file loader and once as
// the same objects made directly, the text parsed by the JSON library and each prop's template cloned
// and placed. The templates are loaded before the clock runs, for both; each iteration builds the
// props below a fresh parent, which is destroyed with the clock stopped, and ends with the physics
// world up to date.
//
// Instructions of the measured loop alone: valgrind --tool=callgrind --toggle-collect='*MeasuredLoad*'
// (see scripts/curve_instructions.sh).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "content_types/ContentTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/io/Paths.h"
#include "platform/math/Math.h"
#include "platform/physics/Physics.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Prefabs.h"
#include "platform/scene/SceneFile.h"

namespace {

using namespace daub;
using nlohmann::json;

const std::filesystem::path kAssets = DAUB_SOURCE_ASSETS;

bool IsProp(const json& object) {
    return object.contains("prefab") && !object.contains("id");  // the interface has an id
}

// Level 1's props `copies` times, each copy 40 m further along x.
std::string PropsText(int copies) {
    std::ifstream in(kAssets / "scenes/Level1.json");
    const json level = json::parse(in);
    json objects = json::array();
    for (int c = 0; c < copies; ++c)
        for (const json& object : level["objects"]) {
            if (!IsProp(object))
                continue;
            json copy = object;
            copy["transform"]["position"][0] = copy["transform"]["position"][0].get<float>() + 40.0f * c;
            objects.push_back(copy);
        }
    return json{{"kind", "scene"}, {"objects", objects}}.dump();
}

int PropCount(const std::string& text) {
    return static_cast<int>(json::parse(text)["objects"].size());
}

struct Level {
    Engine engine;
    ComponentRegistry* registry = nullptr;
    std::string text;
    std::map<std::string, GameObject*> templates;
    explicit Level(int copies) : text(PropsText(copies)) {
        Paths::SetContentRoot(kAssets);
        registry = &ComponentRegistry::Of(engine);
        RegisterContentTypes(*registry);
        std::vector<std::string> errors;
        const json doc = json::parse(text);
        for (const json& object : doc["objects"]) {
            const std::string path = object["prefab"];
            if (!templates.count(path))
                templates[path] = engine.Service<PrefabLibrary>().Load(path, *registry, errors);
        }
        for (const std::string& e : errors)
            std::fprintf(stderr, "%s\n", e.c_str());
    }
    Transform& Parent() { return CreateGameObject("Props").GetTransform(); }
    void Clear(Transform& parent) {
        Destroy(parent.GetGameObject());
        engine.ProcessDestroys();
    }
};

// Both sides end with the physics world brought up to date (every collider and body in Bullet's
// broadphase, the bodies in their parents-first order), as the first step after a load would: the
// bodies that flush the world as they join (a paint ball's mass) and those that wait for it do the
// same physics work inside the measurement.
inline __attribute__((always_inline)) void WorldReady() {
    Physics::SyncTransforms();
}

inline __attribute__((always_inline)) bool LoadEngine(Level& level, Transform& parent,
                                                      std::vector<std::string>& errors) {
    const bool loaded = SceneFile::LoadText(level.text, "props", parent.GetGameObject().GetScene(), &parent,
                                            *level.registry, errors);
    WorldReady();
    return loaded;
}

__attribute__((noinline)) bool MeasuredLoadEngine(Level& level, Transform& parent,
                                                  std::vector<std::string>& errors) {
    return LoadEngine(level, parent, errors);
}

Vector3 Vec(const json& v, const Vector3& otherwise) {
    return v.is_array() ? Vector3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>()) : otherwise;
}

// The copies wake once all are placed, as the loader's do: a body that joined the physics world where its
// template stands, and was moved after, would be found overlapping every copy that joined before it.
inline __attribute__((always_inline)) bool LoadDirect(Level& level, Transform& parent) {
    const json scene = json::parse(level.text);
    parent.GetGameObject().SetActive(false);
    for (const json& object : scene["objects"]) {
        GameObject* original = level.templates[object["prefab"].get<std::string>()];
        if (!original)
            return false;
        GameObject& copy = Instantiate(*original, &parent);
        const json& transform = object["transform"];
        copy.GetTransform().SetLocalPosition(Vec(transform.value("position", json()), Vector3(0.0f)));
        copy.GetTransform().SetLocalRotation(
            Quat::Euler(Vec(transform.value("rotation", json()), Vector3(0.0f))));
    }
    parent.GetGameObject().SetActive(true);
    WorldReady();
    return true;
}

__attribute__((noinline)) bool MeasuredLoadDirect(Level& level, Transform& parent) {
    return LoadDirect(level, parent);
}

void BM_EngineSceneLoad(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)));
    std::vector<std::string> errors;
    {  // the first load's one-off costs stay out of the measurement
        Transform& parent = level.Parent();
        LoadEngine(level, parent, errors);
        level.Clear(parent);
    }
    for (auto _ : state) {
        state.PauseTiming();
        Transform& parent = level.Parent();
        state.ResumeTiming();
        if (!MeasuredLoadEngine(level, parent, errors)) {
            state.SkipWithError(errors.empty() ? "load failed" : errors.front().c_str());
            break;
        }
        state.PauseTiming();
        level.Clear(parent);
        state.ResumeTiming();
    }
    state.counters["items"] = static_cast<double>(state.range(0));
    state.counters["props"] = PropCount(level.text);
}
BENCHMARK(BM_EngineSceneLoad)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_DirectSceneLoad(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)));
    {
        Transform& parent = level.Parent();
        LoadDirect(level, parent);
        level.Clear(parent);
    }
    for (auto _ : state) {
        state.PauseTiming();
        Transform& parent = level.Parent();
        state.ResumeTiming();
        if (!MeasuredLoadDirect(level, parent)) {
            state.SkipWithError("a template did not load");
            break;
        }
        state.PauseTiming();
        level.Clear(parent);
        state.ResumeTiming();
    }
    state.counters["items"] = static_cast<double>(state.range(0));
    state.counters["props"] = PropCount(level.text);
}
BENCHMARK(BM_DirectSceneLoad)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
