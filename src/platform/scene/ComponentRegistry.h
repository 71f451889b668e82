#pragma once
// The registry of the types that content files may name: components (a factory, their editable fields and
// the operations content may call), structs used inside fields, data assets, enumerations and asset types.
// Each type registers once, next to its class, through its folder's Register...Components function:
//
//     registry.Add<TemporaryObject>("TemporaryObject")
//         .Field("_automaticStart", &TemporaryObject::_automaticStart)
//         .Field("_lifetime", &TemporaryObject::_lifetime, FieldRange::AtLeast(0))
//         .Method("StartDeactivating", &TemporaryObject::StartDeactivating);
//
// Field defaults are the members' initial values. Enumerations and structs register before the types that
// use them; asset types may come later (a missing one is a load error, not a registration error).
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/scene/FieldType.h"

namespace daub {

struct FieldInfo {
    std::string name;
    const FieldType* type;
    FieldRange range;
    std::function<void*(void*)>
        address;  // the owner, as its registered type, to the field; null for a property
    // A property goes through the owner's getter and setter: a value is filled, then handed to the setter.
    std::function<bool(void* self, const std::function<bool(void* value)>& fill)> assign;
    std::function<void(const void* self, const std::function<void(const void* value)>& use)> inspect;
};

// A registered type with fields: a component, a struct or a data asset.
struct TypeInfo {
    std::string name;
    std::type_index cppType;
    std::vector<FieldInfo> fields;
    // After a file set some of the fields: what does not fit together, or empty when all is well.
    std::function<std::string(const void* self)> check;

    TypeInfo(std::string n, std::type_index t) : name(std::move(n)), cppType(t) {}
    const FieldInfo* FindField(std::string_view fieldName) const;
    // "a, b, c" for messages.
    std::string FieldNames() const;
};

struct ComponentType : TypeInfo {
    using TypeInfo::TypeInfo;
    std::unique_ptr<Component> (*create)() = nullptr;
    void* (*self)(Component&) = nullptr;
    const void* (*selfConst)(const Component&) = nullptr;
    Component::Cloner cloner = nullptr;
    bool behaviour = false;  // has an enabled flag
    struct Method {
        std::string name;
        // Takes the caller's arguments record, or null for its defaults.
        std::function<void(Component&, const void* arguments)> call;
        std::type_index arguments = typeid(void);  // void: the operation takes none
    };
    std::vector<Method> methods;
};

struct DataType : TypeInfo {
    using TypeInfo::TypeInfo;
    std::shared_ptr<void> (*create)() = nullptr;
};

struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, std::int64_t>> values;
    const std::string* NameOf(std::int64_t value) const;
    std::string Names() const;
};

// Assets named by a content path (textures, materials) or by a name (shaders, content builders' meshes).
enum class AssetNaming { Path, Name };

struct AssetRequest {
    std::string key;             // as written in the file
    std::filesystem::path file;  // the resolved file below the content root; empty for named assets
};

struct AssetType {
    std::string kind;
    std::type_index cppType;
    AssetNaming naming;
    std::function<std::shared_ptr<void>(const AssetRequest&, std::string& error)> load;
};

class ComponentRegistry;

template <class C, class Info>
class TypeBuilder {
public:
    TypeBuilder(ComponentRegistry& registry, Info& info) : _registry(registry), _info(info) {}

    template <class M, class B>
    TypeBuilder& Field(std::string name, M B::*member, FieldRange range = {});

    // A field read and written through public operations, for values whose setter does more than store
    // (`Controller` / `SetController`). Properties cannot hold references to objects.
    template <class G, class S>
    TypeBuilder& Property(std::string name, G getter, S setter, FieldRange range = {});

    // Values that are each in range but do not fit together (a low limit above the high one) are refused
    // after a file sets fields of the type, at the path of those fields: `check` says what is wrong, or
    // returns an empty text.
    template <class F>
    TypeBuilder& Check(F check) {
        _info.check = [check](const void* self) -> std::string {
            return check(*static_cast<const C*>(self));
        };
        return *this;
    }

    // An operation content may call by name (buttons, animation events); a result is dropped.
    template <class R, class B>
    TypeBuilder& Method(std::string name, R (B::*method)()) requires std::is_same_v<Info, ComponentType> {
        static_assert(std::is_base_of_v<B, C>);
        _info.methods.push_back(
            {std::move(name), [method](Component& c, const void*) { (void)(static_cast<C&>(c).*method)(); }});
        return *this;
    }
    // An operation that takes the values of the call as one record A (a call list's entry).
    template <class R, class B, class A>
    TypeBuilder& Method(std::string name,
                        R (B::*method)(const A&)) requires std::is_same_v<Info, ComponentType> {
        static_assert(std::is_base_of_v<B, C>);
        _info.methods.push_back({std::move(name),
                                 [method](Component& c, const void* arguments) {
                                     static const A defaults{};
                                     const A& values =
                                         arguments ? *static_cast<const A*>(arguments) : defaults;
                                     (void)(static_cast<C&>(c).*method)(values);
                                 },
                                 typeid(A)});
        return *this;
    }

private:
    ComponentRegistry& _registry;
    Info& _info;
};

