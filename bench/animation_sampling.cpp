// Samples 30 animators of 15 bones each per frame, cross-fading between a stand and a run
// with root motion and events, and counts the memory allocations of the steady state.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "platform/animation/AnimationEvents.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Objects.h"
#include "platform/math/Math.h"

namespace {
// Replaces the global allocation operators with counting ones and uses the count to see what
// animating a crowd allocates per frame. Each benchmark builds a Crowd, plays 200 frames to reach
// the steady state, reads g_allocations, runs its loop and divides the difference by the
// iterations. Drive flips one bool on the animators at intervals, which sends the controller back
// and forth between its two states. The first benchmark evaluates the animator system alone and
// reports an error on a nonzero count, while the second steps the whole engine and just records
// the number.
std::atomic<std::size_t> g_allocations{0};
}  // namespace

// Every allocation of the process passes here; the benchmarks read the count around their loops.
// Kept out of line so that the compiler never pairs an inlined free() with a new expression.
[[gnu::noinline]] void* operator new(std::size_t size) {
    // Relaxed order is enough: the counter guards no other data, only its total matters.
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would pass for out of memory here, so an empty request asks
    // for one byte.
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) {
    // Forwards instead of calling malloc itself, so an array allocation is counted once.
    return operator new(size);
}
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
// The delete forms are replaced together with new: the memory comes from malloc, so it has to go
// back through free.
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace daub {
namespace {

constexpr int kAnimators = 30;
constexpr float kFrame = 1.0f / 60.0f;

// Bone paths below the animator's object: 15 bones.
const char* const kBones[] = {"Hips",
                              "Hips/Spine",
                              "Hips/Spine/Chest",
                              "Hips/Spine/Chest/Neck",
                              "Hips/Spine/Chest/Neck/Head",
                              "Hips/Spine/Chest/ArmL",
                              "Hips/Spine/Chest/ArmL/ForearmL",
                              "Hips/Spine/Chest/ArmL/ForearmL/HandL",
                              "Hips/Spine/Chest/ArmR",
                              "Hips/Spine/Chest/ArmR/ForearmR",
                              "Hips/Spine/Chest/ArmR/ForearmR/HandR",
                              "Hips/LegL",
                              "Hips/LegL/ShinL",
                              "Hips/LegR",
                              "Hips/LegR/ShinR"};

// Receiver of the "Step" events: Crowd registers the method under that name and puts one component
// on each animator's object.
class Footsteps : public Behaviour {
public:
    void Step() { ++steps; }
    long steps = 0;
};

// The first and last rotation keys are equal, so the swing closes on itself when the clip loops.
// The swing argument sets how far each bone turns to either side.
std::shared_ptr<const AnimationClip> MakeClip(const char* name, float swing, bool rootMotion) {
    AnimationClip clip(name, 1.0f, true);
    for (const char* bone : kBones)
        clip.AddTransformCurve(bone, "localRotation", Interpolation::Smooth)
            .Key(0.0f, Quat::Euler(-swing, 0, 0))
            .Key(0.5f, Quat::Euler(swing, 5, 0))
            .Key(1.0f, Quat::Euler(-swing, 0, 0));
    // With root motion the hips' z runs 0, 1, 2 and does not come back to its start; without it z
    // stays 0 and the hips only bob between 1 and 1.05.
    clip.AddTransformCurve("Hips", "localPosition", Interpolation::Linear)
        .Key(0.0f, Vector3(0, 1, 0))
        .Key(0.5f, Vector3(0, 1.05f, rootMotion ? 1.0f : 0.0f))
        .Key(1.0f, Vector3(0, 1, rootMotion ? 2.0f : 0.0f));
    if (rootMotion) {
        clip.rootMotionBone = "Hips";
        // The event name has to match the one Crowd registers with AnimationEvents.
        clip.AddEvent(0.25f, "Step");
        clip.AddEvent(0.75f, "Step");
    }
    std::string error;
    return ShareClip(std::move(clip), error);
}

std::shared_ptr<const AnimatorController> MakeController() {
    AnimatorControllerSettings s;
    s.name = "Runner";
    s.parameters = {{"Move", AnimatorParameterType::Bool}, {"Speed", AnimatorParameterType::Float, 1.0f}};
    s.states = {{"Stand", MakeClip("Stand", 5.0f, false), 1.0f, ""},
                {"Run", MakeClip("Run", 40.0f, true), 1.0f, "Speed"}};
    // The two transitions test the same bool with opposite modes, so whichever value Move has,
    // only one of them can fire.
    AnimatorTransitionSettings toRun{"Stand", "Run", {{"Move", ConditionMode::If}}, false, 1.0f, 0.1f,
                                     0.0f,    false};
    AnimatorTransitionSettings toStand{"Run", "Stand", {{"Move", ConditionMode::IfNot}}, false, 1.0f, 0.1f,
                                       0.0f,  false};
    s.transitions = {toRun, toStand};
    std::string error;
    return AnimatorController::Create(std::move(s), error);
}

struct Crowd {
    Crowd() {
        AnimationEvents::Register<Footsteps>("Step", &Footsteps::Step);
        auto controller = MakeController();
        for (int i = 0; i < kAnimators; ++i) {
            GameObject& root = CreateGameObject("Runner " + std::to_string(i));
            for (const char* path : kBones) {
                std::string p = path;
                // Splits the path into parent and name: "Hips/Spine/Chest" gives the parent
                // "Hips/Spine" and the name "Chest", while "Hips" has no slash and hangs below the
                // root. Find needs the parent to exist already, so kBones must list parents before
                // their children.
                const auto slash = p.rfind('/');
                Transform* parent = slash == std::string::npos ? &root.GetTransform()
                                                               : root.GetTransform().Find(p.substr(0, slash));
                CreateGameObject(slash == std::string::npos ? p : p.substr(slash + 1), parent);
            }
            root.AddComponent<Footsteps>();
            Animator& a = root.AddComponent<Animator>();
            a.SetController(controller);
            a.SetApplyRootMotion(true);
            // Speeds run from 0.8 to 1.38 across the 30 animators, so they drift apart in the run
            // clip.
            a.SetFloat("Speed", 0.8f + 0.02f * static_cast<float>(i));
            animators.push_back(&a);
        }
    }

    // Switches between standing and running now and then, so that cross-fades keep happening.
    void Drive(long frame) {
        if (frame % 45 != 0)
            return;
        // Frame 0 gives false, 45 true, 90 false, and so on: odd multiples of 45 run, even ones
        // stand.
        const bool move = (frame / 45) % 2 == 1;
        for (Animator* a : animators)
            a->SetBool("Move", move);
    }

    // Declared before the vector, and built before the constructor's body, which already creates
    // objects and components.
    Engine engine;
    std::vector<Animator*> animators;
};

void BM_SampleAnimators(benchmark::State& state) {
    Crowd crowd;
    AnimatorSystem& system = crowd.engine.Service<AnimatorSystem>();
    long frame = 0;
    // Drive switches at frames 45, 90, 135 and 180 within this loop, so both transitions have been
    // played twice before counting starts.
    for (; frame < 200; ++frame) {  // binds, and grows every buffer to its size
        crowd.Drive(frame);
        system.Evaluate(kFrame, kFrame);
    }
    const std::size_t before = g_allocations.load();
    for (auto _ : state) {
        // The frame number carries on from the warm-up, so the first switch inside the measured
        // loop comes at frame 225.
        crowd.Drive(frame++);
        system.Evaluate(kFrame, kFrame);
    }
    // Taken before the counters are filled, because inserting into that map can allocate as well.
    const std::size_t allocations = g_allocations.load() - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["bones"] = static_cast<double>(kAnimators * std::size(kBones));
    if (allocations != 0)
        state.SkipWithError("sampling animators allocated memory in the steady state");
}
BENCHMARK(BM_SampleAnimators);

// The whole frame loop around the same crowd; what the engine itself allocates shows here too.
void BM_EngineFrameWithAnimators(benchmark::State& state) {
    Crowd crowd;
    long frame = 0;
    for (; frame < 200; ++frame) {
        crowd.Drive(frame);
        crowd.engine.Step(kFrame);
    }
    const std::size_t before = g_allocations.load();
    // Same warm-up and switching as above, but a nonzero count is not an error here.
    for (auto _ : state) {
        crowd.Drive(frame++);
        crowd.engine.Step(kFrame);
    }
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_EngineFrameWithAnimators);

}  // namespace
}  // namespace daub

BENCHMARK_MAIN();
