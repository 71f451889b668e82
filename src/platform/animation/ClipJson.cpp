/*
 * Turns the JSON of an animation clip into an AnimationClip. ReadClip takes the top-level fields,
 * hands each entry of the curve and event lists to its own reader, and lets the clip prepare
 * itself last. Problems are reported to the shared Reader under the JSON path they occur at, and
 * the first one ends the read. The output may then hold a partly filled clip, so it is of use only
 * when the result is true.
 */
#include <utility>

#include "platform/animation/AnimatedProperties.h"
#include "platform/animation/AnimationJson.h"
#include "platform/math/Math.h"

namespace daub::animation_json {

namespace {

// "color" and "vector4" give the same kind, so both are read as four plain numbers. An unknown
// name leaves `out` untouched.
bool KindByName(std::string_view name, AnimValueKind& out) {
    static constexpr std::pair<std::string_view, AnimValueKind> kNames[] = {
        {"float", AnimValueKind::Float},     {"vector2", AnimValueKind::Vector2},
        {"vector3", AnimValueKind::Vector3}, {"vector4", AnimValueKind::Vector4},
        {"color", AnimValueKind::Vector4},   {"rotation", AnimValueKind::Quaternion},
        {"bool", AnimValueKind::Bool},
    };
    for (const auto& [n, kind] : kNames)
        if (n == name) {
            out = kind;
            return true;
        }
    return false;
}

// Compares against ToString, so the accepted spellings are the ones it gives. A new Interpolation
// value can be read from files only once it is in this list too.
bool InterpolationByName(std::string_view name, Interpolation& out) {
    for (Interpolation i : {Interpolation::Step, Interpolation::Linear, Interpolation::Smooth})
        if (ToString(i) == name) {
            out = i;
            return true;
        }
    return false;
}

// The value kind from the first key when neither the file nor a registered type gives it.
bool InferKind(const Json& value, AnimValueKind& out) {
    if (value.is_boolean()) {
        out = AnimValueKind::Bool;
        return true;
    }
    if (value.is_number()) {
        out = AnimValueKind::Float;
        return true;
    }
    // The length decides: [1, 2] gives Vector2, three entries Vector3 and four Vector4. A rotation
    // is never inferred, since its four numbers look like a Vector4; without a registered property
    // it needs an explicit "type".
    if (value.is_array() && value.size() >= 2 && value.size() <= 4) {
        out = value.size() == 2 ? AnimValueKind::Vector2
                                : (value.size() == 3 ? AnimValueKind::Vector3 : AnimValueKind::Vector4);
        return true;
    }
    return false;
}

bool ReadValue(const Json& j, const std::string& path, AnimValueKind kind, Reader& r, AnimValue& out) {
    if (kind == AnimValueKind::Bool) {
        if (!j.is_boolean())
            return r.Fail(path, "true or false");
        out = AnimValue::OfBool(j.get<bool>());
        return true;
    }
    if (kind == AnimValueKind::Float) {
        if (!j.is_number())
            return r.Fail(path, "a number");
        out = AnimValue::Of(j.get<float>());
        return true;
    }
    const std::size_t n = static_cast<std::size_t>(ComponentCount(kind));
    // A rotation has four components but may also be written as three angles, so this one kind
    // accepts two array lengths.
    const bool euler = kind == AnimValueKind::Quaternion && j.is_array() && j.size() == 3;
    if (!j.is_array() || (j.size() != n && !euler)) {
        if (kind == AnimValueKind::Quaternion)
            return r.Fail(path, "3 Euler angles in degrees [x, y, z] or a rotation [x, y, z, w]");
        return r.Fail(path, "an array of " + std::to_string(n) + " numbers");
    }
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number())
            return r.Fail(Reader::Item(path, i), "a number");
        out.v[i] = j[i].get<float>();
    }
    // The loop has put the angles into v[0] to v[2] as they stood; here they are replaced by the
    // quaternion made from them. A rotation given as four numbers is kept as written, without
    // being normalised here.
    if (euler)
        out = AnimValue::Of(Quat::Euler(out.v[0], out.v[1], out.v[2]));
    return true;
}