class ComponentRegistry {
public:
    ComponentRegistry();
    ~ComponentRegistry();
    ComponentRegistry(const ComponentRegistry&) = delete;
    ComponentRegistry& operator=(const ComponentRegistry&) = delete;

    // The registry of `engine`'s run, empty until filled once (RegisterContentTypes). Loads that name no
    // registry, animation events and UI calls resolve types and operations through it.
    static ComponentRegistry& Of(Engine& engine);
    // Whether the operation `name` is registered for the type of `component` (not of a base).
    bool HasMethod(const Component& component, std::string_view name) const;

    // Registering a name again with the same C++ type starts its description afresh.
    template <class C>
    TypeBuilder<C, ComponentType> Add(std::string name);
    template <class S>
    TypeBuilder<S, TypeInfo> AddStruct(std::string name);
    template <class D>
    TypeBuilder<D, DataType> AddData(std::string name);
    template <class E>
    void AddEnum(std::string name, const std::vector<std::pair<std::string, E>>& values);
    template <class A>
    void AddAsset(std::string kind, AssetNaming naming,
                  std::function<std::shared_ptr<const A>(const AssetRequest&, std::string& error)> load);
    // Content files of another format, told apart by the end of their name (".clip.json"); the validator
    // hands them to `check` instead of reading their "kind".
    void AddFileCheck(std::string suffix,
                      std::function<bool(std::string_view path, std::string& error)> check);
    // A component type every level scene (build index 1 and up) must hold somewhere, and what it is for in
    // messages ("the route runner"). Without it a level would load and wait for an outcome that never comes.
    void RequireInLevels(std::string componentName, std::string role);
    const std::vector<std::pair<std::string, std::string>>& LevelRequirements() const { return _levelNeeds; }
    // The check for a content path, or null.
    const std::function<bool(std::string_view, std::string&)>* FindFileCheck(std::string_view path) const;

    const ComponentType* FindComponent(std::string_view name) const;
    const ComponentType* FindComponent(std::type_index type) const;
    // The registered type of this very component (not of a base), or null.
    const ComponentType* TypeOf(const Component& component) const;
    const TypeInfo* FindStruct(std::type_index type) const;
    const DataType* FindData(std::string_view name) const;
    const DataType* FindData(std::type_index type) const;
    const EnumInfo* FindEnum(std::type_index type) const;
    const AssetType* FindAsset(std::type_index type) const;
    const AssetType* FindAsset(std::string_view kind) const;
    std::vector<const ComponentType*> Components() const;
    // The registered name of a type, else its C++ name without the namespace.
    std::string NameOf(std::type_index type) const;

    // Calls an operation registered with Method; false when the component's type has none of that name.
    // An operation that takes an arguments record gets its defaults.
    bool Invoke(Component& component, std::string_view method) const;
    // The same with the caller's record: an operation that takes a record of another type is not called
    // (false); one that takes none ignores it.
    template <class A>
    bool Invoke(Component& component, std::string_view method, const A& arguments) const {
        return InvokeWith(component, method, &arguments, typeid(A));
    }

    // Loaded assets by type and key while something holds them; keys of loaded assets for writing back.
    std::shared_ptr<void> CachedAsset(std::type_index type, const std::string& key) const;
    void RememberAsset(std::type_index type, const std::string& key,
                       const std::shared_ptr<void>& asset) const;
    // The key an asset was loaded by, or empty when it was made in code.
    std::string AssetKey(const void* asset) const;

    // Used by the builders.
    void AddField(TypeInfo& info, FieldInfo field);

private:
    bool InvokeWith(Component& component, std::string_view method, const void* arguments,
                    std::type_index type) const;
    ComponentType& ComponentSlot(std::string name, std::type_index type);
    TypeInfo& StructSlot(std::string name, std::type_index type);
    DataType& DataSlot(std::string name, std::type_index type);
    void CheckFieldType(const FieldType& type, const std::string& owner, const std::string& field) const;
    bool HoldsReferences(const FieldType& type) const;

    std::vector<std::unique_ptr<ComponentType>> _components;
    std::vector<std::unique_ptr<TypeInfo>> _structs;
    std::vector<std::unique_ptr<DataType>> _data;
    std::unordered_map<std::type_index, EnumInfo> _enums;
    std::vector<AssetType> _assets;
    std::vector<std::pair<std::string, std::function<bool(std::string_view, std::string&)>>> _fileChecks;
    std::vector<std::pair<std::string, std::string>> _levelNeeds;

