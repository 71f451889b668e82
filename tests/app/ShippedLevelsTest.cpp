// The ten shipped levels as the game loads them: each plays with exactly its weapon, dresses the weapon
// button for its number, ends its route at the finish with confetti on the last stretch, and the fights
// grow from one enemy to five.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/daub/GameContent.h"
#include "combat/Weapon.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Objects.h"
#include "platform/io/Paths.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/ui/Text.h"
#include "route/Waypoint.h"
#include "route/WaypointsHandler.h"
#include "ui/SwapWeaponButton.h"

namespace daub::app {
namespace {

// One row of the level table: the weapon type that must be present and what its button must show.
struct Expected {
    int level;
    const std::type_info& weapon;  // NOLINT: a table of references
    const char* lock;              // the weapon button's lock text, or null when it is unlocked
};

// Loads the levels one after another in a single engine, as a long play session would, and checks
// weapon, button and route in each. Fight sizes are gathered across all levels and judged after
// the loop.
TEST(ShippedLevelsTest, EachLevelPlaysItsWeaponDressesItsButtonAndEndsWithConfetti) {
    Paths::SetContentRoot({});
    // Created before the engine, so that errors logged while content loads are caught too and
    // reach the check on the last line.
    LogCapture log;
    Engine engine;
    GameContent content;
    std::vector<std::string> errors;
    ASSERT_TRUE(LoadGameContent(engine, content, errors)) << ::testing::PrintToString(errors);
    // The manager scene takes index 0, which is why a level's number can serve directly as its
    // build index below.
    ASSERT_EQ(content.scenes.size(), 11u) << "the manager scene and ten levels";
    engine.Scenes().SetBuildList(content.scenes);

    const Expected table[] = {{1, typeid(Shotgun), "Lv. 4"},   {2, typeid(Shotgun), "Lv. 4"},
                              {3, typeid(Shotgun), "Lv. 4"},   {4, typeid(Bubblegun), "Lv. 6"},
                              {5, typeid(Bubblegun), "Lv. 6"}, {6, typeid(Pistols), nullptr},
                              {7, typeid(Pistols), nullptr},   {8, typeid(Shotgun), nullptr},
                              {9, typeid(Bubblegun), nullptr}, {10, typeid(Pistols), nullptr}};
    // Starting values outside any expected fight size, so the first fight replaces both.
    std::size_t smallest = 99, largest = 0;
    for (const Expected& e : table) {
        SCOPED_TRACE("level " + std::to_string(e.level));
        ASSERT_TRUE(engine.Scenes().LoadNow(e.level));
        engine.RunFrames(1, 1.0f / 60.0f);  // the dressing runs when the level starts

        const std::vector<Weapon*> weapons = FindObjectsOfType<Weapon>();
        ASSERT_EQ(weapons.size(), 1u);
        const Weapon& active = *weapons[0];
        // typeid on a reference to a polymorphic object gives its real class, so a Shotgun held as
        // a Weapon still compares equal to typeid(Shotgun).
        EXPECT_EQ(typeid(active), e.weapon);

        const auto* button = FindObjectOfType<SwapWeaponButton>();
        ASSERT_NE(button, nullptr);
        const Text& lock = *button->_lockText;
        // A null text in the table means unlocked: the label must then be inactive, and its
        // wording is not looked at.
        EXPECT_EQ(lock.GetGameObject().ActiveSelf(), e.lock != nullptr);
        if (e.lock) {
            EXPECT_EQ(lock.GetText(), e.lock);
        }

        const auto* runner = FindObjectOfType<WaypointsHandler>();
        ASSERT_NE(runner, nullptr);
        std::vector<const Waypoint*> route;
        // The cap of 100 keeps a route that loops back on itself from hanging the test. Such a
        // route stops with a next waypoint still set, and the check for the route's end reports
        // it.
        for (const Waypoint* w = runner->_startWaypoint.Get(); w && route.size() < 100; w = w->NextWaypoint())
            route.push_back(w);
        ASSERT_GE(route.size(), 3u);
        ASSERT_EQ(route.back()->NextWaypoint(), nullptr) << "the route ends";
        // The waypoint before the last one. The size check above keeps this index in range.
        const Waypoint& lastStretch = *route[route.size() - 2];
        EXPECT_TRUE(lastStretch.Enemies() == nullptr || lastStretch.Enemies()->empty())
            << "confetti fires after the last fight";
        // Exactly two effects, both present and still inactive: one already active at load would
        // go off long before the finish.
        ASSERT_EQ(lastStretch.Confetti().size(), 2u);
        for (const auto& confetti : lastStretch.Confetti()) {
            ASSERT_TRUE(confetti);
            EXPECT_FALSE(confetti->GetGameObject().ActiveSelf()) << "waits for the finish";
        }
        int fights = 0;
        for (const Waypoint* w : route) {
            // Waypoints without enemies are only passed through. Counting them would pull
            // `smallest` down to 0.
            if (!w->Enemies() || w->Enemies()->empty())
                continue;
            ++fights;
            smallest = std::min(smallest, w->Enemies()->size());
            largest = std::max(largest, w->Enemies()->size());
        }
        EXPECT_GE(fights, 3);
    }
    // Over all ten levels together, the smallest fight has one enemy and the largest five.
    EXPECT_EQ(smallest, 1u);
    EXPECT_EQ(largest, 5u);
    // Unloaded before the log is read, so that errors raised while scenes are torn down count as
    // well.
    engine.Scenes().UnloadAll();
    EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{});
}

}  // namespace
}  // namespace daub::app
