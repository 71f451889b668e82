/*
 * Supplies the rig and the building blocks the animation tests share. Clips made by the helpers go
 * into state settings, states and transitions go into controller settings, and Build turns those
 * into the controller a test hands to the animator. The fixture places the animator and an event
 * recorder on one root object, with the bones below it. A test then steps the engine and reads the
 * result from the bones' local positions or from the recorded calls.
 */
#pragma once
// Small rigs, clips and controllers for the animation tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/AnimationEvents.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/GameObject.h"
#include "testing/EngineTest.h"

namespace daub::testing {

// Records the events an animation calls on it, as "<operation>:<int parameter>".
class EventProbe : public Behaviour {
public:
    void Tick(int n) { calls.push_back("Tick:" + std::to_string(n)); }
    void Hit() { calls.push_back("Hit"); }
    void Say(std::string_view text) { calls.push_back("Say:" + std::string(text)); }
    // The call is recorded before the object is switched off, so it shows in the list even though
    // the object goes inactive in the middle of an event.
    void HideSelf() {
        calls.push_back("HideSelf");
        GetGameObject().SetActive(false);
    }

    // Clips name their events by string: AddEvent(0.0f, "Hit") reaches Hit() through the name
    // bound here.
    static void RegisterOperations() {
        AnimationEvents::Register<EventProbe>("Tick", &EventProbe::Tick);
        AnimationEvents::Register<EventProbe>("Hit", &EventProbe::Hit);
        AnimationEvents::Register<EventProbe>("Say", &EventProbe::Say);
        AnimationEvents::Register<EventProbe>("HideSelf", &EventProbe::HideSelf);
    }

    std::vector<std::string> calls;
};

// A refused clip fails the running test with the reason but does not stop it, because the gtest
// ASSERT macros cannot be used in a function that returns a value. The caller then gets the null
// pointer.
inline std::shared_ptr<const AnimationClip> Share(AnimationClip clip) {
    std::string error;
    auto shared = ShareClip(std::move(clip), error);
    EXPECT_TRUE(shared) << error;
    return shared;
}

inline std::shared_ptr<const AnimatorController> Build(AnimatorControllerSettings settings) {
    std::string error;
    auto controller = AnimatorController::Create(std::move(settings), error);
    EXPECT_TRUE(controller) << error;
    return controller;
}

// Moves `path` along x from `from` to `to` over the clip's length.
inline std::shared_ptr<const AnimationClip> SlideClip(std::string name, std::string path, float from,
                                                      float to, float length = 1.0f, bool loop = false) {
    AnimationClip clip(std::move(name), length, loop);
    // The path is relative to the animator's object, so "Hips" is its direct child. The last key
    // sits at the clip's length, so the slide fills the whole pass.
    clip.AddTransformCurve(std::move(path), "localPosition", Interpolation::Linear)
        .Key(0.0f, Vector3(from, 0.0f, 0.0f))
        .Key(length, Vector3(to, 0.0f, 0.0f));
    return Share(std::move(clip));
}

// Holds `path` at x = `x`.
inline std::shared_ptr<const AnimationClip> HoldClip(std::string name, std::string path, float x,
                                                     float length = 1.0f, bool loop = true) {
    // Two equal keys give x at any time in the pass. Looping is on by default here, unlike in
    // SlideClip.
    return SlideClip(std::move(name), std::move(path), x, x, length, loop);
}

inline AnimatorStateSettings StateOf(std::string name, std::shared_ptr<const AnimationClip> clip) {
    AnimatorStateSettings s;
    s.name = std::move(name);
    s.clip = std::move(clip);
    return s;
}

// An empty `from` makes the transition start from any state. With the default duration of 0 there
// is no blend.
inline AnimatorTransitionSettings Transition(std::string from, std::string to,
                                             std::vector<AnimatorConditionSettings> conditions = {},
                                             float duration = 0.0f) {
    AnimatorTransitionSettings t;
    t.from = std::move(from);
    t.to = std::move(to);
    t.conditions = std::move(conditions);
    t.duration = duration;
    return t;
}

// Exit time counts passes of the clip, not seconds: 1.5 on a 0.5 s clip is 0.75 s. There are no
// conditions, so time alone fires it.
inline AnimatorTransitionSettings AtExit(std::string from, std::string to, float exitTime,
                                         float duration = 0.0f) {
    AnimatorTransitionSettings t = Transition(std::move(from), std::move(to), {}, duration);
    t.hasExitTime = true;
    t.exitTime = exitTime;
    return t;
}

// An object "Hero" with an animator and a chain of bones "Hips", "Hips/Arm".
class AnimatorFixture : public EngineTest {
protected:
    void SetUp() override {
        EventProbe::RegisterOperations();
        hero = &Create("Hero");
        // The parent must exist first. Object names form the paths that the clips' curves look up.
        hips = &Create("Hips", &hero->GetTransform()).GetTransform();
        arm = &Create("Arm", hips).GetTransform();
        animator = &hero->AddComponent<Animator>();
        probe = &hero->AddComponent<EventProbe>();
    }

    // Local to the root object, so root motion of the hero does not show in it.
    float HipsX() const { return hips->LocalPosition().x; }

    GameObject* hero = nullptr;
    Transform* hips = nullptr;
    Transform* arm = nullptr;
    Animator* animator = nullptr;
    EventProbe* probe = nullptr;
};

}  // namespace daub::testing