    struct CachedEntry {
        std::weak_ptr<void> asset;
        std::string key;
    };
    mutable std::map<std::pair<std::type_index, std::string>, std::weak_ptr<void>> _assetCache;
    mutable std::unordered_map<const void*, CachedEntry> _assetKeys;
};

template <class C, class Info>
template <class M, class B>
TypeBuilder<C, Info>& TypeBuilder<C, Info>::Field(std::string name, M B::*member, FieldRange range) {
    static_assert(std::is_base_of_v<B, C> || std::is_same_v<B, C>, "the field must belong to the type");
    static_assert(!std::is_const_v<M>, "a constant member is not editable");
    FieldInfo field{std::move(name), &FieldTypeOf<M>(), range, nullptr, nullptr, nullptr};
    field.address = [member](void* self) -> void* { return &(static_cast<C*>(self)->*member); };
    _registry.AddField(_info, std::move(field));
    return *this;
}

template <class C, class Info>
template <class G, class S>
TypeBuilder<C, Info>& TypeBuilder<C, Info>::Property(std::string name, G getter, S setter, FieldRange range) {
    using T = std::decay_t<std::invoke_result_t<G, const C&>>;
    FieldInfo field{std::move(name), &FieldTypeOf<T>(), range, nullptr, nullptr, nullptr};
    field.assign = [getter, setter](void* self, const std::function<bool(void*)>& fill) {
        C& owner = *static_cast<C*>(self);
        T value = std::invoke(getter, std::as_const(owner));
        if (!fill(&value))
            return false;
        std::invoke(setter, owner, std::move(value));
        return true;
    };
    field.inspect = [getter](const void* self, const std::function<void(const void*)>& use) {
        const T value = std::invoke(getter, *static_cast<const C*>(self));
        use(&value);
    };
    _registry.AddField(_info, std::move(field));
    return *this;
}

template <class C>
TypeBuilder<C, ComponentType> ComponentRegistry::Add(std::string name) {
    static_assert(std::is_base_of_v<Component, C>, "Add registers Component types");
    static_assert(!std::is_same_v<C, Transform>, "the Transform is written as an object's placement");
    static_assert(std::is_default_constructible_v<C>, "a registered component needs a default constructor");
    ComponentType& type = ComponentSlot(std::move(name), typeid(C));
    type.create = []() -> std::unique_ptr<Component> { return std::make_unique<C>(); };
    type.self = [](Component& c) -> void* { return static_cast<C*>(&c); };
    type.selfConst = [](const Component& c) -> const void* { return static_cast<const C*>(&c); };
    type.cloner = &detail::CloneComponent<C>;
    type.behaviour = std::is_base_of_v<Behaviour, C>;
    return {*this, type};
}

template <class S>
TypeBuilder<S, TypeInfo> ComponentRegistry::AddStruct(std::string name) {
    static_assert(std::is_default_constructible_v<S> && std::is_copy_assignable_v<S>);
    return {*this, StructSlot(std::move(name), typeid(S))};
}

template <class D>
TypeBuilder<D, DataType> ComponentRegistry::AddData(std::string name) {
    static_assert(std::is_default_constructible_v<D>, "a data asset needs a default constructor");
    DataType& type = DataSlot(std::move(name), typeid(D));
    type.create = []() -> std::shared_ptr<void> { return std::make_shared<D>(); };
    return {*this, type};
}

template <class E>
void ComponentRegistry::AddEnum(std::string name, const std::vector<std::pair<std::string, E>>& values) {
    static_assert(std::is_enum_v<E>);
    EnumInfo info{std::move(name), {}};
    for (const auto& [valueName, value] : values)
        info.values.emplace_back(valueName, static_cast<std::int64_t>(value));
    _enums.insert_or_assign(typeid(E), std::move(info));
}

template <class A>
void ComponentRegistry::AddAsset(
    std::string kind, AssetNaming naming,
    std::function<std::shared_ptr<const A>(const AssetRequest&, std::string& error)> load) {
    static_assert(!std::is_const_v<A>);
    AssetType type{
        std::move(kind), typeid(A), naming,
        [load = std::move(load)](const AssetRequest& request, std::string& error) -> std::shared_ptr<void> {
            // Assets are shared and never changed through a field; the constness comes back there.
            return std::const_pointer_cast<A>(load(request, error));
        }};
    for (auto& existing : _assets)
        if (existing.cppType == type.cppType) {
            existing = std::move(type);
            return;
        }
    _assets.push_back(std::move(type));
}

}  // namespace daub
