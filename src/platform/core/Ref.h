#pragma once
// Ref<T>: a weak reference to a scene object or component. It tests false once its target has
// been destroyed, so "skip an entry that no longer exists" is `if (!ref) continue;`.
#include <cstddef>
#include <memory>
#include <type_traits>

#include "platform/core/CloneContext.h"
#include "platform/core/Object.h"

namespace daub {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    Ref(T& target) { Reset(&target); }

    template <class U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>) Ref(const Ref<U>& other) {
        Reset(other.Get());
    }

    Ref(const Ref& other) : _handle(other._handle), _target(other._target) { TrackClone(other); }
    Ref(Ref&& other) noexcept : _handle(std::move(other._handle)), _target(other._target) {
        other._target = nullptr;
        if (auto* ctx = detail::CloneContext::Active())
            ctx->Moved(&other, this);
    }
    Ref& operator=(const Ref& other) {
        _handle = other._handle;
        _target = other._target;
        TrackClone(other);
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept {
        _handle = std::move(other._handle);
        _target = other._target;
        other._target = nullptr;
        if (auto* ctx = detail::CloneContext::Active())
            ctx->Moved(&other, this);
        return *this;
    }
    ~Ref() {
        if (auto* ctx = detail::CloneContext::Active())
            ctx->Forget(this);
    }

    void Reset(T* target = nullptr) {
        _target = target;
        _handle = target ? static_cast<const Object*>(target)->Handle() : nullptr;
    }

    T* Get() const { return (_handle && _handle->object) ? _target : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

private:
    void TrackClone(const Ref& source) {
        if (auto* ctx = detail::CloneContext::Active(); ctx && Get())
            ctx->Track(this, static_cast<const Object*>(source.Get()), &Ref::Retarget);
    }
    static void Retarget(void* self, Object* copy) { static_cast<Ref*>(self)->Reset(dynamic_cast<T*>(copy)); }

    std::shared_ptr<ObjectHandle> _handle;
    T* _target = nullptr;
};

}  // namespace daub
