/*
 * Checks the order in which the engine runs its hooks: by phase, then by order number, then by
 * when they were added. Each hook appends its name to one vector, so after a single Step that
 * vector is the run order.
 */
#include <gtest/gtest.h>

#include "testing/EngineTest.h"

namespace daub::testing {
namespace {

class HookOrderTest : public EngineTest {
protected:
    std::vector<std::string> ran;
    Engine::HookId Add(EnginePhase phase, int order, std::string name) {
        return engine.AddHook({phase, order}, [this, name] { ran.push_back(name); });
    }
};

TEST_F(HookOrderTest, HooksRunByPhaseThenOrderAndEqualOrdersInTheOrderAdded) {
    // Added first yet expected last: the phase outranks the number, so 5 in LateFrame runs after 7
    // in BeginFrame.
    Add(EnginePhase::LateFrame, 5, "late5");
    Add(EnginePhase::BeginFrame, 7, "begin7.first");
    Add(EnginePhase::BeginFrame, -2, "begin-2");
    Add(EnginePhase::BeginFrame, 7, "begin7.second");
    Add(EnginePhase::AfterUpdate, 0, "after0");
    Add(EnginePhase::BeginFrame, 7, "begin7.third");
    Step();
    EXPECT_EQ(ran, (std::vector<std::string>{"begin-2", "begin7.first", "begin7.second", "begin7.third",
                                             "after0", "late5"}));
}

TEST_F(HookOrderTest, ARemovedHookStopsAndTheOthersKeepTheirPlaces) {
    Add(EnginePhase::EndOfFrame, 1, "a");
    // Sits between two hooks of equal order, so its removal would show any reshuffling of a and c.
    const Engine::HookId b = Add(EnginePhase::EndOfFrame, 1, "b");
    Add(EnginePhase::EndOfFrame, 1, "c");
    engine.RemoveHook(b);
    Step();
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "c"}));
}

}  // namespace
}  // namespace daub::testing
