#pragma once
// The route demo level's director: it reports each segment of the route from the first tap on and how the
// level ended. It plays no part in the level: the tap and the shots come from the pointer, as a player's
// would (the demo's driver hands the pointer to the bot), and the fight's enemies die of their wounds.
#include <string>
#include <vector>

#include "combat/PlayerCombatController.h"
#include "combat/TargetGroup.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Types.h"
#include "route/WaypointsHandler.h"

namespace daub {

class ComponentRegistry;

struct SegmentReport {
    std::string from, to;
    int samples = 0;
    int frames = 0;
    float seconds = 0.0f;
    bool fight = false;
    Vector3 stopPosition{0.0f};  // where the player stood when the fight ended
    float stopFraction = 0.0f;   // the remaining fraction there
    friend bool operator==(const SegmentReport&, const SegmentReport&) = default;
};

class RouteDemoDirector : public Behaviour {
public:
    static void Register(ComponentRegistry& registry);

    void Start() override;
    void OnDestroy() override;
    void LateUpdate() override;

    Ref<WaypointsHandler> _runner;
    Ref<PlayerCombatController> _combat;

    const std::vector<SegmentReport>& Segments() const { return _segments; }
    bool Won() const { return _won; }
    bool Lost() const { return _lost; }
    // The enemies the route's waypoints named when the level started, and how many of them still live.
    int Enemies() const { return static_cast<int>(_enemies.size()); }
    int EnemiesAlive() const;

private:
    void CombatEnded();
    void CombatStarted() { _fight = true; }
    void GameStarted();
    void Victory() { _won = true; }
    void Defeat() { _lost = true; }

    std::vector<SegmentReport> _segments;
    // Kept apart from the groups, which a death leaves.
    TargetList _enemies;
    Ref<Waypoint> _tracked;
    int _segmentStartFrame = -1;
    bool _fight = false;
    Vector3 _stopPosition{0.0f};
    float _stopFraction = 0.0f;
    bool _won = false;
    bool _lost = false;
};

}  // namespace daub
