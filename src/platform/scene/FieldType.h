#pragma once
// How an editable field's value is stored, without naming the file format: one description per C++ type,
// made on first use and kept for the whole run. The registry pairs a description with a field name.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Gradient.h"
#include "platform/math/Types.h"

namespace daub {

// gcc 12 takes scoped enumerators for shadows of the vector types of the same name.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
enum class FieldKind {
    Bool,
    Int,
    Float,
    Text,
    Enum,
    Vector2,
    Vector3,
    Rotation,  // a Quaternion, written as Euler degrees
    Color,
    Gradient,
    List,    // std::vector
    Array,   // std::array, exactly its size
    Struct,  // a type registered with AddStruct
    ObjectRef,
    TransformRef,
    ComponentRef,
    Asset,  // std::shared_ptr to a data asset or a registered asset type
};
#pragma GCC diagnostic pop

// Every non-integer number a content file sets lies within ±kContentNumberLimit, whatever its field allows:
// positions, sizes and scales beyond it leave the world, and their products overflow to infinity in matrices
// and meshes. Integers (counts, ids) have their bounds in their fields' ranges.
inline constexpr double kContentNumberLimit = 1e6;

// The allowed values of a number; it applies to each component of a vector and each element of a list.
// NonZero refuses a zero number, or a vector whose components are all zero (a direction).
struct FieldRange {
    std::optional<double> min;
    std::optional<double> max;
    bool minExclusive = false;
    bool nonZero = false;

    static FieldRange AtLeast(double v) { return {v, std::nullopt, false}; }
    static FieldRange Above(double v) { return {v, std::nullopt, true}; }
    static FieldRange AtMost(double v) { return {std::nullopt, v, false}; }
    static FieldRange Between(double lo, double hi) { return {lo, hi, false}; }
    static FieldRange NonZero() { return {std::nullopt, std::nullopt, false, true}; }

    bool Limits() const { return min.has_value() || max.has_value() || nonZero; }
    bool Contains(double v) const;
    // "at least 1", "above 0", "0.01 to 0.5"
    std::string Describe() const;
};

struct FieldType {
    FieldKind kind;
    // The value's type; for references and assets the type referred to.
    std::type_index cppType;

    std::int64_t (*getEnum)(const void*) = nullptr;
    void (*setEnum)(void*, std::int64_t) = nullptr;

    const FieldType* element = nullptr;  // List and Array
    std::size_t fixedSize = 0;           // Array
    std::size_t (*size)(const void*) = nullptr;
    void (*resize)(void*, std::size_t) = nullptr;  // List only
    void* (*at)(void*, std::size_t) = nullptr;
    const void* (*atConst)(const void*, std::size_t) = nullptr;

    bool (*accepts)(const Object&) = nullptr;  // references: is this object of the referred type
    void (*setRef)(void*, Object*) = nullptr;
    Object* (*getRef)(const void*) = nullptr;

