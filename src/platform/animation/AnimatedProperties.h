#pragma once
// Animatable properties: a component type registers, once and by name, the properties clips may
// animate, so that clips can target components of any library without this one knowing them.
// Transform (localPosition, localRotation, localScale, localEulerAngles) and GameObject (active)
// are built in.
//
//   AnimatableType<Image>("Image").Color("color", [](const Image& i) { return i.GetColor(); },
//                                        [](Image& i, Color c) { i.SetColor(c); });
//   AnimatableType<SkinnedMeshRenderer>("SkinnedMeshRenderer")
//       .IndexedFloat("blendShape", getWeight, setWeight, indexOfName);   // "blendShape[2]",
//       "blendShape.Belly"
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimationValue.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace daub {

struct AnimatableProperty {
    std::string name;
    AnimValueKind kind = AnimValueKind::Float;
    // Indexed properties are named "name[i]", or "name.Label" when `indexOf` maps labels to indices.
    bool indexed = false;
    std::function<AnimValue(Component&, int index)> get;
    std::function<void(Component&, int index, const AnimValue&)> set;
    std::function<int(Component&, std::string_view label)> indexOf;
};

struct AnimatableTypeInfo {
    std::string typeName;
    Component* (*find)(GameObject&) = nullptr;
    // A deque: bound properties keep pointing at their entries while more are registered.
    std::deque<AnimatableProperty> properties;
};

// A property of one component, resolved at bind time.
class BoundProperty {
public:
    BoundProperty() = default;
    BoundProperty(const AnimatableProperty* property, Component& target, int index)
        : _property(property), _target(&target), _index(index) {}

    bool IsAlive() const { return _property && _target; }
    Component* Target() const { return _target.Get(); }
    void Set(const AnimValue& value) const { _property->set(*_target, _index, value); }
    AnimValue Get() const { return _property->get(*_target, _index); }

private:
    const AnimatableProperty* _property = nullptr;
    Ref<Component> _target;
    int _index = 0;
};

class AnimatedProperties {
public:
    // Adds the type (or returns it when registered already); entries never move once made.
    static AnimatableTypeInfo& RegisterType(std::string typeName, Component* (*find)(GameObject&));
    static const AnimatableTypeInfo* FindType(std::string_view typeName);
    // The registered property that `propertyName` names ("blendShape[2]" names "blendShape"), or null.
    static const AnimatableProperty* FindProperty(std::string_view typeName, std::string_view propertyName);

    // Resolves the property on `object`; false with an error text that says what is missing.
    static bool Bind(GameObject& object, std::string_view typeName, std::string_view propertyName,
                     AnimValueKind kind, BoundProperty& out, std::string& error);
};

template <class T>
class AnimatableType {
public:
    explicit AnimatableType(std::string typeName)
        : _info(AnimatedProperties::RegisterType(
              std::move(typeName), [](GameObject& o) -> Component* { return o.GetComponent<T>(); })) {}

    AnimatableType& Float(std::string name, float (*get)(const T&), void (*set)(T&, float)) {
        return Add(
            std::move(name), AnimValueKind::Float,
            [get](Component& c, int) { return AnimValue::Of(get(As(c))); },
            [set](Component& c, int, const AnimValue& v) { set(As(c), v.AsFloat()); });
    }
    AnimatableType& Vector2(std::string name, daub::Vector2 (*get)(const T&),
                            void (*set)(T&, daub::Vector2)) {
        return Add(
            std::move(name), AnimValueKind::Vector2,
            [get](Component& c, int) { return AnimValue::Of(get(As(c))); },
            [set](Component& c, int, const AnimValue& v) { set(As(c), v.AsVector2()); });
    }
    AnimatableType& Vector3(std::string name, daub::Vector3 (*get)(const T&),
                            void (*set)(T&, daub::Vector3)) {
        return Add(
            std::move(name), AnimValueKind::Vector3,
            [get](Component& c, int) { return AnimValue::Of(get(As(c))); },
            [set](Component& c, int, const AnimValue& v) { set(As(c), v.AsVector3()); });
    }
    AnimatableType& Vector4(std::string name, daub::Vector4 (*get)(const T&),
                            void (*set)(T&, daub::Vector4)) {
        return Add(
            std::move(name), AnimValueKind::Vector4,
            [get](Component& c, int) { return AnimValue::Of(get(As(c))); },
            [set](Component& c, int, const AnimValue& v) { set(As(c), v.AsVector4()); });
    }
    AnimatableType& Color(std::string name, daub::Color (*get)(const T&), void (*set)(T&, daub::Color)) {
        return Add(
            std::move(name), AnimValueKind::Vector4,
            [get](Component& c, int) { return AnimValue::Of(get(As(c))); },
            [set](Component& c, int, const AnimValue& v) { set(As(c), v.AsColor()); });
    }
    AnimatableType& Rotation(std::string name, Quaternion (*get)(const T&), void (*set)(T&, Quaternion)) {
        return Add(
            std::move(name), AnimValueKind::Quaternion,
            [get](Component& c, int) { return AnimValue::Of(get(As(c))); },
            [set](Component& c, int, const AnimValue& v) { set(As(c), v.AsQuaternion()); });
    }
    AnimatableType& Bool(std::string name, bool (*get)(const T&), void (*set)(T&, bool)) {
        return Add(
            std::move(name), AnimValueKind::Bool,
            [get](Component& c, int) { return AnimValue::OfBool(get(As(c))); },
            [set](Component& c, int, const AnimValue& v) { set(As(c), v.AsBool()); });
    }
    // `indexOf` maps a label to an index (-1: unknown); without it only "name[i]" binds.
    AnimatableType& IndexedFloat(std::string name, float (*get)(const T&, int), void (*set)(T&, int, float),
                                 int (*indexOf)(const T&, std::string_view) = nullptr) {
        AnimatableProperty& p = AddProperty(
            std::move(name), AnimValueKind::Float,
            [get](Component& c, int i) { return AnimValue::Of(get(As(c), i)); },
            [set](Component& c, int i, const AnimValue& v) { set(As(c), i, v.AsFloat()); });
        p.indexed = true;
        if (indexOf)
            p.indexOf = [indexOf](Component& c, std::string_view label) { return indexOf(As(c), label); };
        return *this;
    }

private:
    static T& As(Component& c) { return static_cast<T&>(c); }

    template <class G, class S>
    AnimatableType& Add(std::string name, AnimValueKind kind, G get, S set) {
        AddProperty(std::move(name), kind, std::move(get), std::move(set));
        return *this;
    }
    template <class G, class S>
    AnimatableProperty& AddProperty(std::string name, AnimValueKind kind, G get, S set) {
        for (auto& p : _info.properties)
            if (p.name == name) {
                p = AnimatableProperty{std::move(name), kind, false, std::move(get), std::move(set), {}};
                return p;
            }
        _info.properties.push_back({std::move(name), kind, false, std::move(get), std::move(set), {}});
        return _info.properties.back();
    }

    AnimatableTypeInfo& _info;
};

}  // namespace daub
