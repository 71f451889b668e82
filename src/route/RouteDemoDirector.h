#pragma once
// The route demo level's director: it reports each segment of the route from the first tap on, and kills
// the fight's enemies a while after the player has stopped for them (standing in for shots until the
// player can shoot); the level ends with the victory. The tap itself comes from the pointer, as a
// player's would: the demo's driver presses the screen after `_tapDelay`.
#include <string>
#include <vector>

#include "combat/PlayerCombatController.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Types.h"
#include "route/PlayerMovementController.h"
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
    Ref<PlayerMovementController> _movement;
    Ref<PlayerCombatController> _combat;
    float _tapDelay = 0.5f;      // seconds before the driver's first tap
    float _killDelay = 2.0f;     // seconds of standing still before the first enemy dies
    float _killInterval = 0.5f;  // seconds between two deaths

    const std::vector<SegmentReport>& Segments() const { return _segments; }
    bool Won() const { return _won; }

private:
    Routine Killing();
    void CombatStarted();
    void CombatEnded();
    void GameStarted();
    void Victory() { _won = true; }

    std::vector<SegmentReport> _segments;
    Ref<Waypoint> _tracked;
    int _segmentStartFrame = -1;
    bool _fight = false;
    Vector3 _stopPosition{0.0f};
    float _stopFraction = 0.0f;
    bool _won = false;
};

}  // namespace daub
