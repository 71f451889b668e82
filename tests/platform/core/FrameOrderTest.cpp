// The frame runs its hooks in the order the slot table lists them, each phase at its place in the
// lifecycle of a frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Recorder.h"
#include "platform/core/FrameOrder.h"

namespace daub::testing {
namespace {

class FrameOrderTest : public EngineTest {
protected:
    void TearDown() override {
        for (Engine::HookId id : hooks)
            engine.RemoveHook(id);
        EngineTest::TearDown();
    }
    std::vector<Engine::HookId> hooks;
    Journal journal;
};

// The lifecycle call a phase's hooks follow within one frame with one fixed step.
const char* CallBefore(EnginePhase phase) {
    switch (phase) {
        case EnginePhase::FixedStep:
            return "Object.FixedUpdate";
        case EnginePhase::AfterUpdate:
            return "Object.Update";
        case EnginePhase::LateFrame:
            return "Object.LateUpdate";
        default:
            return nullptr;
    }
}

TEST_F(FrameOrderTest, HooksAddedThroughTheSlotsRunInTheTablesOrder) {
    Create("Object").AddComponent<Recorder>(&journal);
    Step();  // Awake, Start and the first frame's calls are not what is measured
    // Added last slot first, so that the order of adding cannot pass for the table's.
    for (auto it = frame::kFrameTable.rbegin(); it != frame::kFrameTable.rend(); ++it)
        hooks.push_back(
            AddHook(engine, it->slot, [this, name = std::string(it->name)] { journal.Add(name); }));
    journal.Clear();
    Step();  // one frame of exactly one fixed step

    std::vector<std::string> expected;
    bool first = true;
    EnginePhase phase{};
    for (const frame::NamedSlot& entry : frame::kFrameTable) {
        if (first || entry.slot.phase != phase) {
            // The table runs phase by phase, never back to an earlier one.
            ASSERT_TRUE(first || entry.slot.phase > phase) << entry.name << " is listed after a later phase";
            phase = entry.slot.phase;
            if (const char* call = CallBefore(phase))
                expected.emplace_back(call);
            first = false;
        }
        expected.emplace_back(entry.name);
    }
    EXPECT_EQ(journal.Entries(), expected);
}

TEST_F(FrameOrderTest, HooksOfOneSlotRunInTheOrderTheyWereAdded) {
    for (const char* name : {"first", "second", "third"})
        hooks.push_back(AddHook(engine, frame::kAfterAnimation, [this, name] { journal.Add(name); }));
    hooks.push_back(AddHook(engine, frame::kAnimation, [this] { journal.Add("animation"); }));
    Step();
    EXPECT_EQ(journal.Entries(), (std::vector<std::string>{"animation", "first", "second", "third"}));
}

}  // namespace
}  // namespace daub::testing
