// Animators at 10, 100 and 1,000: each a 15-bone figure playing a looping run clip (a rotation curve
// per bone and the hips' position). Once through the engine (AnimatorSystem::Evaluate: the state
// machine, the bound curves and the pose written to the bones) and once as the same work done
// directly: the same curves sampled at the same times and written to the same transforms.
//
// Instructions of the measured loop alone: valgrind --tool=callgrind --toggle-collect='*MeasuredFrames*'
// (see scripts/curve_instructions.sh).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/AnimatorSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/math/Math.h"

namespace {

using namespace daub;

// Measures the cost of the animation system against a hand-written loop that samples the same clip
// for the same figures. Both sides build their figures with BuildFigures, take their speeds from
// SpeedOf and play 30 frames before timing. EngineCrowd then lets AnimatorSystem do the work,
// while DirectCrowd keeps one clip time per figure and writes the sampled values to the bones
// itself. The clip's curve order and the order of kBones tie the two together: the direct loop
// finds its curves by index.
constexpr float kFrame = 1.0f / 60.0f;
// One benchmark iteration plays this many frames, so a reported time covers ten frames, not one.
constexpr int kFrames = 10;

// Parents must come before their children, since BuildFigures looks each parent up as it goes. The
// order also fixes the indices of Figure::bones and of the clip's rotation curves.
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

// Adds one rotation curve per bone in kBones order and the hips' position after them, which makes
// that curve number 15. DirectCrowd::Frame indexes the curves by this order, so a curve inserted
// earlier would be written to the wrong bone. The first and last keys are equal, so the loop has
// no jump.
std::shared_ptr<const AnimationClip> RunClip() {
    AnimationClip clip("Run", 1.0f, true);
    for (const char* bone : kBones)
        clip.AddTransformCurve(bone, "localRotation", Interpolation::Smooth)
            .Key(0.0f, Quat::Euler(-40, 0, 0))
            .Key(0.3f, Quat::Euler(10, 5, 0))
            .Key(0.55f, Quat::Euler(40, 5, 0))
            .Key(1.0f, Quat::Euler(-40, 0, 0));
    clip.AddTransformCurve("Hips", "localPosition", Interpolation::Linear)
        .Key(0.0f, Vector3(0, 1, 0))
        .Key(0.4f, Vector3(0, 1.05f, 0.1f))
        .Key(1.0f, Vector3(0, 1, 0));
    std::string error;
    return ShareClip(std::move(clip), error);
}

// A single state without transitions: no cross-fades, so the engine's work stays comparable to
// sampling one clip per figure.
std::shared_ptr<const AnimatorController> Controller(const std::shared_ptr<const AnimationClip>& clip) {
    AnimatorControllerSettings s;
    s.name = "Runner";
    s.parameters = {{"Speed", AnimatorParameterType::Float, 1.0f}};
    s.states = {{"Run", clip, 1.0f, "Speed"}};
    std::string error;
    return AnimatorController::Create(std::move(s), error);
}

// Each figure's speed differs a little, so no two sample at the same time.
float SpeedOf(int i) {
    // Gives 0.8 for figure 0 up to 1.1995 for figure 799; the index wraps at 800, so figure 800
    // has the speed of figure 0 again.
    return 0.8f + 0.0005f * static_cast<float>(i % 800);
}

struct Figure {
    Transform* root = nullptr;
    std::vector<Transform*> bones;  // in kBones order
};

std::vector<Figure> BuildFigures(int count) {
    std::vector<Figure> figures;
    for (int i = 0; i < count; ++i) {
        Figure f;
        GameObject& root = CreateGameObject("Runner " + std::to_string(i));
        // Rows of 40: figure 41 stands at x 1.3, z 1.7.
        root.GetTransform().SetPosition(
            {static_cast<float>(i % 40) * 1.3f, 0.0f, static_cast<float>(i / 40) * 1.7f});
        f.root = &root.GetTransform();
        for (const char* path : kBones) {
            const std::string p = path;
            // "Hips/LegL/ShinL" becomes the child "ShinL" of "Hips/LegL"; a path without a slash
            // goes directly below the root.
            const auto slash = p.rfind('/');
            Transform* parent = slash == std::string::npos ? f.root : f.root->Find(p.substr(0, slash));
            f.bones.push_back(&CreateGameObject(slash == std::string::npos ? p : p.substr(slash + 1), parent)
                                   .GetTransform());
        }
        figures.push_back(std::move(f));
    }
    return figures;
}

// ---- through the engine ----

struct EngineCrowd {
    // Has to be the first member, so that the engine exists before the constructor's body creates
    // the figures.
    Engine engine;
    AnimatorSystem* system = nullptr;
    explicit EngineCrowd(int count) {
        auto controller = Controller(RunClip());
        const std::vector<Figure> figures = BuildFigures(count);
        for (int i = 0; i < count; ++i) {
            Animator& a = figures[static_cast<std::size_t>(i)].root->GetGameObject().AddComponent<Animator>();
            a.SetController(controller);
            a.SetFloat("Speed", SpeedOf(i));
        }
        system = &engine.Service<AnimatorSystem>();
        for (int f = 0; f < 30; ++f)  // binds, and grows every buffer to its size
            system->Evaluate(kFrame, kFrame);
    }
};

// Kept out of line so that callgrind finds a function of this name to switch its collection on and
// off.
__attribute__((noinline)) void MeasuredFramesEngine(EngineCrowd& crowd) {
    for (int f = 0; f < kFrames; ++f)
        crowd.system->Evaluate(kFrame, kFrame);
}

// ---- the same work directly ----

struct DirectCrowd {
    // Members are initialized in the order of their declaration, so the engine is there before
    // BuildFigures runs for figures.
    Engine engine;
    std::shared_ptr<const AnimationClip> clip = RunClip();
    std::vector<Figure> figures;
    std::vector<float> times;
    explicit DirectCrowd(int count)
        : figures(BuildFigures(count)), times(static_cast<std::size_t>(count), 0.0f) {}

