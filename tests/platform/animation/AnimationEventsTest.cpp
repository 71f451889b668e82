/*
 * Plays clips that carry timed events and compares the calls an EventProbe on the hero records, in
 * order. An event names an operation, which is looked up on the components of the animator's
 * object, first among registered operations and then in added sources. A frame fires the events
 * between the old and the new playback time, so a long frame may fire several and a loop may fire
 * one again. Registrations and sources outlive a single test, so names used here must not clash
 * with those of other tests.
 */
#include <gtest/gtest.h>

#include "AnimationTestKit.h"

namespace daub::testing {
namespace {

// A looping 0.1 s clip with events at 0.03 ("Tick:1") and 0.07 ("Tick:2").
std::shared_ptr<const AnimationClip> TickClip(bool loop) {
    AnimationClip clip("Ticks", 0.1f, loop);
    clip.AddTransformCurve("Hips", "localPosition", Interpolation::Linear).Key(0.0f, Vector3(0.0f));
    // AddEvent returns the new event, so its parameter is set in the same statement.
    clip.AddEvent(0.07f, "Tick").intParameter = 2;
    clip.AddEvent(0.03f, "Tick").intParameter = 1;  // events are ordered by time whatever their order here
    return Share(std::move(clip));
}

// The frame times are passed to the engine one by one, so a case decides where the frame borders
// fall between the events.
struct PassCase {
    const char* label;
    bool loop;
    std::vector<float> frames;  // frame times, seconds
    std::vector<std::string> expected;
};

class EventPassTest : public AnimatorFixture, public ::testing::WithParamInterface<PassCase> {};

TEST_P(EventPassTest, EachEventFiresOncePerPassInOrder) {
    const PassCase& c = GetParam();
    animator->SetController(Build({"Hero", {}, {StateOf("Ticks", TickClip(c.loop))}, {}, ""}));
    for (float frame : c.frames)
        engine.Step(frame);
    EXPECT_EQ(probe->calls, c.expected) << c.label;
}

const std::string T1 = "Tick:1";
const std::string T2 = "Tick:2";

INSTANTIATE_TEST_SUITE_P(
    Passes, EventPassTest,
    ::testing::Values(
        PassCase{"short frames, two loops", true, std::vector<float>(10, 0.02f), {T1, T2, T1, T2}},
        PassCase{"one long frame passes five events", true, {0.25f}, {T1, T2, T1, T2, T1}},
        PassCase{"a frame across the loop's end", true, {0.06f, 0.08f}, {T1, T2, T1}},
        PassCase{"a frame ending on an event fires it once", true, {0.03f, 0.01f}, {T1}},
        PassCase{"a clip that does not loop passes each once", false, {0.02f, 0.3f, 0.3f}, {T1, T2}}));

TEST_F(AnimatorFixture, AStatePlayedBackwardsPassesItsEventsInReverse) {
    AnimatorStateSettings rewind = StateOf("Ticks", TickClip(true));
    rewind.speed = -1.0f;
    animator->SetController(Build({"Hero", {}, {rewind}, {}, ""}));
    // The calls come at -0.03, -0.07 and -0.13; the next would be at -0.17.
    Step(7);  // from 0 back to -0.14: 0.07 and 0.03 of the pass before, then 0.07 of the one before that
    EXPECT_EQ(probe->calls, (std::vector<std::string>{T2, T1, T2}));
}

TEST_F(AnimatorFixture, EventAtTheStartFiresOnEntryAndAtTheEndOnceForAClipThatStops) {
    AnimationClip clip("Strike", 0.2f, false);
    clip.AddTransformCurve("Hips", "localPosition", Interpolation::Linear).Key(0.0f, Vector3(0.0f));
    // An event at time 0 is not passed by moving forward from 0, so entering the state has to
    // count it.
    clip.AddEvent(0.0f, "Say").stringParameter = "begin";
    clip.AddEvent(0.2f, "Say").stringParameter = "end";
    animator->SetController(Build({"Hero", {}, {StateOf("Strike", Share(clip))}, {}, ""}));
    Step();
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Say:begin"}));
    // 0.6 s more, far past the end at 0.2: a clip held on its last frame must not repeat the end
    // event.
    Step(30);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Say:begin", "Say:end"}));
}

TEST_F(AnimatorFixture, EventsCallEveryComponentWithTheOperation) {
    // Added before the controller is set, so both probes are there when the events are bound.
    auto& second = hero->AddComponent<EventProbe>();
    AnimationClip clip("Strike", 0.2f, false);
    clip.AddEvent(0.01f, "Hit");
    animator->SetController(Build({"Hero", {}, {StateOf("Strike", Share(clip))}, {}, ""}));
    Step();
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Hit"}));
    EXPECT_EQ(second.calls, (std::vector<std::string>{"Hit"}));
}

// A type that registers a name again replaces its operation: one call, the later one.
TEST_F(AnimatorFixture, AnOperationRegisteredTwiceCallsTheSecondOnly) {
    // Operations are kept by component type and name. "Ping" is used by no other test here, so
    // replacing it disturbs none of them.
    AnimationEvents::Register<EventProbe>("Ping", &EventProbe::Hit);
    AnimationEvents::Register<EventProbe>("Ping", &EventProbe::Say);
    AnimationClip clip("Call", 1.0f, false);
    clip.AddEvent(0.01f, "Ping").stringParameter = "again";
    animator->SetController(Build({"Hero", {}, {StateOf("Call", Share(clip))}, {}, ""}));
    Step();
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Say:again"}));
}

TEST_F(AnimatorFixture, OperationsOfAnotherSourceAnswerWhatIsNotRegisteredHere) {
    // As the content registry does for the operations content may call by name.
    AnimationEvents::AddSource(
        "test", {[](const Component& c, std::string_view name) {
                     // Claims "Hit" as well, to show that a registered operation wins over a
                     // source offering the same name.
                     return dynamic_cast<const EventProbe*>(&c) && (name == "Shout" || name == "Hit");
                 },
                 [](Component& c, std::string_view name) {
                     // The static_cast relies on the first function having accepted this component
                     // through its dynamic_cast.
                     static_cast<EventProbe&>(c).calls.push_back("source:" + std::string(name));
                 }});
    AnimationClip clip("Call", 1.0f, false);
    clip.AddEvent(0.01f, "Shout");
    clip.AddEvent(0.015f, "Hit");  // registered here as well: called once, the registered way
    animator->SetController(Build({"Hero", {}, {StateOf("Call", Share(clip))}, {}, ""}));
    Step();
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"source:Shout", "Hit"}));
    // Puts an empty source under the same name, so the lambdas above do not answer in later tests.
    AnimationEvents::AddSource("test", {});
}

