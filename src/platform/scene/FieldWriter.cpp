/*
 * Turns field values in memory into JSON for content files. WriteFields walks the fields of a
 * registered type and calls WriteValue for each, which chooses the form by FieldKind and recurses
 * for elements and nested structs. The WriteContext travels along with the place to name in
 * errors, the ids of objects being written and, in a collecting pass, the set that gathers
 * referenced objects. A value that cannot be expressed adds an error and gets a substitute such as
 * null, so the remaining fields are still written.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/FieldCodec.h"
#include "platform/scene/Prefabs.h"

namespace daub::content {

namespace {

using Euler = std::array<double, 3>;

double Wrapped(double degrees) {
    // fmod keeps the sign of its input, so -30 gives -30 and needs the turn added to become 330.
    double r = std::fmod(degrees, 360.0);
    if (r < 0.0)
        r += 360.0;
    return r;
}

// Rounded to `step` in [0, 360), without -0.
double Rounded(double degrees, double step) {
    double r = Wrapped(std::round(degrees / step) * step);
    // Values just under a full turn count as 0: with step 1e-4, 359.99996 rounds to 360, and
    // floating-point error may leave that a hair below 360 after wrapping.
    if (r >= 360.0 - step / 2)
        r = 0.0;
    // Wrapping can disturb the last bits, so the value is put on the step again; equal angles then
    // give identical doubles, which the exact comparisons in RotationJsonOf need.
    r = std::round(r / step) * step;
    return r == 0.0 ? 0.0 : r;
}

// Degrees to 1e-4, the precision files keep. Near the X = +-90 gimbal only Y - Z (Y + Z below the horizon)
// is well defined: Z is rounded to a step that grows as cos X shrinks, and Y takes up what Z was moved by,
// so that noise in a decomposition read back from floats cannot move the written angles.
Euler FileEuler(const Quaternion& q) {
    constexpr double kStep = 1e-4;
    const Vector3 e = Quat::EulerAngles(q);
    const double x = Rounded(e.x, kStep);
    const double cosX = std::fabs(std::cos(x * Mathf::Deg2Rad));
    // X is in [0, 360) here, so below 180 means the +90 pole, where Y - Z must be kept, and above
    // it the -90 pole (270), where Y + Z must be.
    const double sign = x < 180.0 ? -1.0 : 1.0;
    double z = 0.0;
    if (cosX > 1e-7) {
        // The step is a power of ten: cosX = 1 gives 1e-4, while cosX = 0.01 gives 7e-3, rounded
        // up to 0.01. At cosX of 1e-7 or less Z is not used at all and stays 0.
        const double zStep = std::max(kStep, std::pow(10.0, std::ceil(std::log10(7e-5 / cosX))));
        z = Rounded(e.z, zStep);
    }
    // At X = 90 with Y = 50 and Z = 20, Z is written as 0 and Y as 50 - (20 - 0) = 30, which keeps
    // Y - Z at 30.
    const double y = Rounded(static_cast<double>(e.y) + sign * (static_cast<double>(e.z) - z), kStep);
    return {x, y, z};
}

// Angles that read back as a rotation which writes the same angles. The step rule above leaves rounding
// ties, where reading and writing alternate between neighbours: of such a cycle the least is written, which
// every rotation on the cycle agrees on.
Json RotationJsonOf(const Quaternion& q, bool normalizedOnRead) {
    std::vector<Euler> seen{FileEuler(q)};
    // Each step simulates one read and write. It ends when the angles repeat at once, when they
    // return to an earlier entry, or after eight steps, in which case the last angles are used.
    for (int step = 0; step < 8; ++step) {
        const Euler& e = seen.back();
        Quaternion back =
            Quat::Euler(static_cast<float>(e[0]), static_cast<float>(e[1]), static_cast<float>(e[2]));
        // The simulated read must match the real one, or the angles found stable here could still
        // change when the file is loaded.
        if (normalizedOnRead)
            back = Quat::Normalize(back);
        const Euler next = FileEuler(back);
        if (next == e)
            break;
        if (auto it = std::find(seen.begin(), seen.end(), next); it != seen.end()) {
            // Only the entries from the repeated one onwards form the cycle; those before it
            // merely led there. Arrays compare element by element, so X decides first, then Y,
            // then Z.
            seen.back() = *std::min_element(it, seen.end());
            break;
        }
        seen.push_back(next);
    }
    const Euler& e = seen.back();
    return Json::array({e[0], e[1], e[2]});
}

// Reads count floats in a row from the first member's address, so the members of the vector or
// colour passed in must be adjacent and in the written order.
Json Floats(const float* values, std::size_t count) {
    Json out = Json::array();
    for (std::size_t i = 0; i < count; ++i)
        out.push_back(FloatJson(values[i]));
    return out;
}

Json GradientJson(const Gradient& gradient, WriteContext& ctx) {
    Json out = Json::object();
    const GradientMode mode = gradient.Mode();
    out["mode"] = WriteValue(FieldTypeOf<GradientMode>(), &mode, ctx);
    // Colour and alpha keys are separate lists with their own times; a colour key therefore writes
    // three components and leaves alpha out.
    Json colors = Json::array();
    for (const auto& key : gradient.ColorKeys())
        colors.push_back({{"color", Floats(&key.color.r, 3)}, {"time", FloatJson(key.time)}});
    Json alphas = Json::array();
    for (const auto& key : gradient.AlphaKeys())
        alphas.push_back({{"alpha", FloatJson(key.alpha)}, {"time", FloatJson(key.time)}});
    out["colorKeys"] = std::move(colors);
    out["alphaKeys"] = std::move(alphas);
    return out;
}

Json RefJson(const FieldType& type, const void* value, WriteContext& ctx) {
    Object* target = type.getRef(value);
    if (!target)
        return nullptr;
    GameObject* object = nullptr;
    // The key is what an id is looked up by: the object for object and transform references, the
    // component itself for component references.
    const Object* key = target;
    if (type.kind == FieldKind::ObjectRef) {
        object = static_cast<GameObject*>(target);
    } else {
        object = &static_cast<Component*>(target)->GetGameObject();
        if (type.kind == FieldKind::TransformRef)
            key = object;
    }
    // A collecting pass only notes what is referred to. It returns before the lookups, so it adds
    // no errors for targets that have no id yet.
    if (ctx.collect) {
        ctx.collect->insert(key);
        return nullptr;
    }
    if (ctx.ids)
        if (auto it = ctx.ids->find(key); it != ctx.ids->end())
            return {{"ref", it->second}};
    // A target without an id may still belong to a prefab. The path alone is written, so a
    // component reference is found again on the prefab's root by its type; a target deeper inside
    // is an error, though the path is written all the same.
    if (auto* library = object->GetScene().GetEngine().FindService<PrefabLibrary>()) {
        const GameObject* root = nullptr;
        const std::string path = library->PathOf(*object, &root);
        if (!path.empty()) {
            if (root != object)
                ctx.errors.push_back(ctx.where + ": refers to '" + object->Name() + "' inside prefab '" +
                                     path + "'; only a prefab's root can be referred to");
            return {{"prefab", path}};
        }
    }
    ctx.errors.push_back(ctx.where + ": refers to '" + object->Name() +
                         "', which is neither written with it nor a prefab; written as null");
    return nullptr;
}

Json AssetJson(const FieldType& type, const void* value, WriteContext& ctx) {
    const std::shared_ptr<const void> asset = type.getAsset(value);
    if (!asset)
        return nullptr;
    const std::string key = ctx.registry.AssetKey(asset.get());
    if (key.empty()) {
        if (!ctx.collect)
            ctx.errors.push_back(ctx.where + ": the " + ctx.registry.NameOf(type.cppType) +
                                 " was made in code and has no content path; written as null");
        return nullptr;
    }
    return key;
}

}  // namespace

Json RotationJson(const Quaternion& rotation, bool normalizedOnRead) {
    return RotationJsonOf(rotation, normalizedOnRead);
}

Json WriteValue(const FieldType& type, const void* value, WriteContext& ctx) {
    switch (type.kind) {
        case FieldKind::Bool:
            return *static_cast<const bool*>(value);
        case FieldKind::Int:
            return *static_cast<const int*>(value);
        case FieldKind::Float:
            return FloatJson(*static_cast<const float*>(value));
        case FieldKind::Text:
            return *static_cast<const std::string*>(value);
        case FieldKind::Enum: {
            const std::int64_t v = type.getEnum(value);
            const EnumInfo* info = ctx.registry.FindEnum(type.cppType);
            // Both an unregistered enumeration and a value without a name leave this null, and the
            // number is written instead.
            if (const std::string* name = info ? info->NameOf(v) : nullptr)
                return *name;
            if (!ctx.collect)
                ctx.errors.push_back(ctx.where + ": the value " + std::to_string(v) + " of " +
                                     ctx.registry.NameOf(type.cppType) + " has no name; written as a number");
            return v;
        }
        case FieldKind::Vector2:
            return Floats(&static_cast<const Vector2*>(value)->x, 2);
        case FieldKind::Vector3:
            return Floats(&static_cast<const Vector3*>(value)->x, 3);
        case FieldKind::Rotation:
            return RotationJson(*static_cast<const Quaternion*>(value), false);
        case FieldKind::Color:
            return Floats(&static_cast<const Color*>(value)->r, 4);
        case FieldKind::Gradient:
            return GradientJson(*static_cast<const Gradient*>(value), ctx);
        case FieldKind::List:
        case FieldKind::Array: {
            Json out = Json::array();
            const std::size_t n = type.size(value);
            // ctx.where is not extended by the index, so an error in an element names the whole
            // list.
            for (std::size_t i = 0; i < n; ++i)
                out.push_back(WriteValue(*type.element, type.atConst(value, i), ctx));
            return out;
        }
        case FieldKind::Struct: {
            const TypeInfo* info = ctx.registry.FindStruct(type.cppType);
            return info ? WriteFields(*info, value, ctx) : Json::object();
        }
        case FieldKind::ObjectRef:
        case FieldKind::TransformRef:
        case FieldKind::ComponentRef:
            return RefJson(type, value, ctx);
        case FieldKind::Asset:
            return AssetJson(type, value, ctx);
    }
    return nullptr;
}

// Nested structs extend ctx.where further, so the path on entry is kept aside, each field's path
// is built from it, and it is put back at the end.
Json WriteFields(const TypeInfo& info, const void* self, WriteContext& ctx) {
    Json out = Json::object();
    const std::string where = ctx.where;
    for (const FieldInfo& field : info.fields) {
        ctx.where = where + "." + field.name;
        // A field with an address is read in place; the const_cast only fits the accessor's
        // signature, as WriteValue takes a const pointer. Other fields hand their value to a
        // callback, and the pointer is used only inside it.
        if (field.address)
            out[field.name] = WriteValue(*field.type, field.address(const_cast<void*>(self)), ctx);
        else
            field.inspect(self, [&](const void* v) { out[field.name] = WriteValue(*field.type, v, ctx); });
    }
    ctx.where = where;
    return out;
}

}  // namespace daub::content
