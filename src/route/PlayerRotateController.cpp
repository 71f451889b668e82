/*
 * Picks one thing for the player to face and turns part of the way toward it. The fight comes
 * first, then the extra option inside its window, then the base option; the first branch whose
 * condition holds decides, even when it finds no target. The forward option reads the direction
 * left by PlayerMovementController::Move, which starts as zero, so Move has to run before it.
 */
#include "route/PlayerRotateController.h"

#include "combat/PlayerCombatController.h"
#include "platform/core/Clock.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"
#include "route/PlayerMovementController.h"
#include "route/Waypoint.h"

namespace daub {

namespace {

// Share of the remaining turn per second. A base rate of 5 with a frame of 0.02 s covers a tenth
// of the angle that is left, so the turn slows as it nears its target.
constexpr float kCombatRate = 10.0f;
constexpr float kExtraRate = 2.0f;
constexpr float kBaseRate = 5.0f;
constexpr float kSamePointSqr = 1e-10f;

}  // namespace

Quaternion PlayerRotateController::GetFinalRotation(const Vector3& lookTarget) const {
    const Vector3 d = lookTarget - GetTransform().Position();
    // A target at the player's own position gives no direction, so the present rotation is
    // returned and the turn has no effect.
    if (Vec3::SqrMagnitude(d) < kSamePointSqr)
        return GetTransform().Rotation();
    return Quat::LookRotation(d, Vector3Consts::Up);
}

void PlayerRotateController::Rotate(const Waypoint& waypoint, float r) {
    Transform& transform = GetTransform();
    const Quaternion current = transform.Rotation();
    // Starts as the present rotation, so a branch without a target, or no matching branch, keeps
    // the player's facing.
    Quaternion rotation = current;
    const float dt = Time::DeltaTime();

    // The remaining fraction falls along the segment, so a start threshold is the larger number. A
    // rotation window with start 0.8 and stop 0.3 is open from 0.8 down to 0.3, both ends
    // included.
    if (_attackController->HaveEnemies() && r < waypoint.StartCombatThreshold()) {
        // The fight's facing runs in real time, unaffected by slow motion.
        if (const Transform* point = waypoint.CombatLookPoint())
            rotation = Quat::Slerp(current, GetFinalRotation(point->Position()),
                                   kCombatRate * Time::UnscaledDeltaTime());
    } else if (r <= waypoint.StartRotationThreshold() && r >= waypoint.StopRotationThreshold() &&
               static_cast<int>(waypoint.AddLookOption()) >= 1) {
        // Inside the window an extra option replaces the base option, even where it cannot turn.
        const Transform* target = nullptr;
        if (waypoint.AddLookOption() == ExtraLookOption::SpecialPoint) {
            target = waypoint.SpecialLookPoint();
        } else if (waypoint.AddLookOption() == ExtraLookOption::NextOfNextPoint) {
            // Looks two waypoints ahead. Near the end of the route either link can be null, and
            // then the target stays null.
            const Waypoint* next = waypoint.NextWaypoint();
            if (const Waypoint* afterNext = next ? next->NextWaypoint() : nullptr)
                target = &afterNext->GetTransform();
        }
        if (target)
            rotation = Quat::Slerp(current, GetFinalRotation(target->Position()), kExtraRate * dt);
    } else if (waypoint.DefaultLookOption() == BaseLookOption::NextPoint) {
        if (const Waypoint* next = waypoint.NextWaypoint())
            rotation = Quat::Slerp(current, GetFinalRotation(next->Position()), kBaseRate * dt);
    } else if (waypoint.DefaultLookOption() == BaseLookOption::Forward) {
        const Quaternion along =
            Quat::LookRotation(_movementController->MovementDirection(), Vector3Consts::Up);
        rotation = Quat::Slerp(current, along, kBaseRate * dt);
    }
    transform.SetRotation(rotation);
}

}  // namespace daub
