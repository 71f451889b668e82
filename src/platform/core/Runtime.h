#pragma once
// Runtime<T>: state a component makes for itself (in Awake or Start). Copying the component, as
// Instantiate does, gives the copy a fresh default value instead of sharing this one.
#include <type_traits>
#include <utility>

namespace daub {

template <class T>
class Runtime {
public:
    Runtime() = default;
    Runtime(const Runtime&) : _value{} {}
    Runtime& operator=(const Runtime&) {
        _value = T{};
        return *this;
    }
    Runtime& operator=(T value) {
        _value = std::move(value);
        return *this;
    }

    T& Get() { return _value; }
    const T& Get() const { return _value; }
    T& operator*() { return _value; }
    const T& operator*() const { return _value; }
    // Chains through smart pointers: runtime->Method() reaches the pointee.
    decltype(auto) operator->() {
        if constexpr (std::is_pointer_v<T>)
            return _value;
        else if constexpr (requires { _value.operator->(); })
            return (_value);
        else
            return &_value;
    }
    decltype(auto) operator->() const {
        if constexpr (std::is_pointer_v<T>)
            return _value;
        else if constexpr (requires { _value.operator->(); })
            return (_value);
        else
            return &_value;
    }
    explicit operator bool() const { return static_cast<bool>(_value); }

private:
    T _value{};
};

}  // namespace daub
