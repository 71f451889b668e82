/*
 * Plays clips whose curves target properties registered for Gauge, or an object's active flag, and
 * reads the results back after a set number of frames. Gauge::Register supplies getters, setters
 * and a label lookup; the fixture puts a Gauge on the arm, and Play wraps a clip in a one-state
 * controller for the animator. Registration has to come before a clip is made, because making it
 * checks the kind of the keys against the registered property. Targets that cannot be bound show
 * up in the log while the other curves keep playing.
 */
#include <gtest/gtest.h>

#include <array>

#include "AnimationTestKit.h"
#include "platform/animation/AnimatedProperties.h"
#include "platform/core/Objects.h"

namespace daub::testing {
namespace {

// A component of another library, as the renderer's and the interface's are to this one.
class Gauge : public Behaviour {
public:
    float level = 0.0f;
    Color tint = Color::White();
    std::array<float, 3> weights{};

    // Turns the text after the dot of a curve's property into an index: "weight.Belly" gives 1. A
    // label outside the table gives -1, which binding reports as "has no weight named 'Tail'".
    static int IndexOf(const Gauge&, std::string_view label) {
        static constexpr std::string_view kLabels[] = {"Head", "Belly", "Legs"};
        for (int i = 0; i < 3; ++i)
            if (kLabels[i] == label)
                return i;
        return -1;
    }

