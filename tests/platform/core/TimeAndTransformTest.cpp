/*
 * Checks the frame clock and the transform hierarchy. The time tests give the engine frames of
 * known length and read what StepCounter collected, which shows how frame time turns into fixed
 * steps and how the time scale and the clamp on long frames act. The transform tests build small
 * trees and compare local with world placement, sibling order, refused cycles and version numbers.
 */
#include <gtest/gtest.h>

#include "platform/core/Clock.h"
#include "platform/math/Math.h"
#include "testing/EngineTest.h"

namespace daub::testing {
namespace {

class StepCounter : public Behaviour {
public:
    int fixed = 0;
    std::vector<float> fixedDeltas, frameDeltas;
    void FixedUpdate() override {
        ++fixed;
        // Update makes the same call, but here it must report the fixed step and there the frame's
        // length, so the two are kept apart.
        fixedDeltas.push_back(Time::DeltaTime());
    }
    void Update() override { frameDeltas.push_back(Time::DeltaTime()); }
};

class TimeTest : public EngineTest {};

TEST_F(TimeTest, FixedStepsAccumulateAcrossFramesAndReportTheStepAsDelta) {
    auto& counter = Create().AddComponent<StepCounter>();
    engine.RunFrames(10, 0.05f);  // 0.5 s: 25 steps of 0.02 s, two or three per frame
    EXPECT_EQ(counter.fixed, 25);
    for (float d : counter.fixedDeltas)
        EXPECT_FLOAT_EQ(d, 0.02f);
    for (float d : counter.frameDeltas)
        EXPECT_FLOAT_EQ(d, 0.05f);
    EXPECT_EQ(Time::FrameCount(), 10u);
}

TEST_F(TimeTest, TimeScaleSlowsGameTimeButNotRealTime) {
    auto& counter = Create().AddComponent<StepCounter>();
    Time::SetTimeScale(0.5f);
    engine.RunFrames(10, 0.02f);
    // Ten frames of 0.02 s at half speed make 0.1 s of game time, which is 5 steps of 0.02 s.
    EXPECT_EQ(counter.fixed, 5);
    EXPECT_FLOAT_EQ(counter.frameDeltas.back(), 0.01f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.02f);
    EXPECT_NEAR(Time::GameTime(), 0.1f, 1e-6f);
    EXPECT_NEAR(Time::RealTimeSinceStartup(), 0.2f, 1e-6f);
    Time::SetTimeScale(-1.0f);
    EXPECT_EQ(log.Count(LogLevel::Error, "SetTimeScale"), 1);
    // The negative scale was refused, so the earlier one still holds.
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.5f);
}

TEST_F(TimeTest, ALongFrameIsClampedForGameTime) {
    auto& counter = Create().AddComponent<StepCounter>();
    engine.Step(5.0f);
    EXPECT_NEAR(counter.frameDeltas.back(), 1.0f / 3.0f, 1e-6f);
    // A third of a second holds 16 whole steps of 0.02 s (0.32 s); the rest is too short for
    // another.
    EXPECT_EQ(counter.fixed, 16);
}

TEST_F(TimeTest, RunForCountsWholeFramesWhateverTheClockSaysAlready) {
    RunFor(0.5);
    EXPECT_EQ(Time::FrameCount(), 25u);
    RunFor(1.5);
    // 1.5 s is 75 frames of 0.02 s, on top of the 25 already run.
    EXPECT_EQ(Time::FrameCount(), 100u);
}

TEST_F(TimeTest, SameInputGivesTheSameRun) {
    auto run = [] {
        Engine e;
        auto& c = CreateGameObject().AddComponent<StepCounter>();
        // Frame lengths cycle from 0.013 s to 0.019 s. None matches the fixed step, so some frames
        // run one step and others none.
        for (int i = 0; i < 50; ++i)
            e.Step(0.013f + 0.001f * static_cast<float>(i % 7));
        return std::make_pair(c.fixed, c.frameDeltas);
    };
    // Exact comparison, without tolerance: a repeat has to give the very same floats.
    EXPECT_EQ(run(), run());
}

class TransformTest : public EngineTest {};

TEST_F(TransformTest, ChildFollowsParentAndReparentingKeepsWorldPlacement) {
    Transform& parent = Create("p").GetTransform();
    Transform& child = Create("c").GetTransform();
    parent.SetPosition({1, 0, 0});
    parent.SetRotation(Quat::Euler(0, 90, 0));
    child.SetPosition({0, 0, 5});
    child.SetParent(&parent);
    EXPECT_NEAR(child.Position().z, 5.0f, 1e-5f);
    // In parent space, world +Z (5 ahead) after a 90 degree yaw is local -X.
    EXPECT_NEAR(child.LocalPosition().x, -5.0f, 1e-5f);
    // The child is 1 behind the parent along world X, which is the parent's forward axis after the
    // yaw.
    EXPECT_NEAR(child.LocalPosition().z, -1.0f, 1e-5f);
    parent.SetPosition({2, 0, 0});
    // The parent moved from x = 1 to 2, so the child goes from 0 to 1.
    EXPECT_NEAR(child.Position().x, 1.0f, 1e-5f);
    EXPECT_NEAR(child.Forward().z, 1.0f, 1e-5f);  // the world rotation was kept too
    child.SetLocalRotation(IdentityRotation());
    EXPECT_NEAR(child.Forward().x, 1.0f, 1e-5f);  // now it inherits the parent's yaw
}

TEST_F(TransformTest, SiblingIndexMovesAChildWithinItsParentAndClampsToTheEnds) {
    Transform& parent = Create("p").GetTransform();
    for (const char* name : {"A", "B", "C", "D"})
        Create(name, &parent);
    const auto order = [&] {
        std::string names;
        for (int i = 0; i < parent.ChildCount(); ++i)
            names += parent.GetChild(i)->Name();
        return names;
    };
    struct Move {
        const char* child;
        int index;
        const char* expected;
    };
    // Each move starts from the order the last one left. The index counts places after the child
    // is taken out: A to 2 in CABD leaves CBD and gives CBAD. 10 and -3 clamp to the ends.
    const Move moves[] = {{"C", 0, "CABD"}, {"A", 2, "CBAD"}, {"C", 10, "BADC"}, {"D", -3, "DBAC"},
                          {"A", 3, "DBCA"}};
    for (const Move& m : moves) {
        parent.Find(m.child)->SetSiblingIndex(m.index);
        EXPECT_EQ(order(), m.expected) << m.child << " to " << m.index;
    }
}

TEST_F(TransformTest, ParentingCyclesAreRefused) {
    Transform& a = Create("a").GetTransform();
    Transform& b = Create("b", &a).GetTransform();
    // b is already below a, so this would close a loop. SetParent returns false and changes
    // nothing.
    EXPECT_FALSE(a.SetParent(&b));
    EXPECT_FALSE(a.SetParent(&a));
    EXPECT_EQ(a.Parent(), nullptr);
    EXPECT_EQ(b.Parent(), &a);
}

TEST_F(TransformTest, VersionGrowsForDescendantsWhenAParentMoves) {
    Transform& a = Create("a").GetTransform();
    Transform& b = Create("b", &a).GetTransform();
    const auto before = b.Version();
    a.SetLocalPosition({0, 1, 0});
    // b was not touched itself, but its world placement changed with a, and its version has to
    // show that.
    EXPECT_GT(b.Version(), before);
}

}  // namespace
}  // namespace daub::testing
