/*
 * Follows game events from a tap or a direct call on the hub to its listeners. Each Listener
 * subscribes in Start and unsubscribes in OnDestroy, and its handlers write to a journal shared
 * through the fixture, so one list shows both who heard an event and in what order. Tests
 * therefore run a frame after creating listeners, before anything is raised, and the hub has to
 * exist by then, since Start uses the instance unchecked.
 */
#include <gtest/gtest.h>

#include "game_flow/EventsManager.h"
#include "game_flow/TapHandler.h"
#include "testing/EngineTest.h"

namespace daub::testing {
namespace {

class Listener : public Behaviour {
public:
    Journal* journal = nullptr;
    void Start() override {
        auto* hub = EventsManager::Instance();
        hub->OnStartMoving.Subscribe(this, &Listener::Moving);
        hub->OnStartGame.Subscribe(this, &Listener::Game);
    }
    // The hub may already be gone when a listener is destroyed, so the instance is checked here.
    void OnDestroy() override {
        if (auto* hub = EventsManager::Instance()) {
            hub->OnStartMoving.Unsubscribe(this, &Listener::Moving);
            hub->OnStartGame.Unsubscribe(this, &Listener::Game);
        }
    }
    void Moving() { journal->Add(Name() + ".moving"); }
    void Game() { journal->Add(Name() + ".game"); }
};

class EventsManagerTest : public EngineTest {
protected:
    Listener& AddListener(const std::string& name) {
        auto& l = Create(name).AddComponent<Listener>();
        // Must be set before an event arrives, because the handlers use the pointer unchecked.
        l.journal = &journal;
        return l;
    }
    Journal journal;
};

TEST_F(EventsManagerTest, FirstTapRaisesStartMovingThenStartGameAndLaterTapsNothing) {
    Create("hub").AddComponent<EventsManager>();
    auto& tap = Create("tap").AddComponent<TapHandler>();
    AddListener("a");
    AddListener("b");
    Step();
    tap.OnPointerDown({});
    // Both listeners hear the first event before either hears the second.
    EXPECT_EQ(journal.Entries(), (std::vector<std::string>{"a.moving", "b.moving", "a.game", "b.game"}));
    EXPECT_TRUE(tap.GameStarted());
    tap.OnPointerDown({});
    EXPECT_EQ(journal.Entries().size(), 4u);
}

TEST_F(EventsManagerTest, DestroyedListenerHearsNothingMore) {
    auto& hub = Create("hub").AddComponent<EventsManager>();
    AddListener("a");
    auto& b = AddListener("b");
    Step();
    // The step after Destroy lets OnDestroy run and drop the subscription, which leaves one
    // subscriber.
    Destroy(b.GetGameObject());
    Step();
    hub.StartMoving();
    EXPECT_EQ(journal.Entries(), (std::vector<std::string>{"a.moving"}));
    EXPECT_EQ(hub.OnStartMoving.SubscriberCount(), 1u);
}

TEST_F(EventsManagerTest, RaisingWithoutListenersDoesNothingAndEmptySlotsSupplyNothing) {
    auto& hub = Create("hub").AddComponent<EventsManager>();
    hub.StartGame();
    hub.EnableDefeat();
    hub.EnableVictory();
    hub.EnemyDeathAction();
    hub.HostageDeathAction();
    // These two events return a value, and with nobody to supply one the result is null.
    EXPECT_EQ(hub.CallLimbBlowEffect(), nullptr);
    EXPECT_EQ(hub.CallBodyBlowEffect(), nullptr);
}

TEST_F(EventsManagerTest, TheHubCreatedLastIsTheInstanceAndGetsTheSubscriptions) {
    engine.Scenes().SetBuildList({{"level", [](Scene& scene, std::string&) {
                                       scene.CreateGameObject("hub1").AddComponent<EventsManager>();
                                       scene.CreateGameObject("hub2").AddComponent<EventsManager>();
                                       // By the time this object's Start looks up the instance
                                       // both hubs exist, and the later one holds it.
                                       scene.CreateGameObject("listener").AddComponent<Listener>();
                                       return true;
                                   }}});
    ASSERT_TRUE(engine.Scenes().LoadNow(0));
    Named("listener")->GetComponent<Listener>()->journal = &journal;
    Step();
    auto* first = Named("hub1")->GetComponent<EventsManager>();
    auto* second = Named("hub2")->GetComponent<EventsManager>();
    EXPECT_EQ(EventsManager::Instance(), second);
    EXPECT_EQ(first->OnStartMoving.SubscriberCount(), 0u);
    EXPECT_EQ(second->OnStartMoving.SubscriberCount(), 1u);
}

TEST_F(EventsManagerTest, TapWithoutAHubIsReportedAndDoesNotCountAsStarted) {
    auto& tap = Create("tap").AddComponent<TapHandler>();
    tap.OnPointerDown({});
    EXPECT_FALSE(tap.GameStarted());
    EXPECT_EQ(log.Count(LogLevel::Error, "EventsManager"), 1);
}

}  // namespace
}  // namespace daub::testing