    static void Register() {
        AnimatableType<Gauge>("Gauge")
            .Float(
                "level", [](const Gauge& g) { return g.level; }, [](Gauge& g, float v) { g.level = v; })
            .Color(
                "tint", [](const Gauge& g) { return g.tint; }, [](Gauge& g, Color c) { g.tint = c; })
            .IndexedFloat(
                "weight", [](const Gauge& g, int i) { return g.weights[static_cast<std::size_t>(i)]; },
                [](Gauge& g, int i, float v) {
                    // An index outside 0 to 2 is dropped, so the write stays inside the
                    // three-element array.
                    if (i >= 0 && i < 3)
                        g.weights[static_cast<std::size_t>(i)] = v;
                },
                &Gauge::IndexOf);
    }
};

class AnimatedPropertiesTest : public AnimatorFixture {
protected:
    void SetUp() override {
        // The base SetUp comes first because arm is inherited from it. Register runs again before
        // each test, so repeating it under the same name must do no harm.
        AnimatorFixture::SetUp();
        Gauge::Register();
        gauge = &arm->GetGameObject().AddComponent<Gauge>();
    }
    void Play(AnimationClip clip) {
        // Copied before the clip is moved: as arguments of one call, the name and
        // Share(std::move(clip)) have no fixed order, and clip.name could already be moved from.
        std::string name = clip.name;
        animator->SetController(
            Build({"Hero", {}, {StateOf(std::move(name), Share(std::move(clip)))}, {}, ""}));
    }
    // Owned by the arm's object, so it dangles once a test destroys that object.
    Gauge* gauge = nullptr;
};

TEST_F(AnimatedPropertiesTest, ClipsAnimateRegisteredPropertiesOfOtherComponents) {
    AnimationClip clip("Pulse", 1.0f, false);
    clip.AddCurve("Hips/Arm", "Gauge", "level", AnimValueKind::Float).Key(0.0f, 0.0f).Key(1.0f, 1.0f);
    clip.AddCurve("Hips/Arm", "Gauge", "tint", AnimValueKind::Vector4)
        .Key(0.0f, Color::Red())
        .Key(1.0f, Color::Blue());
    clip.AddCurve("Hips/Arm", "Gauge", "weight[2]", AnimValueKind::Float).Key(0.0f, 0.0f).Key(1.0f, 100.0f);
    clip.AddCurve("Hips/Arm", "Gauge", "weight.Belly", AnimValueKind::Float).Key(0.0f, 50.0f);
    Play(std::move(clip));
    // 25 frames of 0.02 s reach 0.5 s, the middle of the clip: half of 1, of red to blue and of
    // 100. weight.Belly has a single key, so it holds 50 throughout.
    Step(25);
    EXPECT_NEAR(gauge->level, 0.5f, 1e-3f);
    EXPECT_NEAR(gauge->tint.r, 0.5f, 1e-3f);
    EXPECT_NEAR(gauge->tint.b, 0.5f, 1e-3f);
    EXPECT_NEAR(gauge->weights[2], 50.0f, 0.1f);
    EXPECT_FLOAT_EQ(gauge->weights[1], 50.0f);
    // No curve names index 0, so it keeps its initial value.
    EXPECT_FLOAT_EQ(gauge->weights[0], 0.0f);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(AnimatedPropertiesTest, ActiveFlagOfAnObjectBelowSteps) {
    // The animator sits on the hero above, so switching this child off does not stop the clip that
    // has to switch it on again.
    GameObject& flash = Create("Flash", hips);
    AnimationClip clip("Blink", 0.3f, true);
    clip.AddCurve("Hips/Flash", "GameObject", "active", AnimValueKind::Bool)
        .KeyBool(0.0f, false)
        .KeyBool(0.1f, true)
        .KeyBool(0.2f, false);
    Play(std::move(clip));
    // Frames to advance, then the expected flag. The totals 1, 6, 11, 17 and 21 frames are 0.02,
    // 0.12, 0.22, 0.34 and 0.42 s; the last two wrap past 0.3 s to 0.04 (off) and 0.12 (on).
    const std::pair<int, bool> script[] = {{1, false}, {5, true}, {5, false}, {6, false}, {4, true}};
    for (auto [frames, active] : script) {
        Step(frames);
        EXPECT_EQ(flash.ActiveSelf(), active) << "frame " << engine.GetClock().frameCount;
    }
}

struct BindCase {
    const char* label;
    CurveTarget target;
    AnimValueKind kind;
    std::string expected;
};

class BindErrorTest : public AnimatedPropertiesTest, public ::testing::WithParamInterface<BindCase> {};

TEST_P(BindErrorTest, MissingTargetIsAClearErrorAndTheRestStillPlays) {
    const BindCase& c = GetParam();
    AnimationClip clip("Broken", 1.0f, false);
    // The key's value is immaterial: this curve fails to bind, and the test measures the Hips
    // curve beside it.
    clip.AddCurve(c.target.path, c.target.component, c.target.property, c.kind).Key(0.0f, AnimValue{});
    clip.AddTransformCurve("Hips", "localPosition", Interpolation::Linear)
        .Key(0.0f, Vector3(0.0f))
        .Key(1.0f, Vector3(10, 0, 0));
    Play(std::move(clip));
    Step(10);
    EXPECT_EQ(log.Texts(LogLevel::Error), (std::vector<std::string>{c.expected})) << c.label;
    EXPECT_NEAR(HipsX(), 2.0f, 1e-3f);
    Step(10);
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << "reported once, at bind";
}

// The targets fail at different stages of the lookup: the object path, the property name, the
// component on that object, the component type itself, and the label or bracketed index of an
// indexed property.
INSTANTIATE_TEST_SUITE_P(
    Targets, BindErrorTest,
    ::testing::Values(
        BindCase{
            "path",
            {"Hips/Tail", "Transform", "localRotation"},
            AnimValueKind::Quaternion,
            "Animator 'Hero': clip 'Broken' animates Transform.localRotation of 'Hips/Tail', but there is no "
            "such object below 'Hero'"},
        BindCase{"property",
                 {"Hips/Arm", "Gauge", "levle"},
                 AnimValueKind::Float,
                 "Animator 'Hero': clip 'Broken', path 'Hips/Arm': Gauge has no animatable property 'levle'"},
        BindCase{"component on the object",
                 {"Hips", "Gauge", "level"},
                 AnimValueKind::Float,
                 "Animator 'Hero': clip 'Broken', path 'Hips': 'Hips' has no Gauge"},
        BindCase{
            "component type",
            {"Hips", "Dial", "angle"},
            AnimValueKind::Float,
            "Animator 'Hero': clip 'Broken', path 'Hips': 'Dial' is not a registered animatable component "
            "type"},
        BindCase{
            "label",
            {"Hips/Arm", "Gauge", "weight.Tail"},
            AnimValueKind::Float,
            "Animator 'Hero': clip 'Broken', path 'Hips/Arm': Gauge on 'Arm' has no weight named 'Tail'"},
        BindCase{"index",
                 {"Hips/Arm", "Gauge", "weight[x]"},
                 AnimValueKind::Float,
                 "Animator 'Hero': clip 'Broken', path 'Hips/Arm': Gauge.weight[x]: 'x' is not an index"}));

TEST_F(AnimatedPropertiesTest, KindsOfRegisteredPropertiesAreCheckedWhenTheClipIsMade) {
    AnimationClip clip("Wrong", 1.0f, false);
    // A colour counts as a vector4, so float keys are refused before an animator is involved.
    clip.AddCurve("Hips/Arm", "Gauge", "tint", AnimValueKind::Float).Key(0.0f, 1.0f);
    std::string error;
    EXPECT_FALSE(ShareClip(std::move(clip), error));
    EXPECT_EQ(error, "clip 'Wrong': curve 0: Gauge.tint is a vector4, the keys give a float");
}

TEST_F(AnimatedPropertiesTest, BoundPropertyOfADestroyedObjectIsSkipped) {
    AnimationClip clip("Pulse", 1.0f, true);
    clip.AddCurve("Hips/Arm", "Gauge", "level", AnimValueKind::Float).Key(0.0f, 0.0f).Key(1.0f, 1.0f);
    clip.AddTransformCurve("Hips", "localPosition", Interpolation::Linear)
        .Key(0.0f, Vector3(0.0f))
        .Key(1.0f, Vector3(10, 0, 0));
    Play(std::move(clip));
    Step(2);
    // The bound level curve loses its component here, and the Hips curve must go on: 2 + 10 frames
    // make 0.24 s, hence 2.4.
    Destroy(arm->GetGameObject());
    Step(10);
    EXPECT_NEAR(HipsX(), 2.4f, 1e-3f);
}

}  // namespace
}  // namespace daub::testing