TEST_F(AnimatorFixture, MissingOperationIsReportedAtBindAndTheClipStillPlays) {
    AnimationClip clip("Attack", 1.0f, false);
    clip.AddTransformCurve("Hips", "localPosition", Interpolation::Linear)
        .Key(0.0f, Vector3(0.0f))
        .Key(1.0f, Vector3(10, 0, 0));
    clip.AddEvent(0.4f, "Blow");
    clip.AddEvent(0.5f, "Hit");
    animator->SetController(Build({"Hero", {}, {StateOf("Attack", Share(clip))}, {}, ""}));
    // 30 frames reach 0.6 s, past both events, and the Hips curve stands at 6. The missing
    // operation costs its own call and nothing else.
    Step(30);
    EXPECT_EQ(
        log.Texts(LogLevel::Error),
        (std::vector<std::string>{"Animator 'Hero': clip 'Attack' calls 'Blow' at 0.4 s, but no component "
                                  "on 'Hero' has that operation"}));
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Hit"}));
    EXPECT_NEAR(HipsX(), 6.0f, 1e-3f);
}

TEST_F(AnimatorFixture, AnEventThatSwitchesTheObjectOffEndsTheFramesEvents) {
    AnimationClip clip("Vanish", 1.0f, false);
    clip.AddEvent(0.01f, "HideSelf");
    // Falls in the same 0.02 s frame as HideSelf, so it is dropped in the middle of that frame's
    // events.
    clip.AddEvent(0.015f, "Hit");
    animator->SetController(Build({"Hero", {}, {StateOf("Vanish", Share(clip))}, {}, ""}));
    Step();
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"HideSelf"}));
    EXPECT_FALSE(hero->ActiveSelf());
    hero->SetActive(true);
    // Switching the object on again does not restart the clip; a restart would call HideSelf a
    // second time.
    Step();
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"HideSelf"}));  // its time has passed
}

TEST_F(AnimatorFixture, EventsOfBothStatesFireDuringACrossFade) {
    AnimationClip out("Out", 0.5f, false);
    out.AddEvent(0.1f, "Tick").intParameter = 1;
    AnimationClip in("In", 0.5f, false);
    in.AddEvent(0.05f, "Tick").intParameter = 2;
    animator->SetController(Build({"Hero",
                                   {{"Go", AnimatorParameterType::Trigger}},
                                   {StateOf("Out", Share(out)), StateOf("In", Share(in))},
                                   {Transition("Out", "In", {{"Go"}}, 0.3f)},
                                   ""}));
    animator->SetTrigger("Go");
    // 0.2 s into a fade of 0.3 s both states are still playing. The incoming clip reaches its
    // event at 0.05 s before the outgoing one reaches 0.1 s, hence "Tick:2" first.
    Step(10);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Tick:2", "Tick:1"}));
}

}  // namespace
}  // namespace daub::testing
