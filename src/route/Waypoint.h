#pragma once
// Waypoint: one point of a level's route. At creation it samples its path to the next waypoint
// (straight, Bezier or jump) into PathToNext, links the next waypoint back to itself and makes its
// enemy list the group list of every enemy in it. Nothing recomputes the path during play.
#include <string>
#include <vector>

#include "combat/Target.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/particles/ParticleSystem.h"
#include "route/RouteTypes.h"

namespace daub {

class ComponentRegistry;

class Waypoint : public Behaviour {
public:
    static void Register(ComponentRegistry& registry);

    void Awake() override;

    void CalculateTrajectory();
    // Fires the confetti emitters, switching on those whose object is off.
    void LaunchConfetti();

    // Change queries for editing aids; not used during play.
    bool PositionWasChanged();
    bool NextPositionWasChanged();
    static bool EquateWithRange(float comparedValue, float rangeValue, float range);
    void SetPreviousWaypoint(Waypoint* waypoint) { _previousWaypoint = waypoint; }

    Vector3 Position() const;
    Waypoint* NextWaypoint() const { return _nextWaypoint.Get(); }
    Waypoint* PreviousWaypoint() const { return _previousWaypoint.Get(); }
    const std::vector<Subpoint>& PathToNext() const { return _pathToNext; }
    // The group list itself.
    const TargetGroup& Enemies() const { return _enemies.Get(); }
    const std::vector<Ref<ParticleSystem>>& Confetti() const { return _confetti; }
    float StartRotationThreshold() const { return _startRotationThreshold; }
    float StopRotationThreshold() const { return _stopRotationThreshold; }
    float StartCombatThreshold() const { return _startCombatThreshold; }
    float StopMovementThreshold() const { return _stopMovementThreshold; }
    float JumpVelocity() const { return _jumpVelocity; }
    float TrajectoryTimeStep() const { return _trajectoryTimeStep; }
    TrajectoryType Trajectory() const { return _trajectory; }
    BaseLookOption DefaultLookOption() const { return _baseLookOption; }
    ExtraLookOption AddLookOption() const { return _extraLookOption; }
    Transform* SpecialLookPoint() const { return _specialLookPoint.Get(); }
    Transform* CombatLookPoint() const { return _combatLookPoint.Get(); }

    Ref<Waypoint> _nextWaypoint;
    TrajectoryType _trajectory = TrajectoryType::Direct;
    int _bezierPointsCount = 2;     // 1 to 5
    int _bezierSegmentsCount = 30;  // curve samples before the next waypoint's position
    float _jumpAngle = 0.0f;        // degrees; holds the clamped angle once the path is computed
    float _trajectoryTimeStep = 0.1f;
    BaseLookOption _baseLookOption = BaseLookOption::Forward;
    ExtraLookOption _extraLookOption = ExtraLookOption::None;
    Ref<Transform> _specialLookPoint;
    Ref<Transform> _combatLookPoint;
    // Remaining fractions of the path: 1 here, 0 at the next waypoint.
    float _startRotationThreshold = 0.5f;
    float _stopRotationThreshold = 0.0f;
    float _startCombatThreshold = 0.5f;
    float _stopMovementThreshold = 0.3f;
    EditorGroupField _enemies;
    std::vector<Ref<ParticleSystem>> _confetti;
    std::vector<Ref<GameObject>> _bezierPointsPool;
    // This waypoint, the control points, the next waypoint; the scene keeps the edited polygon.
    std::vector<Ref<GameObject>> _bezierPoints;

private:
    void ClearBezierData();
    void RebuildBezierPolygon();
    void CalculateBezierPath();
    void CalculateJumpPath();

    std::vector<Subpoint> _pathToNext;
    float _jumpVelocity = 0.0f;
    Ref<Waypoint> _previousWaypoint;
    Vector3 _previousPosition{0.0f};
    Vector3 _previousNextPosition{0.0f};
};

}  // namespace daub
