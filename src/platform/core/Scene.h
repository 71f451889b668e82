#pragma once
// A Scene owns its GameObjects, in creation order.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"

namespace daub {

class Engine;

class Scene {
public:
    Scene(Engine& engine, std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return _name; }
    int BuildIndex() const { return _buildIndex; }
    Engine& GetEngine() const { return _engine; }
    // While a loader builds the scene no component is woken; the load wakes them all at the end.
    bool IsBuilding() const { return _building; }

    // Runs `build` as a load into this scene: what it attaches wakes once it is done, the objects it
    // made in creation order, so that every component sees its fields and its object's other parts
    // (woken as they were attached, a loaded component would see its defaults). In a scene that is
    // being built already the scene's own load wakes them.
    void BuildObjects(const std::function<void()>& build);

    // The new object belongs to the parent's scene when a parent is given.
    GameObject& CreateGameObject(std::string name = "GameObject", Transform* parent = nullptr);

    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return _objects; }
    std::vector<GameObject*> RootGameObjects() const;
    std::size_t ObjectCount() const;

private:
    friend class SceneSystem;
    friend class Lifecycle;
    friend class Engine;
    friend GameObject& Instantiate(const GameObject&, Transform*);

    std::unique_ptr<GameObject> Release(GameObject& object);
    void Adopt(std::unique_ptr<GameObject> object);
    void RemoveDestroyed();

    Engine& _engine;
    std::string _name;
    int _buildIndex;
    bool _building = false;
    bool _hasDestroyed = false;
    std::vector<std::unique_ptr<GameObject>> _objects;
};

}  // namespace daub
