#pragma once
// The loaded scenes and the build list. Loading is all or nothing: a scene is built completely
// before the loaded scenes are replaced; a build that fails is logged and changes nothing.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Scene.h"

namespace daub {

// Fills an empty scene. Returns false with an error text to refuse the load.
using SceneBuilder = std::function<bool(Scene& scene, std::string& error)>;

struct SceneEntry {
    std::string name;
    SceneBuilder build;
};

class SceneSystem {
public:
    explicit SceneSystem(Engine& engine);
    ~SceneSystem();

    void SetBuildList(std::vector<SceneEntry> entries);
    int SceneCount() const { return static_cast<int>(_buildList.size()); }
    const SceneEntry* Entry(int buildIndex) const;

    // Loads at the end of the current frame, or at the start of the next one outside a frame.
    // Replaces every loaded scene but the objects kept across loads. False for an unknown index.
    bool RequestLoad(int buildIndex);
    bool HasPendingLoad() const { return _pendingLoad.has_value(); }
    void ProcessPendingLoad();
    // Loads at once, outside the frame loop's order (tools and tests).
    bool LoadNow(int buildIndex);

    // The active scene; an empty untitled one is made when none is loaded.
    Scene& Active();
    Scene* TryActive() const { return _active.get(); }
    // Holds the objects kept across loads.
    Scene& Persistent() { return *_persistent; }
    // Active scene first, then the kept objects.
    std::vector<Scene*> Loaded() const;

    void DontDestroyOnLoad(GameObject& object);
    // Moves an object (and its subtree) to another scene's ownership.
    void MoveToScene(GameObject& object, Scene& target);

    // Tears down every scene with its callbacks; the engine calls this before it goes.
    void UnloadAll();

    // Raised once a loaded scene's objects have woken (services prepare for it, e.g. shaders).
    Event<Scene&> OnSceneLoaded;

private:
    bool Load(int buildIndex);
    void TearDown(Scene& scene);

    Engine& _engine;
    std::vector<SceneEntry> _buildList;
    std::unique_ptr<Scene> _active;
    std::unique_ptr<Scene> _persistent;
    std::optional<int> _pendingLoad;
};

// The game's view of scene management.
class SceneManager {
public:
    static void LoadScene(int buildIndex);
    static int SceneCountInBuildSettings();
    static Scene& GetActiveScene();
};

}  // namespace daub
