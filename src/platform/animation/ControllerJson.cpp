/*
 * Turns the JSON of an animator controller into a shared, constant AnimatorController. The lists
 * of parameters, states and transitions are first read into a settings struct, one entry at a
 * time, and AnimatorController::Create then builds the controller from it. Clips are loaded or
 * read inline along with their states, so one bad clip fails the whole controller. Any failure is
 * left in the Reader and gives a null result.
 */
#include "platform/animation/AnimationAssets.h"
#include "platform/animation/AnimationJson.h"

namespace daub::animation_json {

namespace {

// Used in files only: in the settings, a transition from any state has an empty `from`.
constexpr std::string_view kAnyState = "*";

bool ParameterTypeByName(std::string_view name, AnimatorParameterType& out) {
    static constexpr std::pair<std::string_view, AnimatorParameterType> kNames[] = {
        {"float", AnimatorParameterType::Float},
        {"int", AnimatorParameterType::Int},
        {"bool", AnimatorParameterType::Bool},
        {"trigger", AnimatorParameterType::Trigger},
    };
    for (const auto& [n, type] : kNames)
        if (n == name) {
            out = type;
            return true;
        }
    return false;
}

// Accepts the spellings ToString gives for the listed modes, so a new mode has to be added here
// before files can use it.
bool ModeByName(std::string_view name, ConditionMode& out) {
    for (ConditionMode m : {ConditionMode::If, ConditionMode::IfNot, ConditionMode::Greater,
                            ConditionMode::Less, ConditionMode::Equals, ConditionMode::NotEquals})
        if (ToString(m) == name) {
            out = m;
            return true;
        }
    return false;
}

// Null has two meanings, told apart by `ok`: true when the key is absent, which is allowed, and
// false when its value is not an array, which has been reported.
const Json* List(const Json& j, const char* key, const std::string& path, Reader& r, bool& ok) {
    ok = true;
    auto it = j.find(key);
    if (it == j.end())
        return nullptr;
    if (!it->is_array()) {
        ok = r.Fail(Reader::Child(path, key), "an array");
        return nullptr;
    }
    return &*it;
}

bool ReadParameter(const Json& j, const std::string& path, Reader& r, AnimatorParameterSettings& out) {
    std::string type;
    if (!r.IsObject(j, path) || !r.OnlyKeys(j, path, {"name", "type", "default"}) ||
        !r.String(j, path, "name", out.name, true) || !r.String(j, path, "type", type, true))
        return false;
    if (!ParameterTypeByName(type, out.type))
        return r.Fail(Reader::Child(path, "type"), "\"float\", \"int\", \"bool\" or \"trigger\"");
    // The type decides where the default goes: numbers into defaultValue, bools and triggers into
    // defaultFlag. This is why "type" is read first.
    switch (out.type) {
        case AnimatorParameterType::Float:
            return r.Number(j, path, "default", out.defaultValue, false);
        // Integers share the float field, which holds whole numbers exactly up to 16,777,216.
        case AnimatorParameterType::Int: {
            int value = 0;
            if (!r.Integer(j, path, "default", value))
                return false;
            out.defaultValue = static_cast<float>(value);
            return true;
        }
        case AnimatorParameterType::Bool:
        case AnimatorParameterType::Trigger:
            return r.Bool(j, path, "default", out.defaultFlag);
    }
    return true;
}

bool ReadState(const Json& j, const std::string& path, Reader& r, AnimatorStateSettings& out) {
    if (!r.IsObject(j, path) || !r.OnlyKeys(j, path, {"name", "clip", "speed", "speedParameter"}) ||
        !r.String(j, path, "name", out.name, true) || !r.Number(j, path, "speed", out.speed, false) ||
        !r.String(j, path, "speedParameter", out.speedParameter, false))
        return false;
    // A state with this name could not be the source of a transition, because ReadTransition turns
    // "*" into any state.
    if (out.name == kAnyState)
        return r.Fail(Reader::Child(path, "name"), "a state name other than \"*\", which means any state");
    auto clip = j.find("clip");
    const std::string clipPath = Reader::Child(path, "clip");
    // A state without a clip is valid and leaves out.clip null.
    if (clip == j.end())
        return true;
    if (clip->is_string()) {
        std::string error;
        out.clip = AnimationAssets::LoadClip(clip->get<std::string>(), error);
        // The error is recorded only when the pointer is null. It carries the place in the
        // controller that asked for the clip as well as the loader's own text.
        return out.clip || r.FailText(clipPath + ": " + error);
    }
    if (!clip->is_object())
        return r.Fail(clipPath, "the content path of a clip file or a clip object");
    // Read into a local first, so the state receives the clip only when it is complete. The
    // state's name serves as the clip's name if the clip has none.
    AnimationClip inlineClip;
    if (!ReadClip(*clip, clipPath, r, out.name, inlineClip))
        return false;
    out.clip = std::make_shared<const AnimationClip>(std::move(inlineClip));
    return true;
}

bool ReadCondition(const Json& j, const std::string& path, Reader& r, AnimatorConditionSettings& out) {
    // A condition that gives no "mode" is read as "if", and one without "value" keeps the default
    // threshold.
    std::string mode = "if";
    if (!r.IsObject(j, path) || !r.OnlyKeys(j, path, {"parameter", "mode", "value"}) ||
        !r.String(j, path, "parameter", out.parameter, true) || !r.String(j, path, "mode", mode, false) ||
        !r.Number(j, path, "value", out.threshold, false))
        return false;
    if (!ModeByName(mode, out.mode))
        return r.Fail(Reader::Child(path, "mode"),
                      "\"if\", \"ifNot\", \"greater\", \"less\", \"equals\" or \"notEquals\"");
    return true;
}

bool ReadTransition(const Json& j, const std::string& path, Reader& r, AnimatorTransitionSettings& out) {
    if (!r.IsObject(j, path) ||
        !r.OnlyKeys(j, path,
                    {"from", "to", "conditions", "exitTime", "duration", "offset", "canTransitionToSelf"}) ||
        !r.String(j, path, "from", out.from, true) || !r.String(j, path, "to", out.to, true) ||
        !r.Number(j, path, "duration", out.duration, false) ||
        !r.Number(j, path, "offset", out.offset, false) ||
        !r.Bool(j, path, "canTransitionToSelf", out.canTransitionToSelf))
        return false;
    // An empty name in the file is refused, since in the settings it would mean any state. Only
    // the "*" spelling leads there.
    if (out.from == kAnyState)
        out.from.clear();
    else if (out.from.empty())
        return r.Fail(Reader::Child(path, "from"), "a state name, or \"*\" for any state");
    // The key's presence is what counts: an exitTime of 0 still sets hasExitTime, while leaving it
    // out does not.
    if (j.contains("exitTime")) {
        out.hasExitTime = true;
        if (!r.Number(j, path, "exitTime", out.exitTime, true))
            return false;
    }
    bool ok = true;
    if (const Json* conditions = List(j, "conditions", path, r, ok)) {
        const std::string listPath = Reader::Child(path, "conditions");
        for (std::size_t i = 0; i < conditions->size(); ++i) {
            // The entry is added first and filled in place. The reference from back() is used for
            // this one call only, as the next emplace_back may move the elements.
            out.conditions.emplace_back();
            if (!ReadCondition((*conditions)[i], Reader::Item(listPath, i), r, out.conditions.back()))
                return false;
        }
    }
    // Still false here if "conditions" was present but not an array.
    return ok;
}

// Reads a list at the top level of the file, which is why the paths start at the key itself. An
// absent list succeeds and leaves `out` empty.
template <class T, class Read>
bool ReadList(const Json& j, const char* key, Reader& r, std::vector<T>& out, Read read) {
    bool ok = true;
    const Json* list = List(j, key, "", r, ok);
    if (!list)
        return ok;
    for (std::size_t i = 0; i < list->size(); ++i) {
        out.emplace_back();
        if (!read((*list)[i], Reader::Item(key, i), r, out.back()))
            return false;
    }
    return true;
}

}  // namespace

std::shared_ptr<const AnimatorController> ReadController(const Json& j, Reader& r,
                                                         const std::string& fallbackName) {
    AnimatorControllerSettings settings;
    settings.name = fallbackName;
    if (!r.OnlyKeys(j, "", {"name", "parameters", "defaultState", "states", "transitions"}) ||
        !r.String(j, "", "name", settings.name, false) ||
        !r.String(j, "", "defaultState", settings.defaultState, false) ||
        !ReadList(j, "parameters", r, settings.parameters, &ReadParameter) ||
        !ReadList(j, "states", r, settings.states, &ReadState) ||
        !ReadList(j, "transitions", r, settings.transitions, &ReadTransition))
        return nullptr;
    std::string error;
    // The readers see one entry at a time, so up to this call nothing has compared the state names
    // in transitions with the states themselves.
    auto controller = AnimatorController::Create(std::move(settings), error);
    if (!controller)
        r.FailText(error);
    return controller;
}

}  // namespace daub::animation_json
