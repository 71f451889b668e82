/*
 * Switches the active scene and keeps a second, persistent scene whose objects outlive the switch.
 * A request only stores an index; ProcessPendingLoad or LoadNow passes it to Load, which builds
 * the new scene aside, tears down and frees the old one, then installs and wakes the new one.
 * Ownership moves between scenes one object at a time, with the whole subtree following.
 * SceneManager forwards to the current engine's instance.
 */
#include "platform/core/SceneSystem.h"

#include "platform/core/Engine.h"
#include "platform/core/HeapTuning.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/Log.h"

namespace daub {

SceneSystem::SceneSystem(Engine& engine)
    : _engine(engine), _persistent(std::make_unique<Scene>(engine, "DontDestroyOnLoad", -1)) {}

SceneSystem::~SceneSystem() = default;

void SceneSystem::SetBuildList(std::vector<SceneEntry> entries) {
    _buildList = std::move(entries);
}

const SceneEntry* SceneSystem::Entry(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= SceneCount())
        return nullptr;
    return &_buildList[static_cast<std::size_t>(buildIndex)];
}

bool SceneSystem::RequestLoad(int buildIndex) {
    if (!Entry(buildIndex)) {
        Log::Error("LoadScene: no scene with build index " + std::to_string(buildIndex) + " (the build has " +
                   std::to_string(SceneCount()) + " scenes)");
        return false;
    }
    // A later request in the same frame overwrites an earlier one, so the last index wins.
    _pendingLoad = buildIndex;
    return true;
}

void SceneSystem::ProcessPendingLoad() {
    if (!_pendingLoad)
        return;
    const int index = *_pendingLoad;
    // Reset before loading, so a LoadScene call made while the new objects wake is kept for the
    // next pass instead of being erased.
    _pendingLoad.reset();
    Load(index);
}

bool SceneSystem::LoadNow(int buildIndex) {
    // An immediate load also drops a waiting request, even when its own index turns out to be
    // unknown.
    _pendingLoad.reset();
    // For an unknown index RequestLoad only logs the error and returns false.
    if (!Entry(buildIndex))
        return RequestLoad(buildIndex);
    return Load(buildIndex);
}

// The index must be valid, since Entry is dereferenced unchecked; both callers have checked it.
bool SceneSystem::Load(int buildIndex) {
    const SceneEntry& entry = *Entry(buildIndex);
    auto scene = std::make_unique<Scene>(_engine, entry.name, buildIndex);
    // Set before the builder runs, so objects it creates are not woken one by one. A nested
    // BuildObjects call also leaves the waking to this load.
    scene->_building = true;
    std::string error;
    // An entry without a builder loads as an empty scene.
    const bool built = entry.build ? entry.build(*scene, error) : true;
    if (!built) {
        Log::Error("Scene '" + entry.name + "' (build index " + std::to_string(buildIndex) +
                   ") was not loaded: " + (error.empty() ? "its builder failed" : error));
        return false;  // the half-built scene is dropped without waking anything
    }
    // Teardown runs while the old scene is still active and its objects still exist, so callbacks
    // can reach both. Freeing comes after.
    if (_active)
        TearDown(*_active);
    const bool replaced = _active != nullptr;
    _active.reset();
    if (replaced)
        ReturnFreedMemory();
    _active = std::move(scene);
    // Cleared before waking, so an object created by a waking component is woken at once; the list
    // below would miss it.
    _active->_building = false;
    std::vector<GameObject*> objects;
    for (const auto& object : _active->Objects())
        objects.push_back(object.get());
    Lifecycle::WakeBuiltObjects(objects);
    OnSceneLoaded.Raise(*_active);
    return true;
}

void SceneSystem::TearDown(Scene& scene) {
    // RootGameObjects returns its own list, so callbacks that create objects do not disturb this
    // loop.
    for (GameObject* root : scene.RootGameObjects())
        if (!root->_destroyRequested)
            Lifecycle::TearDownTree(*root);
}

Scene& SceneSystem::Active() {
    if (!_active)
        _active = std::make_unique<Scene>(_engine, "Untitled", -1);
    return *_active;
}

std::vector<Scene*> SceneSystem::Loaded() const {
    std::vector<Scene*> scenes;
    if (_active)
        scenes.push_back(_active.get());
    scenes.push_back(_persistent.get());
    return scenes;
}

void SceneSystem::DontDestroyOnLoad(GameObject& object) {
    // Only whole trees are kept: the root of the object's tree moves.
    GameObject& root = object.GetTransform().Root().GetGameObject();
    MoveToScene(root, *_persistent);
}

void SceneSystem::MoveToScene(GameObject& object, Scene& target) {
    Scene& source = object.GetScene();
    // The recursion also ends here for a subtree that already belongs to the target.
    if (&source == &target)
        return;
    // The parent is adopted before its children, which keeps it ahead of them in the target's
    // order, as freeing in reverse expects.
    if (auto owned = source.Release(object))
        target.Adopt(std::move(owned));
    for (Transform* child : object.GetTransform().Children())
        MoveToScene(child->GetGameObject(), target);
}

void SceneSystem::UnloadAll() {
    if (_active)
        TearDown(*_active);
    // Both scenes are torn down before either is freed, so callbacks in one can still reach
    // objects in the other.
    TearDown(*_persistent);
    _active.reset();
    // A fresh scene takes its place, because Persistent dereferences the pointer without a check.
    _persistent = std::make_unique<Scene>(_engine, "DontDestroyOnLoad", -1);
}

void SceneManager::LoadScene(int buildIndex) {
    Engine::Current().Scenes().RequestLoad(buildIndex);
}

int SceneManager::SceneCountInBuildSettings() {
    return Engine::Current().Scenes().SceneCount();
}

Scene& SceneManager::GetActiveScene() {
    return Engine::Current().Scenes().Active();
}

}  // namespace daub