    void Frame(float dt) {
        for (std::size_t i = 0; i < figures.size(); ++i) {
            float& t = times[i];
            // A reference into times, so the wrapped time is kept for the next frame. Figure 0
            // moves by about 0.0133 a frame: from 0.99 it reaches 1.0033 and wraps to 0.0033 in
            // the clip of length 1.
            t = std::fmod(t + dt * SpeedOf(static_cast<int>(i)), clip->length);
            const Figure& f = figures[i];
            const auto& curves = clip->curves;
            for (std::size_t b = 0; b < std::size(kBones); ++b)
                f.bones[b]->SetLocalRotation(curves[b].curve.Sample(t).AsQuaternion());
            // The index one past the rotation curves is the position curve, and bones[0] is the
            // hips.
            f.bones[0]->SetLocalPosition(curves[std::size(kBones)].curve.Sample(t).AsVector3());
        }
    }
};

__attribute__((noinline)) void MeasuredFramesDirect(DirectCrowd& crowd) {
    for (int f = 0; f < kFrames; ++f)
        crowd.Frame(kFrame);
}

void BM_EngineAnimators(benchmark::State& state) {
    EngineCrowd crowd(static_cast<int>(state.range(0)));
    for (auto _ : state)
        MeasuredFramesEngine(crowd);
    // The number of animators, not of frames, so time per animator and frame is the reported time
    // divided by items and by kFrames.
    state.counters["items"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_EngineAnimators)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_DirectAnimators(benchmark::State& state) {
    DirectCrowd crowd(static_cast<int>(state.range(0)));
    // As many frames as EngineCrowd plays in its constructor, so both sides start measuring after
    // the same stretch of animation.
    for (int f = 0; f < 30; ++f)
        crowd.Frame(kFrame);
    for (auto _ : state)
        MeasuredFramesDirect(crowd);
    state.counters["items"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_DirectAnimators)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