    void (*setAsset)(void*, std::shared_ptr<void>) = nullptr;
    std::shared_ptr<const void> (*getAsset)(const void*) = nullptr;
};

template <class T>
const FieldType& FieldTypeOf();

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {
    using Element = E;
};
template <class T>
struct IsStdArray : std::false_type {};
template <class E, std::size_t N>
struct IsStdArray<std::array<E, N>> : std::true_type {
    using Element = E;
    static constexpr std::size_t Size = N;
};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {
    using Target = std::remove_const_t<T>;
    using Pointee = T;
};

template <class T>
FieldType MakeFieldType() {
    FieldType t{FieldKind::Struct, typeid(T)};
    if constexpr (std::is_same_v<T, bool>) {
        t.kind = FieldKind::Bool;
    } else if constexpr (std::is_same_v<T, int>) {
        t.kind = FieldKind::Int;
    } else if constexpr (std::is_same_v<T, float>) {
        t.kind = FieldKind::Float;
    } else if constexpr (std::is_same_v<T, std::string>) {
        t.kind = FieldKind::Text;
    } else if constexpr (std::is_enum_v<T>) {
        t.kind = FieldKind::Enum;
        t.getEnum = [](const void* p) { return static_cast<std::int64_t>(*static_cast<const T*>(p)); };
        t.setEnum = [](void* p, std::int64_t v) { *static_cast<T*>(p) = static_cast<T>(v); };
    } else if constexpr (std::is_same_v<T, Vector2>) {
        t.kind = FieldKind::Vector2;
    } else if constexpr (std::is_same_v<T, Vector3>) {
        t.kind = FieldKind::Vector3;
    } else if constexpr (std::is_same_v<T, Quaternion>) {
        t.kind = FieldKind::Rotation;
    } else if constexpr (std::is_same_v<T, Color>) {
        t.kind = FieldKind::Color;
    } else if constexpr (std::is_same_v<T, Gradient>) {
        t.kind = FieldKind::Gradient;
    } else if constexpr (IsVector<T>::value) {
        using E = typename IsVector<T>::Element;
        static_assert(!std::is_same_v<E, bool>, "std::vector<bool> cannot be a field: use std::vector<char>");
        t.kind = FieldKind::List;
        t.element = &FieldTypeOf<E>();
        t.size = [](const void* p) { return static_cast<const T*>(p)->size(); };
        t.resize = [](void* p, std::size_t n) { static_cast<T*>(p)->resize(n); };
        t.at = [](void* p, std::size_t i) -> void* { return &(*static_cast<T*>(p))[i]; };
        t.atConst = [](const void* p, std::size_t i) -> const void* {
            return &(*static_cast<const T*>(p))[i];
        };
    } else if constexpr (IsStdArray<T>::value) {
        t.kind = FieldKind::Array;
        t.element = &FieldTypeOf<typename IsStdArray<T>::Element>();
        t.fixedSize = IsStdArray<T>::Size;
        t.size = [](const void*) { return IsStdArray<T>::Size; };
        t.at = [](void* p, std::size_t i) -> void* { return &(*static_cast<T*>(p))[i]; };
        t.atConst = [](const void* p, std::size_t i) -> const void* {
            return &(*static_cast<const T*>(p))[i];
        };
    } else if constexpr (IsRef<T>::value) {
        using R = typename IsRef<T>::Target;
        static_assert(std::is_base_of_v<Object, R>, "Ref fields refer to objects, transforms or components");
        t.cppType = typeid(R);
        if constexpr (std::is_same_v<R, GameObject>)
            t.kind = FieldKind::ObjectRef;
        else if constexpr (std::is_same_v<R, Transform>)
            t.kind = FieldKind::TransformRef;
        else
            t.kind = FieldKind::ComponentRef;
        t.accepts = [](const Object& o) { return dynamic_cast<const R*>(&o) != nullptr; };
        t.setRef = [](void* p, Object* o) { static_cast<T*>(p)->Reset(dynamic_cast<R*>(o)); };
        t.getRef = [](const void* p) -> Object* { return static_cast<const T*>(p)->Get(); };
    } else if constexpr (IsSharedPtr<T>::value) {
        using P = typename IsSharedPtr<T>::Pointee;
        t.kind = FieldKind::Asset;
        t.cppType = typeid(typename IsSharedPtr<T>::Target);
        t.setAsset = [](void* p, std::shared_ptr<void> a) {
            *static_cast<T*>(p) = std::static_pointer_cast<P>(a);
        };
        t.getAsset = [](const void* p) -> std::shared_ptr<const void> { return *static_cast<const T*>(p); };
    } else {
        static_assert(
            std::is_class_v<T> && std::is_default_constructible_v<T> && std::is_copy_assignable_v<T>,
            "a field is a bool, int, float, std::string, enumeration, Vector2, Vector3, Quaternion, "
            "Color, Gradient, std::vector, std::array, Ref, std::shared_ptr or a registered struct");
    }
    return t;
}

}  // namespace detail

template <class T>
const FieldType& FieldTypeOf() {
    static const FieldType type = detail::MakeFieldType<T>();
    return type;
}

}  // namespace daub
