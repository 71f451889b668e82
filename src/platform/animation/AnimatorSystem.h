#pragma once
// Evaluates every live animator once a frame, after Update and the routines and before
// LateUpdate, in the order the animators were enabled.
#include <vector>

#include "platform/core/Engine.h"

namespace daub {

class Animator;

class AnimatorSystem final : public EngineService {
public:
    explicit AnimatorSystem(Engine& engine);
    ~AnimatorSystem() override;

    void Add(Animator& animator);
    void Remove(Animator& animator);
    std::size_t Count() const { return _animators.size() - _holes; }

    // Advances each animator by the frame's game time (or real time, by its update mode).
    void Evaluate(float deltaTime, float unscaledDeltaTime);

private:
    void Compact();

    Engine& _engine;
    Engine::HookId _hook;
    std::vector<Animator*> _animators;
    std::size_t _holes = 0;
    bool _evaluating = false;
};

}  // namespace daub
