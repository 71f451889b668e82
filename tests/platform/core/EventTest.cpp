/*
 * Checks the order, removal and lifetime rules of events, and of the supplier slot that returns a
 * value. Callbacks write to a journal or a counter, so each test compares what was called, and in
 * what order, after one or more raises. A subscription is removed either by its object and method
 * or by the id that subscribing returned.
 */
#include <gtest/gtest.h>

#include "platform/core/Event.h"
#include "testing/EngineTest.h"

namespace daub::testing {
namespace {

// Two methods of one signature on two objects let a test tell a match on both object and method
// from a match on just one of them.
struct Listener {
    Journal* journal;
    std::string name;
    void First() { journal->Add(name + ".first"); }
    void Second() { journal->Add(name + ".second"); }
    void WithValue(int v) { journal->Add(name + "=" + std::to_string(v)); }
};

TEST(EventTest, RaisesInSubscriptionOrderAndUnsubscribesExactlyTheCallback) {
    Journal journal;
    Listener a{&journal, "a"}, b{&journal, "b"};
    Event<> event;
    event.Raise();  // nobody listening: nothing happens
    event.Subscribe(&a, &Listener::First);
    event.Subscribe(&b, &Listener::First);
    event.Subscribe(&a, &Listener::Second);
    event.Raise();
    EXPECT_EQ(journal.Entries(), (std::vector<std::string>{"a.first", "b.first", "a.second"}));

    journal.Clear();
    event.Unsubscribe(&a, &Listener::First);   // not a.second, not b.first
    event.Unsubscribe(&b, &Listener::Second);  // never subscribed: no change
    event.Raise();
    EXPECT_EQ(journal.Entries(), (std::vector<std::string>{"b.first", "a.second"}));
}

TEST(EventTest, ArgumentsReachEveryCallbackAndFreeCallbacksGoById) {
    Journal journal;
    Listener a{&journal, "a"};
    Event<int> event;
    event.Subscribe(&a, &Listener::WithValue);
    // A lambda has no object and method to be found by, so the returned id is the handle for
    // removing it.
    auto id = event.Subscribe([&](int v) { journal.Add("free=" + std::to_string(v)); });
    event.Raise(7);
    event.Unsubscribe(id);
    event.Raise(8);
    EXPECT_EQ(journal.Entries(), (std::vector<std::string>{"a=7", "free=7", "a=8"}));
}

TEST(EventTest, ChangesDuringARaiseTakeEffectFromTheNextRaise) {
    Journal journal;
    Event<> event;
    // Declared outside the callback, which fills it in during the raise so that the test can
    // unsubscribe afterwards.
    Event<>::Id late = 0;
    // The list grows while it is being walked. The new callback must wait, so the journal holds
    // "first" alone after this raise.
    event.Subscribe([&] {
        journal.Add("first");
        late = event.Subscribe([&] { journal.Add("late"); });
    });
    event.Raise();
    EXPECT_EQ(journal.Entries(), (std::vector<std::string>{"first"}));
    event.Unsubscribe(late);
}

// Counts through a pointer to the test's own variable, because the component is gone by the time
// the count is read.
class Counted : public Behaviour {
public:
    int* calls = nullptr;
    void Hit() { ++*calls; }
};

TEST(EventTest, DestroyedSubscriberIsNotCalled) {
    Engine engine;
    Event<> event;
    int calls = 0;
    auto& c = CreateGameObject("c").AddComponent<Counted>();
    c.calls = &calls;
    event.Subscribe(&c, &Counted::Hit);
    event.Raise();
    // Destroy is followed by a frame so that the removal is carried out before the second raise.
    // Nobody unsubscribes: the event itself has to notice that the subscriber is gone, which keeps
    // the count at 1.
    Destroy(c.GetGameObject());
    engine.Step(0.02f);
    event.Raise();
    EXPECT_EQ(calls, 1);
}

TEST(EventTest, CopiedEventHasNoSubscribers) {
    Journal journal;
    Listener a{&journal, "a"};
    Event<> event;
    event.Subscribe(&a, &Listener::First);
    // Subscribers registered with the original alone, so a copy that kept them would call them for
    // raises they never asked for.
    Event<> copy = event;
    copy.Raise();
    EXPECT_TRUE(journal.Entries().empty());
}

struct Maker {
    int value;
    int Make() { return value; }
};

TEST(SupplierTest, ReturnsTheLastSuppliersResultOrEmpty) {
    Supplier<int> slot;
    // With no supplier the result is the empty value of the type, 0 for int.
    EXPECT_EQ(slot.Call(), 0);
    Maker one{1}, two{2};
    slot.Subscribe(&one, &Maker::Make);
    slot.Subscribe(&two, &Maker::Make);
    EXPECT_EQ(slot.Call(), 2);
    // The earlier supplier was kept behind the later one, so removing the later brings back its
    // result, 1.
    slot.Unsubscribe(&two, &Maker::Make);
    EXPECT_EQ(slot.Call(), 1);
}

}  // namespace
}  // namespace daub::testing
