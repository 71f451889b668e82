#pragma once
// A pool of scene objects carrying a component T. It hands out the first pooled object that
// passes Condition, or a new copy of the template, and keeps every object it ever handed out.
#include <algorithm>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Ref.h"

namespace daub {

template <class T>
class ObjectsPool : public Behaviour {
public:
    // Before the first frame the pool collects the objects placed under it.
    void Start() override { Init(); }

    T* GetObject() {
        for (auto& pooled : _objects) {
            if (!pooled)
                continue;  // destroyed by someone else
            if (Condition(*pooled))
                return pooled.Get();
        }
        if (!_prefab)
            return nullptr;
        // The copy starts as the template is; the caller activates it.
        T& copy = Instantiate(*_prefab, &GetTransform());
        _objects.emplace_back(&copy);
        return &copy;
    }

    void ReturnObject(T& object) {
        if (std::find(_objects.begin(), _objects.end(), Ref<T>(&object)) == _objects.end())
            _objects.emplace_back(&object);
        object.GetTransform().SetParent(&GetTransform(), true);
    }

    std::size_t PooledCount() const { return _objects.size(); }

    Ref<T> _prefab;

protected:
    virtual void Init() {
        if (!_objects.empty())
            return;
        for (Transform* child : GetTransform().Children()) {
            GameObject& object = child->GetGameObject();
            if (T* pooled = object.GetComponent<T>()) {
                _objects.emplace_back(pooled);
                object.SetActive(false);
            }
        }
    }

    virtual bool Condition(T&) { return true; }

    std::vector<Ref<T>> _objects;
};

}  // namespace daub
