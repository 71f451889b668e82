#include "platform/core/Objects.h"

#include <typeinfo>

#include "platform/core/CloneContext.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/Log.h"

namespace daub {

namespace {

GameObject& CopyTree(const GameObject& source, Scene& scene, Transform* parent, detail::CloneContext& ctx) {
    GameObject& copy = scene.CreateGameObject(source.Name(), parent);
    copy.SetTag(source.Tag());
    copy.SetLayer(source.Layer());
    copy.SetActive(source.ActiveSelf());
    const Transform& from = source.GetTransform();
    Transform& to = copy.GetTransform();
    to.SetLocalPosition(from.LocalPosition());
    to.SetLocalRotation(from.LocalRotation());
    to.SetLocalScale(from.LocalScale());
    ctx.Map(&source, &copy);
    ctx.Map(&from, &to);
    const auto& components = source.Components();
    for (std::size_t i = 1; i < components.size(); ++i) {
        const Component& original = *components[i];
        std::unique_ptr<Component> clone = original.GetCloner() ? original.GetCloner()(original) : nullptr;
        if (!clone) {
            Log::Error("Instantiate: a component of type " + std::string(typeid(original).name()) + " on '" +
                       source.Name() + "' cannot be copied and was left out");
            continue;
        }
        ctx.Map(&original, clone.get());
        copy.AddCopiedComponent(std::move(clone), original.GetCloner());
    }
    for (Transform* child : from.Children())
        CopyTree(child->GetGameObject(), scene, &to, ctx);
    return copy;
}

}  // namespace

GameObject& CreateGameObject(std::string name, Transform* parent) {
    return Engine::Current().Scenes().Active().CreateGameObject(std::move(name), parent);
}

GameObject& Instantiate(const GameObject& original, Transform* parent) {
    Scene& scene = parent ? parent->GetGameObject().GetScene() : Engine::Current().Scenes().Active();
    // The copy is announced to its components only once it is complete, as a scene build is.
    const bool wasBuilding = scene._building;
    scene._building = true;
    GameObject* copy = nullptr;
    {
        detail::CloneContext ctx;
        copy = &CopyTree(original, scene, parent, ctx);
        ctx.Retarget();
    }
    copy->SetName(original.Name() + "(Clone)");
    if (!parent) {
        copy->GetTransform().SetPosition(original.GetTransform().Position());
        copy->GetTransform().SetRotation(original.GetTransform().Rotation());
    }
    scene._building = wasBuilding;
    if (!wasBuilding)
        Lifecycle::RefreshTree(*copy);
    return *copy;
}

void Destroy(GameObject& object) {
    object.GetScene().GetEngine().RequestDestroy(object);
}

void Destroy(Component& component) {
    component.GetGameObject().GetScene().GetEngine().RequestDestroy(component);
}

void DontDestroyOnLoad(GameObject& object) {
    object.GetScene().GetEngine().Scenes().DontDestroyOnLoad(object);
}

GameObject* FindWithTag(std::string_view tag) {
    GameObject* found = nullptr;
    VisitObjects(false, [&](GameObject& object) { return object.CompareTag(tag) && (found = &object); });
    return found;
}

std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> found;
    VisitObjects(false, [&](GameObject& object) {
        if (object.CompareTag(tag))
            found.push_back(&object);
        return false;
    });
    return found;
}

GameObject* FindGameObject(std::string_view name) {
    GameObject* found = nullptr;
    VisitObjects(false, [&](GameObject& object) { return object.Name() == name && (found = &object); });
    return found;
}

}  // namespace daub
