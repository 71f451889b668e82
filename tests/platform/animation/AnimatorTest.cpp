/*
 * Checks the animator's state machine by running real frames and reading the current state, the
 * parameters and the pose after them. Most tests build a controller, change a parameter between
 * frames and expect the very next frame to act on it. Step() advances 0.02 s per frame, so ten
 * steps are 0.2 s; tests that must land exactly on a boundary run the engine with a frame length
 * of their own. The hips' local x tells which clip is playing, since the states hold or slide it
 * to different values.
 */
#include <gtest/gtest.h>

#include <limits>

#include "AnimationTestKit.h"
#include "platform/core/Objects.h"
#include "platform/math/Math.h"

namespace daub::testing {
namespace {

using Mode = ConditionMode;

class AnimatorStatesTest : public AnimatorFixture {};

TEST_F(AnimatorStatesTest, TriggerFiresItsTransitionOnceAndIsConsumed) {
    AnimationClip react("React", 0.1f, false);
    react.AddTransformCurve("Hips", "localPosition", Interpolation::Step).Key(0.0f, Vector3(1, 0, 0));
    // An event at time 0 has to fire on the frame that enters the state, although no clip time has
    // passed yet.
    react.AddEvent(0.0f, "Hit");
    animator->SetController(
        Build({"Hero",
               {{"Hurt", AnimatorParameterType::Trigger}},
               {StateOf("Idle", HoldClip("Idle", "Hips", 0.0f)), StateOf("React", Share(react))},
               {Transition("", "React", {{"Hurt"}}), AtExit("React", "Idle", 1.0f)},
               "Idle"}));
    // The transition from any state must stay quiet while its trigger is unset.
    Step(3);
    EXPECT_TRUE(animator->IsInState("Idle"));

    animator->SetTrigger("Hurt");
    Step();
    EXPECT_TRUE(animator->IsInState("React"));
    EXPECT_FALSE(animator->IsTriggerSet("Hurt"));
    // The pose already belongs to the new state on the frame of the transition.
    EXPECT_FLOAT_EQ(HipsX(), 1.0f);

    // 0.4 s is far longer than the 0.1 s clip. Were the trigger still set, the return to Idle
    // would lead straight back into React and record a second "Hit".
    Step(20);
    EXPECT_TRUE(animator->IsInState("Idle"));
    EXPECT_FLOAT_EQ(HipsX(), 0.0f);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Hit"}));
}

TEST_F(AnimatorStatesTest, AnyStateTransitionRestartsItsOwnStateOnlyWhenAllowed) {
    // Both settings run on the same animator; each pass installs a fresh controller, which starts
    // again in Idle.
    for (bool toSelf : {false, true}) {
        AnimationClip react("React", 1.0f, false);
        react.AddEvent(0.0f, "Hit");
        AnimatorTransitionSettings again = Transition("", "React", {{"Hurt"}});
        again.canTransitionToSelf = toSelf;
        animator->SetController(Build({"Hero",
                                       {{"Hurt", AnimatorParameterType::Trigger}},
                                       {StateOf("Idle", nullptr), StateOf("React", Share(react))},
                                       {again},
                                       "Idle"}));
        // The probe outlives the controller, so calls from the previous pass must go.
        probe->calls.clear();
        animator->SetTrigger("Hurt");
        Step(5);
        animator->SetTrigger("Hurt");
        Step(5);
        // Frame 1 enters React at time 0. Without a restart, nine more frames give 9 * 0.02 = 0.18
        // of the 1 s clip. With one, frame 6 starts over at 0 and four frames follow, giving 0.08
        // and a second "Hit".
        EXPECT_EQ(probe->calls.size(), toSelf ? 2u : 1u) << "to self " << toSelf;
        // A trigger is cleared only by a transition that is taken, so the refused one leaves it
        // set.
        EXPECT_EQ(animator->IsTriggerSet("Hurt"), !toSelf) << "to self " << toSelf;
        // A state shows from the frame of its transition, at its start.
        EXPECT_NEAR(animator->NormalizedTime(), toSelf ? 0.08f : 0.18f, 1e-3f) << "to self " << toSelf;
    }
}

TEST_F(AnimatorStatesTest, TriggerWaitsUntilATransitionCanConsumeIt) {
    // Only "Ready" listens to "Go"; the trigger set before that stays set.
    animator->SetController(Build(
        {"Hero",
         {{"Go", AnimatorParameterType::Trigger}},
         {StateOf("Wind", HoldClip("Wind", "Hips", 0.0f, 0.5f, false)),
          StateOf("Ready", HoldClip("Ready", "Hips", 1.0f)), StateOf("Run", HoldClip("Run", "Hips", 2.0f))},
         {AtExit("Wind", "Ready", 1.0f), Transition("Ready", "Run", {{"Go"}})},
         ""}));
    // Set while Wind is playing, which has no transition that reads it.
    animator->SetTrigger("Go");
    Step(10);
    EXPECT_TRUE(animator->IsInState("Wind"));
    EXPECT_TRUE(animator->IsTriggerSet("Go"));
    // 0.8 s have now passed in all. Wind ends at about 0.5 s, Ready takes over and consumes the
    // waiting trigger without another SetTrigger.
    Step(30);
    EXPECT_TRUE(animator->IsInState("Run"));
    EXPECT_FALSE(animator->IsTriggerSet("Go"));
}

TEST_F(AnimatorStatesTest, BoolHoldsAStateWhileItIsTrue) {
    animator->SetController(Build({"Hero",
                                   {{"Move", AnimatorParameterType::Bool}},
                                   {StateOf("Idle", HoldClip("Idle", "Hips", 0.0f)),
                                    StateOf("Run", HoldClip("Run", "Hips", 5.0f, 0.3f))},
                                   {Transition("Idle", "Run", {{"Move", Mode::If}}),
                                    Transition("Run", "Idle", {{"Move", Mode::IfNot}})},
                                   "Idle"}));
    animator->SetBool("Move", true);
    // 60 frames are 1.2 s, four passes of the 0.3 s Run clip, so wrapping around must not leave
    // the state either.
    for (int frame = 0; frame < 60; ++frame) {
        Step();
        ASSERT_TRUE(animator->IsInState("Run")) << "frame " << frame;
    }
    EXPECT_FLOAT_EQ(HipsX(), 5.0f);
    animator->SetBool("Move", false);
    Step();
    EXPECT_TRUE(animator->IsInState("Idle"));
    EXPECT_FLOAT_EQ(HipsX(), 0.0f);
}

TEST_F(AnimatorStatesTest, FloatAndIntegerConditionsCompareWithTheirThresholds) {
    // Legs starts at 2, which keeps the transition to Crawl from firing at once.
    animator->SetController(Build(
        {"Hero",
         {{"Speed", AnimatorParameterType::Float}, {"Legs", AnimatorParameterType::Int, 2}},
         {StateOf("Idle", HoldClip("Idle", "Hips", 0.0f)), StateOf("Run", HoldClip("Run", "Hips", 1.0f)),
          StateOf("Crawl", HoldClip("Crawl", "Hips", 2.0f))},
         {Transition("", "Crawl", {{"Legs", Mode::Equals, 0}}),
          Transition("Idle", "Run", {{"Speed", Mode::Greater, 0.5f}}),
          Transition("Run", "Idle", {{"Speed", Mode::Less, 0.5f}})},
         "Idle"}));
    // The trailing underscore keeps the type from hiding the fixture's Step(), which the loop
    // below calls.
    struct Step_ {
        float speed;
        int legs;
        const char* state;
    };
    // Both comparisons are strict: 0.5 neither enters Run from Idle nor leaves Run for Idle, while
    // 0.6 and 0.4 do. In the last row speed 0.9 would also allow Idle to Run, but the transition
    // from any state wins and Crawl follows.
    const Step_ script[] = {{0.5f, 2, "Idle"}, {0.6f, 2, "Run"},  {0.5f, 2, "Run"},
                            {0.4f, 2, "Idle"}, {0.4f, 1, "Idle"}, {0.9f, 0, "Crawl"}};
    for (const auto& s : script) {
        animator->SetFloat("Speed", s.speed);
        animator->SetInteger("Legs", s.legs);
        Step();
        EXPECT_EQ(animator->CurrentStateName(), s.state) << "speed " << s.speed << ", legs " << s.legs;
    }
}

// The parameter and the state's own speed multiply: expectedX = 10 * 0.2 * parameter * stateSpeed,
// so 2.0 and 1.5 give 6.
struct SpeedCase {
    float parameter;
    float stateSpeed;
    float expectedX;  // after 0.2 s of a 0..10 slide over 1 s
};

class AnimatorSpeedTest : public AnimatorFixture, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(AnimatorSpeedTest, SpeedParameterScalesPlayback) {
    AnimatorStateSettings run = StateOf("Run", SlideClip("Run", "Hips", 0.0f, 10.0f));
    run.speed = GetParam().stateSpeed;
    run.speedParameter = "Speed";
    animator->SetController(Build({"Hero", {{"Speed", AnimatorParameterType::Float, 1.0f}}, {run}, {}, ""}));
    // Set before the first frame, so that the whole 0.2 s plays at this speed and none of it at
    // the default of 1.
    animator->SetFloat("Speed", GetParam().parameter);
    Step(10);
    EXPECT_NEAR(HipsX(), GetParam().expectedX, 1e-3f);
}

// The zero case holds the slide at its start. The last case is the one where both factors differ
// from 1, so ignoring either would show.
INSTANTIATE_TEST_SUITE_P(Speeds, AnimatorSpeedTest,
                         ::testing::Values(SpeedCase{1.0f, 1.0f, 2.0f}, SpeedCase{2.0f, 1.0f, 4.0f},
                                           SpeedCase{0.5f, 1.0f, 1.0f}, SpeedCase{0.0f, 1.0f, 0.0f},
                                           SpeedCase{2.0f, 1.5f, 6.0f}));

TEST_F(AnimatorStatesTest, ExitTimeWaitsForTheGivenShareOfThePass) {
    // The clip loops, so its time can run past one pass; normalized time keeps counting whole
    // passes instead of wrapping to 0.
    animator->SetController(Build({"Hero",
                                   {},
                                   {StateOf("Swing", SlideClip("Swing", "Hips", 0.0f, 1.0f, 0.5f, true)),
                                    StateOf("Rest", HoldClip("Rest", "Hips", 7.0f))},
                                   {AtExit("Swing", "Rest", 1.5f)},
                                   ""}));
    Step(36);  // 0.72 s: one and a half passes are 0.75 s
    EXPECT_TRUE(animator->IsInState("Swing"));
    // 0.72 s / 0.5 s = 1.44. The default state advances on its very first frame, unlike a state
    // entered by a transition, which first shows at its start.
    EXPECT_NEAR(animator->NormalizedTime(), 1.44f, 1e-3f);
    // Two more frames make 0.76 s, or 1.52 passes, which is past the exit time.
    Step(2);
    EXPECT_TRUE(animator->IsInState("Rest"));
}

// Frames of 1/8 s add up exactly, so the frame that reaches a boundary lands on it.
constexpr float kExactFrame = 0.125f;

TEST_F(AnimatorStatesTest, ExitTimeFiresOnTheFrameThatReachesIt) {
    animator->SetController(Build({"Hero",
                                   {},
                                   {StateOf("Swing", SlideClip("Swing", "Hips", 0.0f, 1.0f, 0.5f, true)),
                                    StateOf("Rest", HoldClip("Rest", "Hips", 7.0f))},
                                   {AtExit("Swing", "Rest", 1.5f)},
                                   ""}));
    engine.RunFrames(5, kExactFrame);  // 0.625 s: 1.25 passes
    EXPECT_TRUE(animator->IsInState("Swing"));
    engine.RunFrames(1, kExactFrame);  // 0.75 s: exactly 1.5 passes
    // The time equals the exit time here, so reaching it has to be enough; a strict "greater than"
    // would leave one frame later.
    EXPECT_TRUE(animator->IsInState("Rest"));
}

TEST_F(AnimatorStatesTest, CrossFadeEndsOnTheFrameItsDurationIsReached) {
    AnimatorControllerSettings settings{
        "Hero",
        {{"Go", AnimatorParameterType::Bool}},
        {StateOf("Stand", HoldClip("Stand", "Hips", 0.0f)), StateOf("Walk", HoldClip("Walk", "Hips", 8.0f))},
        {Transition("Stand", "Walk", {{"Go"}}, 0.25f)},
        ""};
    animator->SetController(Build(settings));
    // One frame in Stand before the condition turns true, so the fade starts from a state that is
    // already playing.
    engine.RunFrames(1, kExactFrame);
    animator->SetBool("Go", true);
    engine.RunFrames(1, kExactFrame);  // the fade begins
    ASSERT_TRUE(animator->IsInTransition());
    engine.RunFrames(1, kExactFrame);  // 0.125 s of 0.25 s
    EXPECT_TRUE(animator->IsInTransition());
    // The frame that began the fade counted no fade time, so the weight is 0.125 / 0.25 = 0.5 and
    // x is halfway from 0 to 8.
    EXPECT_NEAR(HipsX(), 4.0f, 1e-4f);
    engine.RunFrames(1, kExactFrame);  // exactly 0.25 s
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_TRUE(animator->IsInState("Walk"));
    // Compared exactly: once the fade is over the pose is Walk's alone, with no remainder of Stand
    // mixed in.
    EXPECT_EQ(HipsX(), 8.0f);
}

TEST_F(AnimatorStatesTest, CrossFadeBlendsTheTwoPoses) {
    AnimationClip stand("Stand", 1.0f, true);
    // A curve with a single key holds its value for the whole clip, so the expected blends depend
    // on the fade's weight alone.
    stand.AddTransformCurve("Hips", "localPosition", Interpolation::Linear).Key(0.0f, Vector3(0, 0, 0));
    stand.AddTransformCurve("Hips/Arm", "localRotation", Interpolation::Smooth).Key(0.0f, IdentityRotation());
    AnimationClip lean("Lean", 1.0f, true);
    lean.AddTransformCurve("Hips", "localPosition", Interpolation::Linear).Key(0.0f, Vector3(10, 0, 0));
    lean.AddTransformCurve("Hips/Arm", "localRotation", Interpolation::Smooth)
        .Key(0.0f, Quat::Euler(0, 90, 0));
    // Only the destination animates the scale: it fades in from where it was.
    lean.AddTransformCurve("Hips", "localScale", Interpolation::Linear).Key(0.0f, Vector3(3.0f));
    AnimatorControllerSettings settings{"Hero",
                                        {{"Lean", AnimatorParameterType::Bool}},
                                        {StateOf("Stand", Share(stand)), StateOf("Lean", Share(lean))},
                                        {Transition("Stand", "Lean", {{"Lean"}}, 0.2f)},
                                        ""};
    animator->SetController(Build(settings));
    Step(2);
    animator->SetBool("Lean", true);
    Step();  // the fade begins at weight 0
    EXPECT_TRUE(animator->IsInTransition());
    EXPECT_NEAR(HipsX(), 0.0f, 1e-4f);
    Step(5);  // 0.1 s of 0.2 s
    EXPECT_TRUE(animator->IsInTransition());
    // Five of the ten fade frames have passed, so the weight is 0.5: x is half of 10, the scale is
    // halfway from its initial 1 to 3, and the arm has turned 45 of 90 degrees.
    EXPECT_NEAR(HipsX(), 5.0f, 1e-3f);
    EXPECT_NEAR(hips->LocalScale().x, 2.0f, 1e-3f);
    EXPECT_NEAR(Quat::Angle(IdentityRotation(), arm->LocalRotation()), 45.0f, 0.05f);
    // Five frames would complete the 0.2 s on paper. The sixth leaves room for rounding in the sum
    // of 0.02 s steps.
    Step(6);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_TRUE(animator->IsInState("Lean"));
    EXPECT_NEAR(HipsX(), 10.0f, 1e-4f);
    EXPECT_NEAR(Quat::Angle(IdentityRotation(), arm->LocalRotation()), 90.0f, 0.05f);
}

TEST_F(AnimatorStatesTest, DisabledAnimatorKeepsItsPoseAndResumesWhereItStopped) {
    animator->SetController(
        Build({"Hero", {}, {StateOf("Run", SlideClip("Run", "Hips", 0.0f, 10.0f))}, {}, ""}));
    Step(10);
    ASSERT_NEAR(HipsX(), 2.0f, 1e-3f);

    animator->SetEnabled(false);
    // Time that passes while the animator is disabled is not played, now or later.
    Step(10);
    EXPECT_NEAR(HipsX(), 2.0f, 1e-3f);
    // While it is off, others own the bones (a ragdoll does).
    hips->SetLocalPosition(Vector3(-3, 0, 0));
    // The foreign position survives, so a disabled animator writes nothing to its bones.
    Step(5);
    EXPECT_FLOAT_EQ(HipsX(), -3.0f);

    animator->SetEnabled(true);
    Step(5);
    EXPECT_NEAR(HipsX(), 3.0f, 1e-3f);  // 0.3 s played in all

    // Deactivating the whole object pauses in the same way: 10 + 5 + 5 played frames are 0.4 s,
    // hence x = 4 at the end.
    hero->SetActive(false);
    Step(5);
    hero->SetActive(true);
    Step(5);
    EXPECT_NEAR(HipsX(), 4.0f, 1e-3f);
}

TEST_F(AnimatorStatesTest, UnscaledAnimatorsPlayWhileGameTimeStands) {
    animator->SetController(
        Build({"Hero", {}, {StateOf("Run", SlideClip("Run", "Hips", 0.0f, 10.0f))}, {}, ""}));
    // Scaled frame time is now 0, so an animator in its initial update mode stands still.
    Time::SetTimeScale(0.0f);
    Step(5);
    EXPECT_FLOAT_EQ(HipsX(), 0.0f);
    animator->SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
    Step(5);
    // Only the five frames after the switch count: 0.1 s of a slide of 10 units per second. The
    // stopped frames are not caught up.
    EXPECT_NEAR(HipsX(), 1.0f, 1e-3f);
}

TEST_F(AnimatorStatesTest, RebindResolvesPathsAgainAndReturnsToTheDefaultState) {
    // Both clips aim at a bone the rig does not have yet.
    animator->SetController(Build({"Hero",
                                   {{"Move", AnimatorParameterType::Bool}},
                                   {StateOf("Idle", HoldClip("Idle", "Hips/Tail", 1.0f)),
                                    StateOf("Run", HoldClip("Run", "Hips/Tail", 2.0f))},
                                   {Transition("Idle", "Run", {{"Move"}})},
                                   "Idle"}));
    animator->SetBool("Move", true);
    Step(2);
    EXPECT_TRUE(animator->IsInState("Run"));
    // Two states use the missing path, and several frames have run, yet it is reported once.
    EXPECT_EQ(log.Count(LogLevel::Error, "'Hips/Tail'"), 1);

    Transform& tail = Create("Tail", hips).GetTransform();
    Step();
    EXPECT_FLOAT_EQ(tail.LocalPosition().x, 0.0f);  // not bound until rebound

    // Takes effect at once, without a frame. Move returns to its default too; if it stayed true,
    // the next frame would go to Run and put the tail at 2 instead of 1.
    animator->Rebind();
    EXPECT_TRUE(animator->IsInState("Idle"));
    EXPECT_FALSE(animator->GetBool("Move"));
    EXPECT_EQ(animator->RebindCount(), 1u);
    Step();
    EXPECT_FLOAT_EQ(tail.LocalPosition().x, 1.0f);
    // Still the one error from before the tail existed: the second lookup found the bone.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(AnimatorStatesTest, ControllerDeclaresItsParametersAndRefusesOthers) {
    animator->SetFloat("Loose", 3.0f);  // no controller yet: any name is accepted
    // The third field is the numeric default and the fourth the bool default, so Armed passes 0.0f
    // just to reach the fourth.
    animator->SetController(Build(
        {"Hero",
         {{"Speed", AnimatorParameterType::Float, 1.5f}, {"Armed", AnimatorParameterType::Bool, 0.0f, true}},
         {StateOf("Idle", nullptr)},
         {},
         ""}));
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 1.5f);
    EXPECT_TRUE(animator->GetBool("Armed"));
    // Installing a controller drops values set earlier under names it does not declare.
    EXPECT_FALSE(animator->Parameters().Has("Loose"));
    // Misspelled on purpose, to be refused by name.
    animator->SetBool("Amred", true);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Animator 'Hero': parameter 'Amred' does not exist"));
}

TEST_F(AnimatorStatesTest, PlayAndCrossFadeJumpToNamedStates) {
    animator->SetController(
        Build({"Hero",
               {},
               {StateOf("A", HoldClip("A", "Hips", 0.0f)), StateOf("B", HoldClip("B", "Hips", 4.0f))},
               {},
               ""}));
    Step();
    EXPECT_TRUE(animator->Play("B"));
    Step();
    EXPECT_FLOAT_EQ(HipsX(), 4.0f);
    // A fade started by call has already moved after one frame, unlike one started by a
    // transition, whose first frame has weight 0.
    EXPECT_TRUE(animator->CrossFade("A", 0.1f));
    Step();
    EXPECT_GT(HipsX(), 0.0f);
    EXPECT_LT(HipsX(), 4.0f);
    // A second cross-fade during the first starts from the pose shown.
    const float shown = HipsX();
    // If the new fade started from A's own pose at 0 instead, x would first fall below the value
    // just shown.
    EXPECT_TRUE(animator->CrossFade("B", 0.1f));
    Step();
    EXPECT_GT(HipsX(), shown);
    // 0.2 s is twice the fade's duration, so B has fully taken over.
    Step(10);
    EXPECT_FLOAT_EQ(HipsX(), 4.0f);
    EXPECT_FALSE(animator->Play("Nowhere"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Animator 'Hero': there is no state 'Nowhere' to play"));
}

TEST_F(AnimatorStatesTest, InstantiatedCopyPlaysItsOwnBones) {
    animator->SetController(Build(
        {"Hero",
         {{"Move", AnimatorParameterType::Bool}},
         {StateOf("Idle", HoldClip("Idle", "Hips", 1.0f)), StateOf("Run", HoldClip("Run", "Hips", 2.0f))},
         {Transition("Idle", "Run", {{"Move"}})},
         ""}));
    // The original is playing before it is copied, so the copy must find its own bones rather than
    // go on driving the original's.
    Step();
    GameObject& copy = Instantiate(*hero);
    auto* copied = copy.GetComponent<Animator>();
    ASSERT_NE(copied, nullptr);
    Transform* copyHips = copy.GetTransform().Find("Hips");
    // Changes the copy alone; the original staying in Idle shows that parameters are not shared.
    copied->SetBool("Move", true);
    Step(2);
    EXPECT_TRUE(copied->IsInState("Run"));
    EXPECT_TRUE(animator->IsInState("Idle"));
    EXPECT_FLOAT_EQ(copyHips->LocalPosition().x, 2.0f);
    EXPECT_FLOAT_EQ(HipsX(), 1.0f);
}

// A speed computed every frame from a bad ratio would repeat its refusal every frame.
TEST_F(AnimatorStatesTest, ANonFiniteFloatIsRefusedWithOneWarning) {
    AnimatorStateSettings run = StateOf("Run", SlideClip("Run", "Hips", 0.0f, 10.0f));
    animator->SetController(Build({"Hero", {{"Speed", AnimatorParameterType::Float, 1.0f}}, {run}, {}, ""}));
    // Differs from the declared default of 1, so the check at the end can tell a kept value from a
    // reset one.
    animator->SetFloat("Speed", 2.5f);
    log.Clear();
    for (int frame = 0; frame < 50; ++frame) {
        animator->SetFloat("Speed", std::numeric_limits<float>::infinity());
        Step(1);
    }
    // Each refusal leaves the last finite value in place, and the 50 refusals together log one
    // warning.
    EXPECT_EQ(animator->GetFloat("Speed"), 2.5f);
    EXPECT_EQ(log.Count(LogLevel::Warning, "'Speed' refused a non-finite value"), 1);
}

}  // namespace
}  // namespace daub::testing
