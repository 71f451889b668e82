#pragma once
// Animator: plays an animation controller on its object, driven by parameters addressed by name.
// Disabling it freezes the pose; enabling resumes where it stopped. Rebind() re-resolves what the
// controller animates and returns to its default state with default parameters. The controller's
// paths are resolved on the first frame it plays (or at Rebind); each missing path, property or
// event operation is logged then and skipped.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/animation/AnimatorController.h"
#include "platform/animation/AnimatorParameters.h"
#include "platform/core/Component.h"
#include "platform/core/Runtime.h"
#include "platform/math/Types.h"

namespace daub {

struct AnimatorRuntime;
class AnimatorSystem;

enum class AnimatorUpdateMode { Normal, UnscaledTime };

class Animator : public Behaviour {
public:
    Animator();
    Animator(const Animator& other);
    ~Animator() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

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

    // Replaces the controller: its parameters replace the animator's, at their defaults, and it
    // starts in its default state. Null leaves the animator without one.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& Controller() const { return _controller; }
    // Loads a controller file by its content path (cached). On failure the animator keeps no
    // controller and the error goes to `error`, or to the log when `error` is null.
    bool SetControllerPath(std::string path, std::string* error = nullptr);
    const std::string& ControllerPath() const { return _controllerPath; }

    // Multiplies the playback of every state.
    float Speed() const { return _speed; }
    void SetSpeed(float speed) { _speed = speed; }
    AnimatorUpdateMode UpdateMode() const { return _updateMode; }
    void SetUpdateMode(AnimatorUpdateMode mode) { _updateMode = mode; }

    // Re-resolves what the controller animates and returns to its default state.
    virtual void Rebind();
    std::uint64_t RebindCount() const { return _rebindCount; }

    // Jumps to a state (false and a warning when there is none of that name).
    bool Play(std::string_view state, float normalizedTime = 0.0f);
    bool CrossFade(std::string_view state, float durationSeconds, float normalizedOffset = 0.0f);

    // Empty when there is no controller.
    std::string_view CurrentStateName() const;
    bool IsInState(std::string_view state) const { return !state.empty() && CurrentStateName() == state; }
    // Passes of the current state played so far (1.5: halfway through the second loop).
    float NormalizedTime() const;
    bool IsInTransition() const;
    // The root motion the last evaluation applied, in world space.
    Vector3 DeltaPosition() const { return _deltaPosition; }

    // Advances by `deltaTime` seconds and applies the pose, then calls the events passed. The
    // animator system calls this every frame; tools may call it directly.
    void Evaluate(float deltaTime);

    AnimatorParameters& Parameters() { return _parameters; }
    const AnimatorParameters& Parameters() const { return _parameters; }

private:
    AnimatorRuntime& State();
    void ResetPlayback();
    void FireEvents(AnimatorRuntime& runtime, const AnimatorController& controller);

    bool _applyRootMotion = false;
    AnimatorParameters _parameters;
    std::uint64_t _rebindCount = 0;
    std::shared_ptr<const AnimatorController> _controller;
    std::string _controllerPath;
    float _speed = 1.0f;
    AnimatorUpdateMode _updateMode = AnimatorUpdateMode::Normal;
    Vector3 _deltaPosition{0.0f};
    Runtime<std::unique_ptr<AnimatorRuntime>> _runtime;
    Runtime<AnimatorSystem*> _system;
};

}  // namespace daub
