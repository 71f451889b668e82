/*
 * Records which C++ types, fields, methods and assets can be reached by name, and answers lookups
 * by name or by C++ type. Registration has an order: enumerations and structs must be known before
 * a field uses them, which AddField enforces through CheckFieldType. Component, data and struct
 * entries are held by pointer, so their addresses survive later registrations, and registering the
 * same pair again replaces the entry in place. The registry also calls methods by name and keeps a
 * weak two-way link between loaded assets and their keys.
 */
#include "platform/scene/ComponentRegistry.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "platform/core/Check.h"

namespace daub {

namespace {

// Stream formatting drops trailing zeros, so 0.5 prints as "0.5" where std::to_string would give
// "0.500000".
std::string Number(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

std::string Demangled(std::type_index type) {
    int status = 0;
    // __cxa_demangle returns a buffer from malloc that the caller must free. The text is copied
    // out first, and the raw type name serves when demangling fails.
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string text = (status == 0 && name) ? name : type.name();
    std::free(name);
    if (text.rfind("daub::", 0) == 0)
        text.erase(0, 6);
    return text;
}

// Lists and arrays are judged by their element type, so a range on a list of floats is accepted
// while one on a list of structs is not.
bool IsNumeric(const FieldType& type) {
    switch (type.kind) {
        case FieldKind::Int:
        case FieldKind::Float:
        case FieldKind::Vector2:
        case FieldKind::Vector3:
            return true;
        case FieldKind::List:
        case FieldKind::Array:
            return IsNumeric(*type.element);
        default:
            return false;
    }
}

}  // namespace

// The comparisons are written negated so that NaN fails whenever a limit is set. With an exclusive
// minimum of 0, the value 0 fails and 0.1 passes; the maximum itself is allowed.
bool FieldRange::Contains(double v) const {
    if (min && (minExclusive ? !(v > *min) : !(v >= *min)))
        return false;
    if (max && !(v <= *max))
        return false;
    return !(nonZero && v == 0.0);
}

std::string FieldRange::Describe() const {
    if (nonZero && !min && !max)
        return "not zero";
    if (min && max)
        return Number(*min) + " to " + Number(*max);
    if (min)
        return (minExclusive ? "above " : "at least ") + Number(*min);
    if (max)
        return "at most " + Number(*max);
    return "any value";
}

// The pointer leads into the fields vector, so adding another field to the type can invalidate it.
const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    for (const FieldInfo& f : fields)
        if (f.name == fieldName)
            return &f;
    return nullptr;
}

std::string TypeInfo::FieldNames() const {
    if (fields.empty())
        return "no fields";
    std::string names;
    for (const FieldInfo& f : fields)
        names += (names.empty() ? "" : ", ") + f.name;
    return names;
}

// When two names share a value, the one listed first is returned.
const std::string* EnumInfo::NameOf(std::int64_t value) const {
    for (const auto& [n, v] : values)
        if (v == value)
            return &n;
    return nullptr;
}

std::string EnumInfo::Names() const {
    std::string names;
    for (const auto& [n, v] : values)
        names += (names.empty() ? "" : ", ") + n;
    return names;
}

ComponentRegistry::ComponentRegistry() {
    // Registered up front, so a GradientMode field passes CheckFieldType without its owner adding
    // the enumeration.
    AddEnum<GradientMode>("GradientMode", {{"Blend", GradientMode::Blend}, {"Fixed", GradientMode::Fixed}});
}

ComponentRegistry::~ComponentRegistry() = default;

namespace {
// Wraps the registry as an engine service, which is how Of finds it from an engine.
struct RunRegistry final : EngineService {
    explicit RunRegistry(Engine&) {}
    ComponentRegistry registry;
};
}  // namespace

ComponentRegistry& ComponentRegistry::Of(Engine& engine) {
    return engine.Service<RunRegistry>().registry;
}

// Finds an entry that shares the name or the type, then insists that both match. Registering the
// same pair again starts from a blank entry, so its earlier fields and methods are gone, but
// pointers to the entry stay valid.
ComponentType& ComponentRegistry::ComponentSlot(std::string name, std::type_index type) {
    for (auto& existing : _components) {
        if (existing->name != name && existing->cppType != type)
            continue;
        DAUB_CHECK(existing->name == name && existing->cppType == type,
                   "a component name or C++ type is registered twice with different partners");
        *existing = ComponentType(std::move(name), type);
        return *existing;
    }
    _components.push_back(std::make_unique<ComponentType>(std::move(name), type));
    return *_components.back();
}

// Matches by C++ type only, so registering a struct again under another name renames it in place.
TypeInfo& ComponentRegistry::StructSlot(std::string name, std::type_index type) {
    for (auto& existing : _structs)
        if (existing->cppType == type) {
            *existing = TypeInfo(std::move(name), type);
            return *existing;
        }
    _structs.push_back(std::make_unique<TypeInfo>(std::move(name), type));
    return *_structs.back();
}

// Follows the same pairing rule as ComponentSlot.
DataType& ComponentRegistry::DataSlot(std::string name, std::type_index type) {
    for (auto& existing : _data) {
        if (existing->name != name && existing->cppType != type)
            continue;
        DAUB_CHECK(existing->name == name && existing->cppType == type,
                   "a data asset name or C++ type is registered twice with different partners");
        *existing = DataType(std::move(name), type);
        return *existing;
    }
    _data.push_back(std::make_unique<DataType>(std::move(name), type));
    return *_data.back();
}

void ComponentRegistry::CheckFieldType(const FieldType& type, const std::string& owner,
                                       const std::string& field) const {
    const std::string where = owner + "." + field;
    switch (type.kind) {
        case FieldKind::Enum:
            if (!FindEnum(type.cppType)) {
                // Printed separately because the check's message is fixed text and cannot name the
                // field or the type.
                std::fprintf(stderr, "%s: register the enumeration %s first\n", where.c_str(),
                             Demangled(type.cppType).c_str());
                DAUB_CHECK(false, "an enumeration field needs AddEnum before the field");
            }
            break;
        case FieldKind::Struct:
            if (!FindStruct(type.cppType)) {
                std::fprintf(stderr, "%s: register the struct %s first\n", where.c_str(),
                             Demangled(type.cppType).c_str());
                DAUB_CHECK(false, "a struct field needs AddStruct before the field");
            }
            break;
        case FieldKind::List:
        case FieldKind::Array:
            // Checks the element, so a list of structs still needs its struct registered first.
            CheckFieldType(*type.element, owner, field);
            break;
        default:
            break;
    }
}

// Looks through lists, arrays and registered structs. A struct that is not registered counts as
// holding none; AddField then rejects it in CheckFieldType.
bool ComponentRegistry::HoldsReferences(const FieldType& type) const {
    switch (type.kind) {
        case FieldKind::ObjectRef:
        case FieldKind::TransformRef:
        case FieldKind::ComponentRef:
            return true;
        case FieldKind::List:
        case FieldKind::Array:
            return HoldsReferences(*type.element);
        case FieldKind::Struct:
            if (const TypeInfo* info = FindStruct(type.cppType))
                for (const FieldInfo& f : info->fields)
                    if (HoldsReferences(*f.type))
                        return true;
            return false;
        default:
            return false;
    }
}

void ComponentRegistry::AddField(TypeInfo& info, FieldInfo field) {
    DAUB_CHECK(!field.name.empty(), "a field needs a name");
    // A field without an address is a property. References nested inside its lists or structs are
    // refused as well.
    DAUB_CHECK(field.address || !HoldsReferences(*field.type),
               "a property cannot hold references: references are set after every object exists");
    DAUB_CHECK(!info.FindField(field.name), "a field name is registered twice on one type");
    DAUB_CHECK(!field.range.Limits() || IsNumeric(*field.type),
               "a value range applies to number fields only");
    CheckFieldType(*field.type, info.name, field.name);
    info.fields.push_back(std::move(field));
}

// A repeated component name replaces the role instead of adding a second need.
void ComponentRegistry::RequireInLevels(std::string componentName, std::string role) {
    for (auto& [name, existing] : _levelNeeds)
        if (name == componentName) {
            existing = std::move(role);
            return;
        }
    _levelNeeds.emplace_back(std::move(componentName), std::move(role));
}

void ComponentRegistry::AddFileCheck(std::string suffix,
                                     std::function<bool(std::string_view path, std::string& error)> check) {
    for (auto& [existing, fn] : _fileChecks)
        if (existing == suffix) {
            fn = std::move(check);
            return;
        }
    _fileChecks.emplace_back(std::move(suffix), std::move(check));
}

const std::function<bool(std::string_view, std::string&)>* ComponentRegistry::FindFileCheck(
    std::string_view path) const {
    // The first registered suffix that fits wins, so with ".json" added before ".level.json" a
    // path ending in ".level.json" gets the ".json" check.
    for (const auto& [suffix, fn] : _fileChecks)
        if (path.ends_with(suffix))
            return &fn;
    return nullptr;
}

const ComponentType* ComponentRegistry::FindComponent(std::string_view name) const {
    for (const auto& c : _components)
        if (c->name == name)
            return c.get();
    return nullptr;
}

const ComponentType* ComponentRegistry::FindComponent(std::type_index type) const {
    for (const auto& c : _components)
        if (c->cppType == type)
            return c.get();
    return nullptr;
}

const ComponentType* ComponentRegistry::TypeOf(const Component& component) const {
    // typeid gives the object's exact class, so a class derived from a registered component is not
    // found unless it is registered itself.
    return FindComponent(std::type_index(typeid(component)));
}

const TypeInfo* ComponentRegistry::FindStruct(std::type_index type) const {
    for (const auto& s : _structs)
        if (s->cppType == type)
            return s.get();
    return nullptr;
}

const DataType* ComponentRegistry::FindData(std::string_view name) const {
    for (const auto& d : _data)
        if (d->name == name)
            return d.get();
    return nullptr;
}

const DataType* ComponentRegistry::FindData(std::type_index type) const {
    for (const auto& d : _data)
        if (d->cppType == type)
            return d.get();
    return nullptr;
}

const EnumInfo* ComponentRegistry::FindEnum(std::type_index type) const {
    auto it = _enums.find(type);
    return it == _enums.end() ? nullptr : &it->second;
}

const AssetType* ComponentRegistry::FindAsset(std::type_index type) const {
    for (const auto& a : _assets)
        if (a.cppType == type)
            return &a;
    return nullptr;
}

const AssetType* ComponentRegistry::FindAsset(std::string_view kind) const {
    for (const auto& a : _assets)
        if (a.kind == kind)
            return &a;
    return nullptr;
}

std::vector<const ComponentType*> ComponentRegistry::Components() const {
    std::vector<const ComponentType*> all;
    for (const auto& c : _components)
        all.push_back(c.get());
    return all;
}

// Always gives a printable name: the two built-in types first, then each registered kind in turn,
// and the demangled C++ name for a type nobody registered.
std::string ComponentRegistry::NameOf(std::type_index type) const {
    if (type == typeid(GameObject))
        return "GameObject";
    if (type == typeid(Transform))
        return "Transform";
    if (const auto* c = FindComponent(type))
        return c->name;
    if (const auto* s = FindStruct(type))
        return s->name;
    if (const auto* d = FindData(type))
        return d->name;
    if (const auto* e = FindEnum(type))
        return e->name;
    if (const auto* a = FindAsset(type))
        return a->kind;
    return Demangled(type);
}

bool ComponentRegistry::HasMethod(const Component& component, std::string_view name) const {
    const ComponentType* type = TypeOf(component);
    if (!type)
        return false;
    for (const auto& method : type->methods)
        if (method.name == name)
            return true;
    return false;
}

// False means that the component's type is not registered or has no method of that name.
bool ComponentRegistry::Invoke(Component& component, std::string_view method) const {
    const ComponentType* type = TypeOf(component);
    if (!type)
        return false;
    for (const auto& entry : type->methods)
        if (entry.name == method) {
            entry.call(component, nullptr);
            return true;
        }
    return false;
}

bool ComponentRegistry::InvokeWith(Component& component, std::string_view method, const void* arguments,
                                   std::type_index argumentType) const {
    const ComponentType* type = TypeOf(component);
    if (!type)
        return false;
    for (const auto& entry : type->methods)
        if (entry.name == method) {
            // An argument type of void marks a method that takes none; it is called anyway and the
            // given arguments are ignored.
            if (entry.arguments == typeid(void)) {
                entry.call(component, nullptr);
                return true;
            }
            // The arguments arrive as an untyped pointer, so the types must match exactly. Nothing
            // is converted: a method registered for float refuses an int.
            if (entry.arguments != argumentType)
                return false;
            entry.call(component, arguments);
            return true;
        }
    return false;
}

std::shared_ptr<void> ComponentRegistry::CachedAsset(std::type_index type, const std::string& key) const {
    auto it = _assetCache.find({type, key});
    if (it == _assetCache.end())
        return nullptr;
    // The cache holds weak pointers and does not keep assets alive. Once the last user lets go,
    // lock gives null, the dead entry is removed and the caller has to load again.
    auto asset = it->second.lock();
    if (!asset)
        _assetCache.erase(it);
    return asset;
}

void ComponentRegistry::RememberAsset(std::type_index type, const std::string& key,
                                      const std::shared_ptr<void>& asset) const {
    if (!asset)
        return;
    // Entries of freed assets go first so that a reused address cannot inherit an old key.
    std::erase_if(_assetKeys, [](const auto& entry) { return entry.second.asset.expired(); });
    // Stored both ways: by type and key for CachedAsset, and by address for AssetKey. An asset
    // remembered under the same type and key replaces the earlier one.
    _assetCache[{type, key}] = asset;
    _assetKeys[asset.get()] = {asset, key};
}

std::string ComponentRegistry::AssetKey(const void* asset) const {
    auto it = _assetKeys.find(asset);
    // An expired entry is treated as unknown, because another object may since have been placed at
    // that address. The result is then empty, as for an asset that was never remembered.
    if (it == _assetKeys.end() || it->second.asset.expired())
        return {};
    return it->second.key;
}

}  // namespace daub
