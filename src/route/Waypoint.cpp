/*
 * Computes and keeps the path from a waypoint to its next one. The trajectory setting picks the
 * straight, Bezier or jump branch, and each refills the same list of subpoints after it has been
 * emptied. Bezier control objects come from a pool in which the active flag is the record of use:
 * switched on when taken, off when released. Awake computes the path first, then links the next
 * waypoint back and gives the enemies their group list.
 */
#include "route/Waypoint.h"

#include <cstdio>

#include "combat/Target.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/math/Math.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Physics.h"
#include "route/BezierPoint.h"
#include "route/Trajectories.h"

namespace daub {

namespace {

// A squared distance: moves shorter than 0.00001 units count as standing still.
constexpr float kChangedSqr = 1e-10f;

std::string Degrees(float angle) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f°", static_cast<double>(angle));
    return text;
}

}  // namespace

void Waypoint::Awake() {
    CalculateTrajectory();
    // The link holds one waypoint, so where two lead to the same next one, the last to wake is
    // kept.
    if (Waypoint* next = NextWaypoint())
        next->SetPreviousWaypoint(this);
    for (const Ref<Target>& enemy : *_enemies)
        if (enemy)
            enemy->SetGroupList(_enemies.Get());
}

Vector3 Waypoint::Position() const {
    return GetTransform().Position();
}

void Waypoint::CalculateTrajectory() {
    Waypoint* next = NextWaypoint();
    // Returns before the path is cleared, so a waypoint that has lost its next one keeps the path
    // it had.
    if (!next)
        return;
    _pathToNext.clear();
    switch (_trajectory) {
        case TrajectoryType::BezierCurve:
            CalculateBezierPath();
            return;
        case TrajectoryType::JumpCurve:
            CalculateJumpPath();
            return;
        default:
            ClearBezierData();
            _pathToNext.emplace_back(Position());
            _pathToNext.emplace_back(next->Position());
            _jumpVelocity = 0.0f;
            return;
    }
}

// Releases the control objects without destroying them. A pool member without a BezierPoint keeps
// its active state, and while active it is not picked for a polygon.
void Waypoint::ClearBezierData() {
    for (const Ref<GameObject>& member : _bezierPointsPool)
        if (member && member->GetComponent<BezierPoint>())
            member->SetActive(false);
    _bezierPoints.clear();
}

void Waypoint::RebuildBezierPolygon() {
    ClearBezierData();
    _bezierPoints.emplace_back(&GetGameObject());
    const Vector3 a = Position();
    const Vector3 b = NextWaypoint()->Position();
    const int n = _bezierPointsCount;
    for (int k = 1; k <= n; ++k) {
        // Spaces the control points evenly on the straight line: two of them stand at 1/3 and 2/3,
        // so a fresh polygon gives a straight path until they are moved.
        const float t = Mathf::Clamp01(static_cast<float>(k) / static_cast<float>(n + 1));
        // Takes the first member that is switched off. If the pool runs out the polygon stays
        // short, and its size then makes the next calculation rebuild it.
        for (const Ref<GameObject>& member : _bezierPointsPool) {
            if (!member || member->ActiveSelf())
                continue;
            member->SetActive(true);
            member->GetTransform().SetPosition(a + (b - a) * t);
            _bezierPoints.emplace_back(member);
            break;
        }
    }
    _bezierPoints.emplace_back(&NextWaypoint()->GetGameObject());
}

void Waypoint::CalculateBezierPath() {
    // A polygon of the expected size, four for two control points, is kept along with any edited
    // positions. Changing the count discards those edits and starts again from the straight line.
    if (static_cast<int>(_bezierPoints.size()) != _bezierPointsCount + 2)
        RebuildBezierPolygon();
    std::vector<Vector3> polygon;
    polygon.reserve(_bezierPoints.size());
    for (const Ref<GameObject>& point : _bezierPoints)
        if (point)
            polygon.push_back(point->GetTransform().Position());
    // Only a polygon whose every object is gone is empty; the path then holds the next waypoint alone.
    const int segments = polygon.empty() ? 0 : _bezierSegmentsCount;
    // The parameter stops short of 1: 30 segments sample 0 to 29/30, and the next waypoint's exact
    // position closes the path as sample 31.
    for (int k = 0; k < segments; ++k)
        _pathToNext.emplace_back(
            EvaluateBezier(polygon, static_cast<float>(k) / static_cast<float>(segments)));
    _pathToNext.emplace_back(NextWaypoint()->Position());
}

void Waypoint::CalculateJumpPath() {
    ClearBezierData();
    const Waypoint& next = *NextWaypoint();
    const JumpPath jump = ComputeJumpPath(Position(), next.Position(), GetTransform().Forward(), _jumpAngle,
                                          _trajectoryTimeStep, Physics::Gravity());
    // The angle in use replaces the requested one, so a later calculation starts from it: a
    // request of 0 on a 20 degree rise is stored as 25.
    _jumpAngle = jump.angle;
    _jumpVelocity = jump.velocity;
    for (const Vector3& sample : jump.samples)
        _pathToNext.emplace_back(sample);

    const std::string prefix = "Вейпоинт \"" + Name() + "\": у прыжка к вейпоинту \"" + next.Name() + "\" ";
    // The path is already stored here; the cases only log which fallback shaped it.
    switch (jump.fallback) {
        case JumpFallback::None:
            break;
        case JumpFallback::SamePoint:
            Log::Warning(
                prefix +
                "нет конечной скорости запуска: вейпоинты стоят в одной точке. Путь сведён к двум точкам.");
            break;
        case JumpFallback::RaisedAngle:
            Log::Warning(prefix + "нет конечной скорости запуска под углом " + Degrees(jump.clampedAngle) +
                         ". Угол поднят до " + Degrees(jump.angle) + ".");
            break;
        case JumpFallback::Straight:
            Log::Warning(prefix + "нет конечной скорости запуска. Путь заменён прямым отрезком.");
            break;
    }
}

void Waypoint::LaunchConfetti() {
    for (const Ref<ParticleSystem>& emitter : _confetti) {
        if (!emitter)
            continue;
        GameObject& object = emitter->GetGameObject();
        if (!object.ActiveSelf())
            object.SetActive(true);
        emitter->Play();
    }
}

// Asking uses up the change: a second call without a move returns false. The stored position is
// left alone on false, so slow drift adds up until it passes the threshold.
bool Waypoint::PositionWasChanged() {
    const Vector3 position = Position();
    if (Vec3::SqrMagnitude(position - _previousPosition) < kChangedSqr)
        return false;
    _previousPosition = position;
    return true;
}

bool Waypoint::NextPositionWasChanged() {
    Waypoint* next = NextWaypoint();
    if (!next)
        return false;
    const Vector3 position = next->Position();
    if (Vec3::SqrMagnitude(position - _previousNextPosition) < kChangedSqr)
        return false;
    _previousNextPosition = position;
    return true;
}

// Both ends are excluded, so a range of zero matches nothing, not even equal values.
bool Waypoint::EquateWithRange(float comparedValue, float rangeValue, float range) {
    return rangeValue - range < comparedValue && comparedValue < rangeValue + range;
}

}  // namespace daub
