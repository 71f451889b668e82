#pragma once
// Animator: plays an animation controller on its object, driven by parameters addressed by name.
// Disabling it freezes the pose; Rebind() returns it to its default state with default parameters.
#include <cstdint>
#include <string_view>

#include "platform/animation/AnimatorParameters.h"
#include "platform/core/Component.h"

namespace daub {

class Animator : public Behaviour {
public:
    void Awake() override;

    void SetTrigger(std::string_view name) { _parameters.SetTrigger(name); }
    void ResetTrigger(std::string_view name) { _parameters.ResetTrigger(name); }
    void SetBool(std::string_view name, bool value) { _parameters.SetBool(name, value); }
    void SetFloat(std::string_view name, float value) { _parameters.SetFloat(name, value); }
    void SetInteger(std::string_view name, int value) { _parameters.SetInteger(name, value); }
    bool GetBool(std::string_view name) const { return _parameters.GetBool(name); }
    float GetFloat(std::string_view name) const { return _parameters.GetFloat(name); }
    int GetInteger(std::string_view name) const { return _parameters.GetInteger(name); }
    bool IsTriggerSet(std::string_view name) const { return _parameters.IsTriggerSet(name); }

    bool ApplyRootMotion() const { return _applyRootMotion; }
    void SetApplyRootMotion(bool apply) { _applyRootMotion = apply; }

    // Re-resolves what the controller animates and returns to its default state.
    virtual void Rebind();
    std::uint64_t RebindCount() const { return _rebindCount; }

    AnimatorParameters& Parameters() { return _parameters; }
    const AnimatorParameters& Parameters() const { return _parameters; }

private:
    bool _applyRootMotion = false;
    AnimatorParameters _parameters;
    std::uint64_t _rebindCount = 0;
};

}  // namespace daub