bool ReadCurve(const Json& j, const std::string& path, Reader& r, AnimationClip& clip) {
    if (!r.IsObject(j, path) ||
        !r.OnlyKeys(j, path, {"path", "component", "property", "type", "interpolation", "keys"}))
        return false;
    // Only "property" is required. When "path" or "component" is left out, the target keeps its
    // default for it.
    CurveTarget target;
    std::string typeName;
    std::string interpolationName = "linear";
    if (!r.String(j, path, "path", target.path, false) ||
        !r.String(j, path, "component", target.component, false) ||
        !r.String(j, path, "property", target.property, true) ||
        !r.String(j, path, "type", typeName, false) ||
        !r.String(j, path, "interpolation", interpolationName, false))
        return false;
    Interpolation interpolation;
    if (!InterpolationByName(interpolationName, interpolation))
        return r.Fail(Reader::Child(path, "interpolation"), "\"step\", \"linear\" or \"smooth\"");

    // Comes before the choice of the value kind, because that may have to look at keys[0], which
    // must exist.
    const auto keysIt = j.find("keys");
    const std::string keysPath = Reader::Child(path, "keys");
    if (keysIt == j.end() || !keysIt->is_array() || keysIt->empty())
        return r.Fail(keysPath, "an array of one or more keys");
    const Json& keys = *keysIt;

    // Three sources are tried in order: the curve's own "type", the registered property, then the
    // first key's value. A "type" in the file therefore wins over the registered kind, and the
    // later keys must fit whatever kind was chosen.
    AnimValueKind kind = AnimValueKind::Float;
    if (!typeName.empty()) {
        if (!KindByName(typeName, kind))
            return r.Fail(
                Reader::Child(path, "type"),
                "\"float\", \"vector2\", \"vector3\", \"vector4\", \"color\", \"rotation\" or \"bool\"");
    } else if (const AnimatableProperty* p =
                   AnimatedProperties::FindProperty(target.component, target.property)) {
        kind = p->kind;
    } else {
        const Json* first = keys[0].is_object() && keys[0].contains("value") ? &keys[0]["value"] : nullptr;
        if (!first || !InferKind(*first, kind))
            return r.Fail(Reader::Child(path, "type"),
                          "a value type, since the first key does not show one and " + target.component +
                              "." + target.property + " is not registered");
    }

    // The curve joins the clip before its keys are read, so a bad key leaves an incomplete curve
    // behind; the false result makes ReadClip fail as a whole.
    AnimationCurve& curve =
        clip.AddCurve(target.path, target.component, target.property, kind, interpolation);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::string keyPath = Reader::Item(keysPath, i);
        float time = 0.0f;
        AnimValue value;
        if (!r.IsObject(keys[i], keyPath) || !r.OnlyKeys(keys[i], keyPath, {"time", "value"}) ||
            !r.Number(keys[i], keyPath, "time", time, true))
            return false;
        if (!keys[i].contains("value"))
            return r.Fail(Reader::Child(keyPath, "value"), "a value");
        if (!ReadValue(keys[i]["value"], Reader::Child(keyPath, "value"), kind, r, value))
            return false;
        // Times must strictly rise: with keys at 0, 0.5 and 0.5 the third is refused. Looking up
        // key i - 1 works because each earlier pass has added exactly one key to a curve that
        // started here.
        if (i > 0 && !(time > curve.KeyTime(i - 1)))
            return r.Fail(Reader::Child(keyPath, "time"), "a time later than the key before");
        curve.Key(time, value);
    }
    return true;
}

bool ReadEvent(const Json& j, const std::string& path, Reader& r, AnimationClip& clip) {
    if (!r.IsObject(j, path) || !r.OnlyKeys(j, path, {"time", "function", "float", "int", "string"}))
        return false;
    float time = 0.0f;
    std::string function;
    if (!r.Number(j, path, "time", time, true) || !r.String(j, path, "function", function, true))
        return false;
    if (function.empty())
        return r.Fail(Reader::Child(path, "function"), "the name of an operation");
    // The event is added only once its time and name are known to be good. The optional parameters
    // are then read straight into it, and those not given keep their defaults.
    AnimationEvent& e = clip.AddEvent(time, std::move(function));
    return r.Number(j, path, "float", e.floatParameter, false) && r.Integer(j, path, "int", e.intParameter) &&
           r.String(j, path, "string", e.stringParameter, false);
}

}  // namespace

bool ReadClip(const Json& j, const std::string& path, Reader& r, const std::string& fallbackName,
              AnimationClip& out) {
    // Starting from an empty clip keeps anything the caller's object held before out of the
    // result. The fallback name stays unless the file gives a "name".
    out = AnimationClip{};
    out.name = fallbackName;
    if (!r.IsObject(j, path) ||
        !r.OnlyKeys(j, path, {"name", "length", "loop", "rootMotionBone", "curves", "events"}) ||
        !r.String(j, path, "name", out.name, false) || !r.Number(j, path, "length", out.length, false) ||
        !r.Bool(j, path, "loop", out.loop) || !r.String(j, path, "rootMotionBone", out.rootMotionBone, false))
        return false;
    using ItemReader = bool (*)(const Json&, const std::string&, Reader&, AnimationClip&);
    // Curves are read before events, whatever their order in the file. A missing list is no error
    // and is skipped.
    for (const auto& [key, readItem] : {std::pair<const char*, ItemReader>{"curves", &ReadCurve},
                                        std::pair<const char*, ItemReader>{"events", &ReadEvent}}) {
        auto it = j.find(key);
        if (it == j.end())
            continue;
        const std::string listPath = Reader::Child(path, key);
        if (!it->is_array())
            return r.Fail(listPath, "an array");
        for (std::size_t i = 0; i < it->size(); ++i)
            if (!readItem((*it)[i], Reader::Item(listPath, i), r, out))
                return false;
    }
    // Runs last, since it needs all curves and events in place. Its error text names no JSON
    // position, so the path is put in front unless it is empty.
    std::string error;
    if (!out.Prepare(error))
        return r.FailText((path.empty() ? "" : path + ": ") + error);
    return true;
}

}  // namespace daub::animation_json
