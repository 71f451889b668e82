#include "route/RouteDemoDirector.h"

#include "combat/Enemy.h"
#include "game_flow/EventsManager.h"
#include "platform/core/Clock.h"
#include "platform/scene/ComponentRegistry.h"
#include "route/Waypoint.h"

namespace daub {

namespace {

// The player counts as standing once slower than this (braking only approaches standstill).
constexpr float kStandingSpeed = 0.01f;

int Frame() {
    return static_cast<int>(Time::FrameCount());
}

}  // namespace

void RouteDemoDirector::Start() {
    EventsManager::Instance()->OnStartGame.Subscribe(this, &RouteDemoDirector::GameStarted);
    EventsManager::Instance()->OnVictory.Subscribe(this, &RouteDemoDirector::Victory);
    _combat->OnCombatStart.Subscribe(this, &RouteDemoDirector::CombatStarted);
    _combat->OnCombatEnd.Subscribe(this, &RouteDemoDirector::CombatEnded);
}

void RouteDemoDirector::OnDestroy() {
    if (auto* hub = EventsManager::Instance()) {
        hub->OnStartGame.Unsubscribe(this, &RouteDemoDirector::GameStarted);
        hub->OnVictory.Unsubscribe(this, &RouteDemoDirector::Victory);
    }
    if (_combat) {
        _combat->OnCombatStart.Unsubscribe(this, &RouteDemoDirector::CombatStarted);
        _combat->OnCombatEnd.Unsubscribe(this, &RouteDemoDirector::CombatEnded);
    }
}

void RouteDemoDirector::GameStarted() {
    _segmentStartFrame = Frame();
}

void RouteDemoDirector::CombatStarted() {
    _fight = true;
    StartRoutine(Killing());
}

void RouteDemoDirector::CombatEnded() {
    _stopPosition = _runner->GetTransform().Position();
    _stopFraction = _runner->RemainingFraction();
}

Routine RouteDemoDirector::Killing() {
    while (_movement->CurrentSpeed() > kStandingSpeed)
        co_await NextFrame{};
    co_await Seconds{_killDelay};
    // As body parts kill them: each death takes the enemy out of the group.
    while (!_combat->GetTargets<Enemy>().empty()) {
        _combat->GetTargets<Enemy>().front()->Die();
        co_await Seconds{_killInterval};
    }
}

void RouteDemoDirector::LateUpdate() {
    Waypoint* current = _runner->CurrentWaypoint();
    if (current == _tracked.Get())
        return;
    if (_tracked && _segmentStartFrame >= 0) {
        SegmentReport report;
        report.from = _tracked->Name();
        report.to = current ? current->Name() : "";
        report.samples = static_cast<int>(_tracked->PathToNext().size());
        report.frames = Frame() - _segmentStartFrame;
        report.seconds = static_cast<float>(report.frames) * Time::DeltaTime();
        report.fight = _fight;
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
        .Field("_movement", &RouteDemoDirector::_movement)
        .Field("_combat", &RouteDemoDirector::_combat)
        .Field("_tapDelay", &RouteDemoDirector::_tapDelay, FieldRange::AtLeast(0))
        .Field("_killDelay", &RouteDemoDirector::_killDelay, FieldRange::AtLeast(0))
        .Field("_killInterval", &RouteDemoDirector::_killInterval, FieldRange::AtLeast(0));
}

}  // namespace daub
