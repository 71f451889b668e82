/*
 * Holds an animator's parameters in a list searched by name. Setters go through Access, which
 * checks the type, logs a refusal and, until the first Declare, creates names it does not know;
 * getters answer zero or false silently for a missing name or another type. Floats and integers
 * share `value`, booleans and triggers share `flag`. The state machine reads entries by index, so
 * entries are replaced in place or appended, and only Clear removes them.
 */
#include "platform/animation/AnimatorParameters.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace daub {

std::string_view ToString(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Int:
            return "integer";
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Trigger:
            return "trigger";
    }
    return "?";
}

// Declaring a known name again overwrites its entry where it stands, so its index holds, but its
// current value goes back to the new default.
void AnimatorParameters::Declare(std::string name, AnimatorParameterType type, float defaultValue,
                                 bool defaultFlag) {
    _strict = true;
    auto it =
        std::find_if(_parameters.begin(), _parameters.end(), [&](const auto& p) { return p.name == name; });
    // The search has to come first: this line moves `name` away.
    AnimatorParameter parameter{std::move(name), type, defaultValue, defaultFlag, defaultValue, defaultFlag};
    if (it != _parameters.end())
        *it = std::move(parameter);
    else
        _parameters.push_back(std::move(parameter));
}

const AnimatorParameter* AnimatorParameters::Find(std::string_view name) const {
    for (const auto& p : _parameters)
        if (p.name == name)
            return &p;
    return nullptr;
}

// Names are unique across types, so a match of another type ends the search with null. The pointer
// leads into the vector and is good only until the next entry is added.
AnimatorParameter* AnimatorParameters::Access(std::string_view name, AnimatorParameterType type) {
    for (auto& p : _parameters) {
        if (p.name != name)
            continue;
        if (p.type != type) {
            Log::Warning("Animator '" + _ownerName + "': parameter '" + std::string(name) + "' is a " +
                         std::string(ToString(p.type)) + ", not a " + std::string(ToString(type)));
            return nullptr;
        }
        return &p;
    }
    if (_strict) {
        Log::Warning("Animator '" + _ownerName + "': parameter '" + std::string(name) + "' does not exist");
        return nullptr;
    }
    // The first setter to use a name fixes its type: after SetBool("run"), SetTrigger("run") is
    // refused with a warning.
    _parameters.push_back({std::string(name), type, 0.0f, false, 0.0f, false});
    return &_parameters.back();
}

void AnimatorParameters::SetFloat(std::string_view name, float value) {
    auto* p = Access(name, AnimatorParameterType::Float);
    // The old value stays. As Access has already run, a refused value can still create the entry,
    // at 0.
    if (!std::isfinite(value)) {
        // A caller that computes it every frame would repeat the line every frame.
        if (p && !p->refusedNonFinite)
            Log::Warning("Animator '" + _ownerName + "': float '" + std::string(name) +
                         "' refused a non-finite value");
        if (p)
            p->refusedNonFinite = true;
        return;
    }
    if (p)
        p->value = value;
}

// The integer is kept as a float, exact up to 16777216 in magnitude, so that conditions compare
// both types the same way.
void AnimatorParameters::SetInteger(std::string_view name, int value) {
    if (auto* p = Access(name, AnimatorParameterType::Int))
        p->value = static_cast<float>(value);
}

void AnimatorParameters::SetBool(std::string_view name, bool value) {
    if (auto* p = Access(name, AnimatorParameterType::Bool))
        p->flag = value;
}

void AnimatorParameters::SetTrigger(std::string_view name) {
    if (auto* p = Access(name, AnimatorParameterType::Trigger))
        p->flag = true;
}

void AnimatorParameters::ResetTrigger(std::string_view name) {
    if (auto* p = Access(name, AnimatorParameterType::Trigger))
        p->flag = false;
}

float AnimatorParameters::GetFloat(std::string_view name) const {
    const auto* p = Find(name);
    return p && p->type == AnimatorParameterType::Float ? p->value : 0.0f;
}

int AnimatorParameters::GetInteger(std::string_view name) const {
    const auto* p = Find(name);
    return p && p->type == AnimatorParameterType::Int ? static_cast<int>(p->value) : 0;
}

bool AnimatorParameters::GetBool(std::string_view name) const {
    const auto* p = Find(name);
    return p && p->type == AnimatorParameterType::Bool && p->flag;
}

bool AnimatorParameters::IsTriggerSet(std::string_view name) const {
    const auto* p = Find(name);
    return p && p->type == AnimatorParameterType::Trigger && p->flag;
}

// Searches by itself rather than through Access, so an unknown name or a wrong type gives false
// without a warning or a new entry.
bool AnimatorParameters::ConsumeTrigger(std::string_view name) {
    for (auto& p : _parameters) {
        if (p.name == name && p.type == AnimatorParameterType::Trigger && p.flag) {
            p.flag = false;
            return true;
        }
    }
    return false;
}

// Keeps the entries, their order and strict mode; triggers go back to their default flag too.
void AnimatorParameters::ResetToDefaults() {
    for (auto& p : _parameters) {
        p.value = p.defaultValue;
        p.flag = p.defaultFlag;
    }
}

void AnimatorParameters::Clear() {
    _parameters.clear();
    _strict = false;
}

}  // namespace daub
