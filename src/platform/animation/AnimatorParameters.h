#pragma once
// The parameters of an animator: triggers, booleans, integers and floats addressed by name.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace daub {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

// "float", "integer", "bool" or "trigger".
std::string_view ToString(AnimatorParameterType type);

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float value = 0.0f;  // floats and integers
    bool flag = false;   // booleans and triggers
    float defaultValue = 0.0f;
    bool defaultFlag = false;
    bool refusedNonFinite = false;  // reported once, not every frame
};

class AnimatorParameters {
public:
    // Declared parameters make the set strict: names not declared are refused with a warning.
    // An undeclared set accepts every name, creating it on first use.
    void Declare(std::string name, AnimatorParameterType type, float defaultValue = 0.0f,
                 bool defaultFlag = false);
    bool IsStrict() const { return _strict; }

    void SetFloat(std::string_view name, float value);
    void SetInteger(std::string_view name, int value);
    void SetBool(std::string_view name, bool value);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    bool GetBool(std::string_view name) const;
    bool IsTriggerSet(std::string_view name) const;
    // Clears a set trigger and tells whether it was set; transitions consume triggers this way.
    bool ConsumeTrigger(std::string_view name);

    bool Has(std::string_view name) const { return Find(name) != nullptr; }
    const std::vector<AnimatorParameter>& All() const { return _parameters; }
    void ResetToDefaults();
    // Forgets every parameter and leaves strict mode; a new controller declares its own.
    void Clear();

    // The animator's name, for warnings.
    void SetOwnerName(std::string name) { _ownerName = std::move(name); }

private:
    const AnimatorParameter* Find(std::string_view name) const;
    AnimatorParameter* Access(std::string_view name, AnimatorParameterType type);

    std::vector<AnimatorParameter> _parameters;
    bool _strict = false;
    std::string _ownerName;
};

}  // namespace daub
