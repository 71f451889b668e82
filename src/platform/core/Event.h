#pragma once
// Event<Args...>: a multicast list of callbacks. Subscribe appends; Unsubscribe removes exactly the
// callback that was subscribed (same object, same operation; the latest such entry); Raise calls a
// snapshot of the list in subscription order. A callback whose object has been destroyed is skipped.
// Copying an event gives an empty one: subscriptions belong to the object that made them.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/core/Object.h"

namespace daub {

namespace detail {

// Identifies a subscription by its object and the bytes of its member-function pointer.
struct CallbackKey {
    const void* object = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> method{};
    std::uint64_t id = 0;  // free callbacks have no object; they are removed by id

    bool operator==(const CallbackKey& o) const {
        return object == o.object && method == o.method && id == o.id;
    }
};

template <class T, class M>
CallbackKey MakeKey(const T* object, M method) {
    static_assert(sizeof(M) <= sizeof(CallbackKey::method), "member pointer too large");
    CallbackKey key;
    key.object = object;
    std::memcpy(key.method.data(), &method, sizeof(M));
    return key;
}

template <class T>
std::shared_ptr<ObjectHandle> HandleOf(const T* object) {
    if constexpr (std::is_base_of_v<Object, T>)
        return static_cast<const Object*>(object)->Handle();
    else
        return nullptr;
}

template <class Fn>
class CallbackList {
public:
    struct Entry {
        CallbackKey key;
        std::shared_ptr<ObjectHandle> alive;  // null for plain objects and free callbacks
        std::function<Fn> call;

        bool Alive() const { return !alive || alive->object != nullptr; }
    };

    CallbackList() = default;
    CallbackList(const CallbackList&) {}
    CallbackList& operator=(const CallbackList&) { return *this; }

    void Add(Entry entry) { _entries.push_back(std::move(entry)); }
    bool Remove(const CallbackKey& key) {
        for (auto it = _entries.rbegin(); it != _entries.rend(); ++it) {
            if (it->key == key) {
                _entries.erase(std::next(it).base());
                return true;
            }
        }
        return false;
    }
    std::uint64_t NextId() { return ++_lastId; }
    std::size_t Count() const { return _entries.size(); }
    void Clear() { _entries.clear(); }
    // The list may change while callbacks run; they see the list as it was when raising began.
    std::vector<Entry> Snapshot() const { return _entries; }

private:
    std::vector<Entry> _entries;
    std::uint64_t _lastId = 0;
};

}  // namespace detail

template <class... Args>
class Event {
public:
    using Id = std::uint64_t;

    template <class T, class U>
    requires std::is_base_of_v<U, T>
    void Subscribe(T* object, void (U::*method)(Args...)) {
        U* target = object;
        _list.Add({detail::MakeKey(object, method), detail::HandleOf(object),
                   [target, method](Args... args) { (target->*method)(args...); }});
    }

    template <class T, class U>
    requires std::is_base_of_v<U, T>
    void Unsubscribe(T* object, void (U::*method)(Args...)) { _list.Remove(detail::MakeKey(object, method)); }

    // A free callback, removed with the id it returns.
    Id Subscribe(std::function<void(Args...)> callback) {
        detail::CallbackKey key;
        key.id = _list.NextId();
        _list.Add({key, nullptr, std::move(callback)});
        return key.id;
    }
    void Unsubscribe(Id id) {
        detail::CallbackKey key;
        key.id = id;
        _list.Remove(key);
    }

    void Raise(Args... args) const {
        if (_list.Count() == 0)
            return;
        for (const auto& entry : _list.Snapshot())
            if (entry.Alive())
                entry.call(args...);
    }

    std::size_t SubscriberCount() const { return _list.Count(); }
    void Clear() { _list.Clear(); }

private:
    detail::CallbackList<void(Args...)> _list;
};

// Supplier<R>: a slot of suppliers. Call() asks every supplier in subscription order and returns
// the last one's result, or an empty R when the slot is empty.
template <class R>
class Supplier {
public:
    template <class T, class U>
    requires std::is_base_of_v<U, T>
    void Subscribe(T* object, R (U::*method)()) {
        U* target = object;
        _list.Add({detail::MakeKey(object, method), detail::HandleOf(object),
                   [target, method]() { return (target->*method)(); }});
    }

    template <class T, class U>
    requires std::is_base_of_v<U, T>
    void Unsubscribe(T* object, R (U::*method)()) { _list.Remove(detail::MakeKey(object, method)); }

    R Call() const {
        R result{};
        if (_list.Count() == 0)
            return result;
        for (const auto& entry : _list.Snapshot())
            if (entry.Alive())
                result = entry.call();
        return result;
    }

    std::size_t SupplierCount() const { return _list.Count(); }

private:
    detail::CallbackList<R()> _list;
};

}  // namespace daub
