/*
 * Maps the type and property names used by animation clips to code that reads and writes live
 * objects. A single process-wide table holds the types, filled with the built-in ones on first use
 * and extended through RegisterType. Bind is where the parts meet: it looks up the type and
 * property, checks the value kind, finds the component on the object and resolves an index if the
 * name carries one. The result is a BoundProperty, so the string work is done at binding.
 */
#include "platform/animation/AnimatedProperties.h"

#include <charconv>

#include "platform/animation/AnimationClip.h"

namespace daub {

namespace {

Component* FindTransform(GameObject& o) {
    return &o.GetTransform();
}

// The cast is unchecked. It holds because the accessors using it belong to a type whose finder is
// FindTransform.
Transform& AsTransform(Component& c) {
    return static_cast<Transform&>(c);
}

// The accessors here ignore their int argument, as none of these properties is indexed.
void RegisterBuiltIns(std::deque<AnimatableTypeInfo>& types) {
    AnimatableTypeInfo transform{std::string(kTransformType), &FindTransform, {}};
    transform.properties.push_back(
        {"localPosition",
         AnimValueKind::Vector3,
         false,
         [](Component& c, int) { return AnimValue::Of(AsTransform(c).LocalPosition()); },
         [](Component& c, int, const AnimValue& v) { AsTransform(c).SetLocalPosition(v.AsVector3()); },
         {}});
    transform.properties.push_back(
        {"localRotation",
         AnimValueKind::Quaternion,
         false,
         [](Component& c, int) { return AnimValue::Of(AsTransform(c).LocalRotation()); },
         [](Component& c, int, const AnimValue& v) { AsTransform(c).SetLocalRotation(v.AsQuaternion()); },
         {}});
    transform.properties.push_back(
        {"localScale",
         AnimValueKind::Vector3,
         false,
         [](Component& c, int) { return AnimValue::Of(AsTransform(c).LocalScale()); },
         [](Component& c, int, const AnimValue& v) { AsTransform(c).SetLocalScale(v.AsVector3()); },
         {}});
    // Rotation can also be given as three angles. The two forms have separate names because Bind
    // accepts only one value kind per property.
    transform.properties.push_back(
        {"localEulerAngles",
         AnimValueKind::Vector3,
         false,
         [](Component& c, int) { return AnimValue::Of(AsTransform(c).LocalEulerAngles()); },
         [](Component& c, int, const AnimValue& v) { AsTransform(c).SetLocalEulerAngles(v.AsVector3()); },
         {}});
    types.push_back(std::move(transform));

    // The object is reached through its transform, which every object has.
    AnimatableTypeInfo object{std::string(kGameObjectType), &FindTransform, {}};
    object.properties.push_back(
        {"active",
         AnimValueKind::Bool,
         false,
         [](Component& c, int) { return AnimValue::OfBool(c.GetGameObject().ActiveSelf()); },
         [](Component& c, int, const AnimValue& v) { c.GetGameObject().SetActive(v.AsBool()); },
         {}});
    types.push_back(std::move(object));
}

// A local static is built on the first call, so types can be registered from other static
// initializers whatever their order. The deque keeps references to its elements valid when more
// are pushed at the back, which the references handed out by RegisterType depend on.
std::deque<AnimatableTypeInfo>& Types() {
    static std::deque<AnimatableTypeInfo> types = [] {
        std::deque<AnimatableTypeInfo> t;
        // Fills the local table directly: going through RegisterType would call Types() again
        // while its static is still being initialized.
        RegisterBuiltIns(t);
        return t;
    }();
    return types;
}

// Splits "name[3]" into ("name", "3", bracket) and "name.Label" into ("name", "Label", dot).
struct IndexedName {
    // Both views point into the name that was split and are valid only as long as its characters
    // are.
    std::string_view base;
    std::string_view suffix;
    bool bracket = false;
};

// The shortest bracket form is four characters, such as "a[0]". A false return can leave `out`
// already written, as with "ab[]", whose suffix is empty.
bool SplitIndexed(std::string_view name, IndexedName& out) {
    if (name.size() > 3 && name.back() == ']') {
        const auto open = name.rfind('[');
        if (open == std::string_view::npos || open == 0)
            return false;
        // For "name[3]" the size is 7 and the bracket is at 4, so the suffix starts at 5 and has 7
        // - 4 - 2 = 1 character.
        out = {name.substr(0, open), name.substr(open + 1, name.size() - open - 2), true};
        return !out.suffix.empty();
    }
    // Splits at the first dot, so later dots stay in the label: "a.b.c" gives "a" and "b.c". A dot
    // at either end is refused.
    const auto dot = name.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 >= name.size())
        return false;
    out = {name.substr(0, dot), name.substr(dot + 1), false};
    return true;
}

// Plain properties are compared with the whole name first, so one whose name contains a dot is
// found before any splitting. An indexed property is not found by its bare base name.
const AnimatableProperty* FindIn(const AnimatableTypeInfo& type, std::string_view propertyName,
                                 IndexedName* indexed) {
    for (const auto& p : type.properties)
        if (!p.indexed && p.name == propertyName)
            return &p;
    IndexedName split;
    if (!SplitIndexed(propertyName, split))
        return nullptr;
    for (const auto& p : type.properties)
        if (p.indexed && p.name == split.base) {
            if (indexed)
                *indexed = split;
            return &p;
        }
    return nullptr;
}

}  // namespace

