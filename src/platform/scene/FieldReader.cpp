/*
 * Turns JSON values into C++ field values, guided by the FieldType of each field, and reports what
 * does not fit with its file and path. ReadFields walks an object and calls ReadValue for each
 * named field; ReadValue picks a reader by kind and calls itself for list elements and ReadFields
 * for nested structs. Readers return false after adding an issue, and their callers go on with the
 * next value so that one run shows as many errors as it can. References to scene objects are only
 * queued in ctx.refs, to be set once the objects exist, while assets are loaded or taken from the
 * cache at once.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/io/Paths.h"
#include "platform/math/Math.h"
#include "platform/scene/FieldCodec.h"

namespace daub::content {

namespace {

// Gives the "expected ..." half of the error messages. The registry lookups for enumerations and
// assets may find nothing, so those cases have a wording of their own for an unregistered type.
std::string Expected(const FieldType& type, const ComponentRegistry& registry) {
    switch (type.kind) {
        case FieldKind::Bool:
            return "true or false";
        case FieldKind::Int:
            return "an integer";
        case FieldKind::Float:
            return "a number";
        case FieldKind::Text:
            return "a string";
        case FieldKind::Enum: {
            const EnumInfo* info = registry.FindEnum(type.cppType);
            return "one of " + (info ? info->Names() : std::string("the names of the enumeration"));
        }
        case FieldKind::Vector2:
            return "an array of 2 numbers [x, y]";
        case FieldKind::Vector3:
            return "an array of 3 numbers [x, y, z]";
        case FieldKind::Rotation:
            return "an array of 3 Euler angles in degrees [x, y, z]";
        case FieldKind::Color:
            return "an array of 3 or 4 numbers [r, g, b, a]";
        case FieldKind::Gradient:
            return "a gradient {\"mode\", \"colorKeys\", \"alphaKeys\"}";
        case FieldKind::List:
            return "an array";
        case FieldKind::Array:
            return "an array of " + std::to_string(type.fixedSize) + " values";
        case FieldKind::Struct:
            return "an object with the fields of " + registry.NameOf(type.cppType);
        case FieldKind::ObjectRef:
        case FieldKind::TransformRef:
        case FieldKind::ComponentRef:
            return "null, {\"ref\": id} or {\"prefab\": path}";
        case FieldKind::Asset: {
            const AssetType* asset = registry.FindAsset(type.cppType);
            if (asset && asset->naming == AssetNaming::Name)
                return "null or the name of a " + asset->kind;
            return "null or the content path of a " + registry.NameOf(type.cppType);
        }
    }
    return "a value";
}

// Returns false like OutOfRange below, so that a reader can report and fail in one return
// statement.
bool WrongKind(const Json& value, const FieldType& type, const std::string& path, ReadContext& ctx) {
    ctx.issues.Add(ctx.file, path, "expected " + Expected(type, ctx.registry) + ", got " + Describe(value));
    return false;
}

bool OutOfRange(const Json& value, const std::string& expected, const std::string& path, ReadContext& ctx) {
    ctx.issues.Add(ctx.file, path, value.dump() + " is out of range (expected " + expected + ")");
    return false;
}

// The wording of the limit that ReadFloat tests with kContentNumberLimit; the two have to be
// changed together.
const std::string kLimitText = "a number from -1000000 to 1000000";

// Writes to out only when the number passes both the general limit and the range of the field. On
// failure the earlier value stays.
bool ReadFloat(const Json& value, const FieldRange& range, float& out, const std::string& path,
               ReadContext& ctx) {
    if (!value.is_number()) {
        ctx.issues.Add(ctx.file, path, "expected a number, got " + Describe(value));
        return false;
    }
    const double d = value.get<double>();
    // Tested as a double, before the narrowing could lose anything. The negated form also refuses
    // NaN, for which any comparison is false.
    if (!(std::fabs(d) <= kContentNumberLimit))
        return OutOfRange(value, kLimitText, path, ctx);
    const float f = static_cast<float>(d);
    if (!range.Contains(f))
        return OutOfRange(value, range.Describe(), path, ctx);
    out = f;
    return true;
}

// Like ReadFloat, leaves out untouched on failure. A number written with a fraction or exponent,
// such as 3.0, is not an integer to the JSON library and is refused.
bool ReadInt(const Json& value, const FieldRange& range, int& out, const std::string& path,
             ReadContext& ctx) {
    if (!value.is_number_integer()) {
        ctx.issues.Add(ctx.file, path, "expected an integer, got " + Describe(value));
        return false;
    }
    constexpr auto kMin = std::numeric_limits<int>::min();
    constexpr auto kMax = std::numeric_limits<int>::max();
    // Each number is compared in the signedness it is stored with. Read as a signed 64-bit value,
    // 18446744073709551615 would turn into -1 and pass; as unsigned it is above 2147483647 and is
    // refused. Only after this test are the two casts below free of loss.
    const bool fits = value.is_number_unsigned()
                          ? value.get<std::uint64_t>() <= static_cast<std::uint64_t>(kMax)
                          : value.get<std::int64_t>() >= kMin && value.get<std::int64_t>() <= kMax;
    if (!fits)
        return OutOfRange(value, "an integer from -2147483648 to 2147483647", path, ctx);
    const int i = static_cast<int>(value.get<std::int64_t>());
    if (!range.Contains(i))
        return OutOfRange(value, range.Describe(), path, ctx);
    out = i;
    return true;
}

// An array of `count` numbers (or `count` - 1 when `optionalLast` is given) into `out`.
bool ReadFloats(const Json& value, const FieldType& type, const FieldRange& range, std::size_t count,
                float* out, const std::string& path, ReadContext& ctx, const float* optionalLast = nullptr) {
    // With count 4 and a default for the last value, an array of 3 or 4 numbers is accepted;
    // without a default the length has to match exactly.
    const bool shortAllowed = optionalLast && value.is_array() && value.size() == count - 1;
    if (!value.is_array() || (value.size() != count && !shortAllowed))
        return WrongKind(value, type, path, ctx);
    // A vector's components may be zero one by one; only all of them at once is refused.
    FieldRange each = range;
    each.nonZero = false;
    bool ok = true;
    // The read stands before "&& ok" so that it runs even after a failure: ["a", 2, "b"] reports
    // indexes 0 and 2. Numbers that were good are already in out by then, so a failed array can
    // leave it partly changed.
    for (std::size_t i = 0; i < value.size(); ++i)
        ok = ReadFloat(value[i], each, out[i], Index(path, i), ctx) && ok;
    if (shortAllowed)
        out[count - 1] = *optionalLast;
    // Judged on all count values together, so [0, 1, 0] passes and [0, 0, 0] does not. Skipped
    // after an earlier failure, when out may still hold old values.
    if (ok && range.nonZero && std::all_of(out, out + count, [](float f) { return f == 0.0f; }))
        return OutOfRange(value, "a vector that is not zero", path, ctx);
    return ok;
}

// A key without a "time" sits at 0, the start of the gradient. A time that is given has to lie
// from 0 to 1.
bool ReadTime(const Json& node, float& time, const std::string& path, ReadContext& ctx) {
    if (!node.contains("time")) {
        time = 0.0f;
        return true;
    }
    return ReadFloat(node["time"], FieldRange::Between(0, 1), time, Key(path, "time"), ctx);
}

// Works on copies of the keys and mode and stores them at the end, so an error anywhere leaves the
// gradient as it was. Parts the JSON does not name keep their present values: giving just "mode"
// changes no key.
bool ReadGradient(const Json& value, Gradient& gradient, const std::string& path, ReadContext& ctx) {
    if (!CheckObject(value, ctx.file, path, Expected(FieldTypeOf<Gradient>(), ctx.registry),
                     {"mode", "colorKeys", "alphaKeys"}, ctx.issues))
        return false;
    const std::size_t before = ctx.issues.Count();
    std::vector<GradientColorKey> colors = gradient.ColorKeys();
    std::vector<GradientAlphaKey> alphas = gradient.AlphaKeys();
    GradientMode mode = gradient.Mode();
    if (value.contains("mode"))
        ReadValue(value["mode"], FieldTypeOf<GradientMode>(), {}, &mode, Key(path, "mode"), ctx);
    // The shared part for both key lists: checks that the list is an array of permitted length and
    // calls readOne with each key, its path and its index. A list that is too long is refused as a
    // whole, not cut.
    auto readKeys = [&](const char* name, auto&& readOne) {
        if (!value.contains(name))
            return;
        const Json& keys = value[name];
        const std::string keysPath = Key(path, name);
        if (!keys.is_array()) {
            ctx.issues.Add(ctx.file, keysPath, "expected an array of keys, got " + Describe(keys));
            return;
        }
        if (keys.size() > Gradient::kMaxKeys) {
            ctx.issues.Add(ctx.file, keysPath,
                           "a gradient has at most 8 keys of each kind (expected at most 8, got " +
                               std::to_string(keys.size()) + ")");
            return;
        }
        for (std::size_t i = 0; i < keys.size(); ++i)
            readOne(keys[i], Index(keysPath, i), i);
    };
    // The slots have to exist before readKeys, whose callback writes to colors[i]. Old keys are
    // replaced, not merged: two keys in the JSON leave two in the list. For a list of 12 the size
    // is held to kMaxKeys, and readKeys then refuses it.
    if (value.contains("colorKeys"))
        colors.assign(
            value["colorKeys"].is_array() ? std::min(value["colorKeys"].size(), Gradient::kMaxKeys) : 0, {});
    readKeys("colorKeys", [&](const Json& key, const std::string& keyPath, std::size_t i) {
        if (!CheckObject(key, ctx.file, keyPath, "a colour key {\"color\": [r, g, b], \"time\": t}",
                         {"color", "time"}, ctx.issues))
            return;
        // A key without "color" is white. The alpha of a colour key is fixed at 1 below, since
        // transparency comes from the alpha keys.
        float rgb[3] = {1, 1, 1};
        if (key.contains("color"))
            ReadFloats(key["color"], FieldTypeOf<Vector3>(), {}, 3, rgb, Key(keyPath, "color"), ctx);
        colors[i].color = Color(rgb[0], rgb[1], rgb[2], 1.0f);
        ReadTime(key, colors[i].time, keyPath, ctx);
    });
    if (value.contains("alphaKeys"))
        alphas.assign(
            value["alphaKeys"].is_array() ? std::min(value["alphaKeys"].size(), Gradient::kMaxKeys) : 0, {});
    readKeys("alphaKeys", [&](const Json& key, const std::string& keyPath, std::size_t i) {
        if (!CheckObject(key, ctx.file, keyPath, "an alpha key {\"alpha\": a, \"time\": t}",
                         {"alpha", "time"}, ctx.issues))
            return;
        if (key.contains("alpha"))
            ReadFloat(key["alpha"], FieldRange::Between(0, 1), alphas[i].alpha, Key(keyPath, "alpha"), ctx);
        ReadTime(key, alphas[i].time, keyPath, ctx);
    });
    // The results of the single reads above are not looked at; growth of the issue count is what
    // tells that one of them failed.
    if (ctx.issues.Count() != before)
        return false;
    gradient.SetKeys(colors, alphas);
    gradient.SetMode(mode);
    return true;
}

// Checks the form of a reference and queues it; whether the id or prefab exists is not tested
// here.
bool ReadRef(const Json& value, const FieldType& type, void* target, const std::string& path,
             ReadContext& ctx) {
    // Cleared first, so that null, a malformed reference and one still waiting to be set all leave
    // the target empty and not pointing at an earlier object.
    type.setRef(target, nullptr);
    if (value.is_null())
        return true;
    // Data assets are read with null refs: they have no scene whose objects they could name. Null
    // itself was accepted above.
    if (!ctx.refs) {
        ctx.issues.Add(ctx.file, path,
                       "expected null (a data asset cannot refer to scene objects), got " + Describe(value));
        return false;
    }
    // Exactly one key is allowed, so {"ref": "a", "prefab": "b"} is refused as a wrong kind.
    const bool isRef = value.is_object() && value.size() == 1 && value.contains("ref");
    const bool isPrefab = value.is_object() && value.size() == 1 && value.contains("prefab");
    if (!isRef && !isPrefab)
        return WrongKind(value, type, path, ctx);
    const Json& text = isRef ? value["ref"] : value["prefab"];
    const std::string keyPath = Key(path, isRef ? "ref" : "prefab");
    if (!text.is_string() || text.get<std::string>().empty()) {
        ctx.issues.Add(
            ctx.file, keyPath,
            std::string("expected ") + (isRef ? "an id" : "a prefab path") + ", got " + Describe(text));
        return false;
    }
    // Keeps the addresses of the target and its type, so both have to stay in place until the
    // queued references are set. The issue context is copied now because it belongs to the object
    // being read at this moment.
    PendingRef pending{target,    &type,    "", "", "", ctx.file, keyPath, ctx.issues.context,
                       ctx.owner, ctx.field};
    if (isRef) {
        pending.written = text.get<std::string>();
        // With the prefix "enemy/" the written id "body" becomes "enemy/body", which keeps equal
        // ids of two instances apart; written stays as it is in the file.
        pending.id = ctx.prefix + pending.written;
    } else
        pending.prefab = text.get<std::string>();
    ctx.refs->push_back(std::move(pending));
    return true;
}

// Tries the field's type as a data type first and then as a registered asset type. Null clears the
// field; a value of the wrong kind or an unresolvable path leaves it as it was.
bool ReadAsset(const Json& value, const FieldType& type, void* target, const std::string& path,
               ReadContext& ctx) {
    if (value.is_null()) {
        type.setAsset(target, nullptr);
        return true;
    }
    if (!value.is_string() || value.get<std::string>().empty())
        return WrongKind(value, type, path, ctx);
    const std::string key = value.get<std::string>();
    if (const DataType* data = ctx.registry.FindData(type.cppType)) {
        // Passing ctx on hands down the stack of assets being read, by which a cycle through this
        // field is noticed. A failed load gives null, and the field is set to that.
        auto asset = LoadDataAsset(key, data, ctx.file, path, ctx);
        type.setAsset(target, asset);
        return asset != nullptr;
    }
    const AssetType* asset = ctx.registry.FindAsset(type.cppType);
    if (!asset) {
        ctx.issues.Add(ctx.file, path,
                       "no asset type is registered for " + ctx.registry.NameOf(type.cppType) +
                           " (expected a data asset or asset type registered before loading)");
        return false;
    }
    // For an asset named by name the file stays empty and the loader has just the name to go by.
    AssetRequest request{key, {}};
    if (asset->naming == AssetNaming::Path) {
        std::string error;
        if (!Paths::ResolveContent(key, request.file, error)) {
            ctx.issues.Add(ctx.file, path,
                           error + " (expected a " + asset->kind + " path inside the content root)");
            return false;
        }
    }
    // Paths are normalised so that two spellings share one loaded asset; a name is no path and is
    // used as written.
    const std::string cacheKey = asset->naming == AssetNaming::Path ? NormalPath(key) : key;
    std::shared_ptr<void> loaded = ctx.registry.CachedAsset(type.cppType, cacheKey);
    if (!loaded) {
        std::string error;
        loaded = asset->load(request, error);
        // A failure is not remembered, so each further reference to the asset tries to load it
        // again and reports at its own path.
        if (!loaded) {
            ctx.issues.Add(ctx.file, path,
                           "missing " + asset->kind + " '" + key + "' (expected an existing " + asset->kind +
                               (error.empty() ? std::string(")") : "; " + error + ")"));
            type.setAsset(target, nullptr);
            return false;
        }
        ctx.registry.RememberAsset(type.cppType, cacheKey, loaded);
    }
    type.setAsset(target, loaded);
    return true;
}

}  // namespace

// Reads one value into target, which has to point at an object of the C++ type that the FieldType
// describes, as the casts below do not check it. Returns false after at least one issue was added.
// Lists, arrays, vectors and structs may then be partly changed.
bool ReadValue(const Json& value, const FieldType& type, const FieldRange& range, void* target,
               const std::string& path, ReadContext& ctx) {
    switch (type.kind) {
        case FieldKind::Bool:
            if (!value.is_boolean())
                return WrongKind(value, type, path, ctx);
            *static_cast<bool*>(target) = value.get<bool>();
            return true;
        case FieldKind::Int:
            return ReadInt(value, range, *static_cast<int*>(target), path, ctx);
        case FieldKind::Float:
            return ReadFloat(value, range, *static_cast<float*>(target), path, ctx);
        case FieldKind::Text:
            if (!value.is_string())
                return WrongKind(value, type, path, ctx);
            *static_cast<std::string*>(target) = value.get<std::string>();
            return true;
        case FieldKind::Enum: {
            const EnumInfo* info = ctx.registry.FindEnum(type.cppType);
            if (!value.is_string() || !info)
                return WrongKind(value, type, path, ctx);
            // Names are compared exactly, upper and lower case included.
            for (const auto& [name, v] : info->values)
                if (name == value.get<std::string>()) {
                    type.setEnum(target, v);
                    return true;
                }
            ctx.issues.Add(ctx.file, path,
                           "unknown " + info->name + " value " + value.dump() + " (expected one of " +
                               info->Names() + ")");
            return false;
        }
        case FieldKind::Vector2:
            // The address of x is used as an array of floats, which relies on the components lying
            // next to each other in order. The same holds for Vector3 and for r, g, b, a below.
            return ReadFloats(value, type, range, 2, &static_cast<Vector2*>(target)->x, path, ctx);
        case FieldKind::Vector3:
            return ReadFloats(value, type, range, 3, &static_cast<Vector3*>(target)->x, path, ctx);
        case FieldKind::Rotation: {
            // The angles go into a local first, so a bad array does not disturb the rotation. The
            // field's range is not applied to them.
            Vector3 euler(0.0f);
            if (!ReadFloats(value, type, {}, 3, &euler.x, path, ctx))
                return false;
            *static_cast<Quaternion*>(target) = Quat::Euler(euler);
            return true;
        }
        case FieldKind::Color: {
            // The alpha used when a colour is written with three numbers: [1, 0, 0] becomes opaque
            // red.
            const float opaque = 1.0f;
            return ReadFloats(value, type, range, 4, &static_cast<Color*>(target)->r, path, ctx, &opaque);
        }
        case FieldKind::Gradient:
            return ReadGradient(value, *static_cast<Gradient*>(target), path, ctx);
        case FieldKind::List:
        case FieldKind::Array: {
            if (!value.is_array() || (type.kind == FieldKind::Array && value.size() != type.fixedSize))
                return WrongKind(value, type, path, ctx);
            // Resized before any element is read, because references inside the elements queue
            // their addresses and a later resize could move them. A shorter list drops the old
            // elements at its end.
            if (type.kind == FieldKind::List)
                type.resize(target, value.size());
            bool ok = true;
            for (std::size_t i = 0; i < value.size(); ++i)
                ok = ReadValue(value[i], *type.element, range, type.at(target, i), Index(path, i), ctx) && ok;
            return ok;
        }
        case FieldKind::Struct: {
            const TypeInfo* info = ctx.registry.FindStruct(type.cppType);
            if (!info || !value.is_object())
                return WrongKind(value, type, path, ctx);
            // Not top level, so references inside the struct stay filed under the component field
            // that holds it, and an override of that field drops them.
            return ReadFields(value, *info, target, path, ctx, false);
        }
        case FieldKind::ObjectRef:
        case FieldKind::TransformRef:
        case FieldKind::ComponentRef:
            return ReadRef(value, type, target, path, ctx);
        case FieldKind::Asset:
            return ReadAsset(value, type, target, path, ctx);
    }
    return WrongKind(value, type, path, ctx);
}

// Applies the named fields in the order the JSON library yields them. An unknown or bad field
// makes the result false but does not stop the others, so fields that were good stay applied even
// when the whole fails.
bool ReadFields(const Json& fields, const TypeInfo& info, void* self, const std::string& path,
                ReadContext& ctx, bool topLevel) {
    if (!fields.is_object()) {
        ctx.issues.Add(ctx.file, path,
                       "expected an object of " + info.name + " field values, got " + Describe(fields));
        return false;
    }
    bool ok = true;
    for (const auto& item : fields.items()) {
        const std::string& name = item.key();
        const Json& value = item.value();
        const FieldInfo* field = info.FindField(name);
        const std::string fieldPath = Key(path, name);
        if (!field) {
            ctx.issues.Add(ctx.file, fieldPath,
                           "unknown field '" + name + "' of " + info.name +
                               " (expected one of: " + info.FieldNames() + ")");
            ok = false;
            continue;
        }
        if (topLevel) {
            // Reading the same field of the same object again, as an override does, has to cancel
            // what the earlier value queued. If a prefab sets a field to {"ref": "a"} and an
            // instance sets it to null, the null queues nothing, and without the erase "a" would
            // still be set later. It has to happen before ReadValue, which queues the new
            // references.
            if (ctx.refs)
                std::erase_if(*ctx.refs,
                              [&](const PendingRef& r) { return r.owner == self && r.field == field; });
            ctx.owner = self;
            ctx.field = field;
        }
        // A field with an address is read in place. Otherwise assign is given a callback that
        // reads the JSON into the storage it receives, and the callback's result tells it whether
        // the value was good.
        if (field->address)
            ok = ReadValue(value, *field->type, field->range, field->address(self), fieldPath, ctx) && ok;
        else
            ok = field->assign(self, [&](void* v) {
                return ReadValue(value, *field->type, field->range, v, fieldPath, ctx);
            }) && ok;
    }
    // The check sees the object as a whole, including fields the JSON did not name, so it can
    // compare fields with each other. It runs only when each field was read, since a bad one would
    // cause a second, misleading message. An empty string means no problem.
    if (ok && info.check)
        if (std::string problem = info.check(self); !problem.empty()) {
            ctx.issues.Add(ctx.file, path, problem);
            ok = false;
        }
    return ok;
}

}  // namespace daub::content
