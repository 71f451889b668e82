/*
 * Watches the runner from outside: each late update compares its current waypoint with the last
 * one tracked, and a difference closes a segment report. Between those comparisons the event
 * handlers only leave marks, such as the start frame, the fight flag and the stop position, which
 * the report then gathers. Start subscribes five handlers and OnDestroy removes the same five, so
 * a new one needs a line in both.
 */
#include "route/RouteDemoDirector.h"

#include <algorithm>

#include "combat/Target.h"
#include "game_flow/EventsManager.h"
#include "platform/core/Clock.h"
#include "platform/scene/ComponentRegistry.h"
#include "route/Waypoint.h"

namespace daub {

namespace {

int Frame() {
    return static_cast<int>(Time::FrameCount());
}

}  // namespace

void RouteDemoDirector::Start() {
    EventsManager::Instance()->OnStartGame.Subscribe(this, &RouteDemoDirector::GameStarted);
    EventsManager::Instance()->OnVictory.Subscribe(this, &RouteDemoDirector::Victory);
    EventsManager::Instance()->OnDefeat.Subscribe(this, &RouteDemoDirector::Defeat);
    _combat->OnCombatStart.Subscribe(this, &RouteDemoDirector::CombatStarted);
    _combat->OnCombatEnd.Subscribe(this, &RouteDemoDirector::CombatEnded);
    // A route that loops back on itself names each waypoint's enemies once.
    std::vector<const Waypoint*> seen;
    for (const Waypoint* w = _runner->_startWaypoint.Get();
         w && std::find(seen.begin(), seen.end(), w) == seen.end(); w = w->NextWaypoint()) {
        seen.push_back(w);
        // Waypoints are told apart here but enemies are not: one named by two waypoints is in the
        // list twice and counts twice.
        _enemies.insert(_enemies.end(), w->Enemies()->begin(), w->Enemies()->end());
    }
}

void RouteDemoDirector::OnDestroy() {
    if (auto* hub = EventsManager::Instance()) {
        hub->OnStartGame.Unsubscribe(this, &RouteDemoDirector::GameStarted);
        hub->OnVictory.Unsubscribe(this, &RouteDemoDirector::Victory);
        hub->OnDefeat.Unsubscribe(this, &RouteDemoDirector::Defeat);
    }
    if (_combat) {
        _combat->OnCombatStart.Unsubscribe(this, &RouteDemoDirector::CombatStarted);
        _combat->OnCombatEnd.Unsubscribe(this, &RouteDemoDirector::CombatEnded);
    }
}

int RouteDemoDirector::EnemiesAlive() const {
    return static_cast<int>(std::count_if(_enemies.begin(), _enemies.end(), [](const Ref<Target>& enemy) {
        // An empty reference counts as dead: of five entries with one empty and two dead, two are
        // alive.
        return enemy && !enemy->IsDead();
    }));
}

void RouteDemoDirector::GameStarted() {
    _segmentStartFrame = Frame();
}

void RouteDemoDirector::CombatEnded() {
    _stopPosition = _runner->GetTransform().Position();
    _stopFraction = _runner->RemainingFraction();
}

void RouteDemoDirector::LateUpdate() {
    Waypoint* current = _runner->CurrentWaypoint();
    if (current == _tracked.Get())
        return;
    // The step from no waypoint to the first one only sets _tracked, and until the game starts the
    // frame is still -1, so neither files a report.
    if (_tracked && _segmentStartFrame >= 0) {
        SegmentReport report;
        report.from = _tracked->Name();
        report.to = current ? current->Name() : "";
        report.samples = static_cast<int>(_tracked->PathToNext().size());
        report.frames = Frame() - _segmentStartFrame;
        report.seconds = static_cast<float>(report.frames) * Time::DeltaTime();
        report.fight = _fight;
        // Both stop values stay as the last ended fight left them; only the fight flag is cleared
        // below.
        report.stopPosition = _stopPosition;
        report.stopFraction = _stopFraction;
        _segments.push_back(report);
        _segmentStartFrame = Frame();
        _fight = false;
    }
    _tracked = current;
}

void RouteDemoDirector::Register(ComponentRegistry& registry) {
    registry.Add<RouteDemoDirector>("RouteDemoDirector")
        .Field("_runner", &RouteDemoDirector::_runner)
        .Field("_combat", &RouteDemoDirector::_combat);
}

}  // namespace daub