// Registering a known name again replaces only its finder and keeps the properties already listed.
// The entry is returned for the caller to add properties to.
AnimatableTypeInfo& AnimatedProperties::RegisterType(std::string typeName, Component* (*find)(GameObject&)) {
    for (auto& t : Types())
        if (t.typeName == typeName) {
            t.find = find;
            return t;
        }
    Types().push_back({std::move(typeName), find, {}});
    return Types().back();
}

const AnimatableTypeInfo* AnimatedProperties::FindType(std::string_view typeName) {
    for (const auto& t : Types())
        if (t.typeName == typeName)
            return &t;
    return nullptr;
}

// Only the base of an indexed name is checked here; whether the index or label is valid is not
// known until Bind.
const AnimatableProperty* AnimatedProperties::FindProperty(std::string_view typeName,
                                                           std::string_view propertyName) {
    const AnimatableTypeInfo* type = FindType(typeName);
    return type ? FindIn(*type, propertyName, nullptr) : nullptr;
}

// On failure it returns false with a reason in `error` and leaves `out` empty; on success `error`
// is not touched.
bool AnimatedProperties::Bind(GameObject& object, std::string_view typeName, std::string_view propertyName,
                              AnimValueKind kind, BoundProperty& out, std::string& error) {
    out = {};
    const AnimatableTypeInfo* type = FindType(typeName);
    if (!type) {
        error = "'" + std::string(typeName) + "' is not a registered animatable component type";
        return false;
    }
    IndexedName split;
    const AnimatableProperty* property = FindIn(*type, propertyName, &split);
    if (!property) {
        error = std::string(typeName) + " has no animatable property '" + std::string(propertyName) + "'";
        return false;
    }
    // Kinds must match exactly, with no conversion between them.
    if (property->kind != kind) {
        error = std::string(typeName) + "." + std::string(propertyName) + " is a " +
                std::string(ToString(property->kind)) + ", the clip gives a " + std::string(ToString(kind));
        return false;
    }
    Component* component = type->find(object);
    if (!component) {
        error = "'" + object.Name() + "' has no " + std::string(typeName);
        return false;
    }
    int index = 0;
    if (property->indexed) {
        if (split.bracket) {
            const auto* end = split.suffix.data() + split.suffix.size();
            const auto [ptr, ec] = std::from_chars(split.suffix.data(), end, index);
            // The whole suffix must be a number: "3x" stops early at the x, "-1" parses but is
            // negative, and a value too large for an int sets ec.
            if (ec != std::errc{} || ptr != end || index < 0) {
                error = std::string(typeName) + "." + std::string(propertyName) + ": '" +
                        std::string(split.suffix) + "' is not an index";
                return false;
            }
        } else {
            // A label is looked up on the component itself, so it can resolve differently from
            // object to object. A property without a lookup function counts as not having the
            // label.
            index = property->indexOf ? property->indexOf(*component, split.suffix) : -1;
            if (index < 0) {
                error = std::string(typeName) + " on '" + object.Name() + "' has no " + property->name +
                        " named '" + std::string(split.suffix) + "'";
                return false;
            }
        }
    }
    out = BoundProperty(property, *component, index);
    return true;
}

}  // namespace daub
