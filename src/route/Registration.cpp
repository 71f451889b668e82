/*
 * Describes the route's enums and components to the registry, so that content can name them and
 * set their fields. RegisterRouteComponents is the entry point: it adds the enums, then calls the
 * Register functions of the classes, several of which are defined below it. The ranges given with
 * the fields bound the numbers that the movement and rotation code later divides by or compares.
 */
#include "route/Registration.h"

#include "combat/MoveAndAnimSpeedRatio.h"
#include "combat/PlayerCombatController.h"
#include "combat/Registration.h"
#include "platform/animation/Animator.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "route/BezierPoint.h"
#include "route/PlayerMovementController.h"
#include "route/PlayerRotateController.h"
#include "route/RouteDemoDirector.h"
#include "route/RouteTrail.h"
#include "route/Waypoint.h"
#include "route/WaypointsHandler.h"

namespace daub {

// Kept apart from the classes' own files so that code which never loads content links without the registry.
void RegisterRouteComponents(ComponentRegistry& registry) {
    // The quoted names are the spelling used in content, apart from the C++ names. A new enum
    // value needs an entry here before content can use it.
    registry.AddEnum<TrajectoryType>("TrajectoryType", {{"Direct", TrajectoryType::Direct},
                                                        {"BezierCurve", TrajectoryType::BezierCurve},
                                                        {"JumpCurve", TrajectoryType::JumpCurve}});
    registry.AddEnum<BaseLookOption>("BaseLookOption", {{"None", BaseLookOption::None},
                                                        {"Forward", BaseLookOption::Forward},
                                                        {"NextPoint", BaseLookOption::NextPoint}});
    registry.AddEnum<ExtraLookOption>("ExtraLookOption",
                                      {{"None", ExtraLookOption::None},
                                       {"NextOfNextPoint", ExtraLookOption::NextOfNextPoint},
                                       {"SpecialPoint", ExtraLookOption::SpecialPoint}});
    Waypoint::Register(registry);
    BezierPoint::Register(registry);
    PlayerMovementController::Register(registry);
    PlayerRotateController::Register(registry);
    WaypointsHandler::Register(registry);
    // Registered in place and not through a Register function of its own. Width and bead size must
    // be above zero, while the lead-in may be exactly zero, which is why the two kinds of lower
    // bound differ.
    registry.Add<RouteTrail>("RouteTrail")
        .Field("_startWaypoint", &RouteTrail::_startWaypoint)
        .Field("_width", &RouteTrail::_width, FieldRange::Above(0))
        .Field("_lift", &RouteTrail::_lift)
        .Field("_leadIn", &RouteTrail::_leadIn, FieldRange::AtLeast(0))
        .Field("_beadSize", &RouteTrail::_beadSize, FieldRange::Above(0))
        .Field("_color", &RouteTrail::_color)
        .Field("_jumpColor", &RouteTrail::_jumpColor);
    RouteDemoDirector::Register(registry);
}

// Being a member, this function can take pointers to the waypoint's fields even where they are
// private.
void Waypoint::Register(ComponentRegistry& registry) {
    // Shared by the four thresholds, which are compared with the remaining fraction of a segment:
    // 1 at its start, 0 at its end. Each field is bounded alone, so the order of a start and stop
    // pair is not enforced here; CalculateSpeed has its own handling for a stop threshold equal to
    // or above the start.
    const FieldRange fraction = FieldRange::Between(0, 1);
    // The lower bound of 0.01 on the trajectory time step matters beyond tidiness: CalculateSpeed
    // divides by it on jump segments, and zero would give an infinite speed or NaN. The upper
    // bounds on the Bezier counts keep a typing error in content from asking for a huge curve. The
    // jump angle is registered without a range.
    registry.Add<Waypoint>("Waypoint")
        .Field("_nextWaypoint", &Waypoint::_nextWaypoint)
        .Field("_trajectory", &Waypoint::_trajectory)
        .Field("_bezierPointsCount", &Waypoint::_bezierPointsCount, FieldRange::Between(1, 5))
        .Field("_bezierSegmentsCount", &Waypoint::_bezierSegmentsCount, FieldRange::Between(0, 1000))
        .Field("_jumpAngle", &Waypoint::_jumpAngle)
        .Field("_trajectoryTimeStep", &Waypoint::_trajectoryTimeStep, FieldRange::Between(0.01, 0.5))
        .Field("_baseLookOption", &Waypoint::_baseLookOption)
        .Field("_extraLookOption", &Waypoint::_extraLookOption)
        .Field("_specialLookPoint", &Waypoint::_specialLookPoint)
        .Field("_combatLookPoint", &Waypoint::_combatLookPoint)
        .Field("_startRotationThreshold", &Waypoint::_startRotationThreshold, fraction)
        .Field("_stopRotationThreshold", &Waypoint::_stopRotationThreshold, fraction)
        .Field("_startCombatThreshold", &Waypoint::_startCombatThreshold, fraction)
        .Field("_stopMovementThreshold", &Waypoint::_stopMovementThreshold, fraction)
        .Field("_enemies", &Waypoint::_enemies)
        .Field("_confetti", &Waypoint::_confetti)
        .Field("_bezierPointsPool", &Waypoint::_bezierPointsPool)
        .Field("_bezierPoints", &Waypoint::_bezierPoints);
}

void BezierPoint::Register(ComponentRegistry& registry) {
    // The previous position is registered as well, so it can be stored with the control point
    // although the component has no behaviour in play.
    registry.Add<BezierPoint>("BezierPoint")
        .Field("_waypoint", &BezierPoint::_waypoint)
        .Field("_previousPosition", &BezierPoint::_previousPosition);
}

void PlayerMovementController::Register(ComponentRegistry& registry) {
    // Zero is allowed for both numbers: a default speed of 0 keeps the player still outside jumps,
    // and an acceleration of 0 leaves the cruising speed where it is, so a player at rest never
    // starts. A negative default speed would turn the step in Move away from its target.
    registry.Add<PlayerMovementController>("PlayerMovementController")
        .Field("_viewAnimator", &PlayerMovementController::_viewAnimator)
        .Field("_speedAnimRatio", &PlayerMovementController::_speedAnimRatio)
        .Field("_defaultSpeed", &PlayerMovementController::_defaultSpeed, FieldRange::AtLeast(0))
        .Field("_acceleration", &PlayerMovementController::_acceleration, FieldRange::AtLeast(0));
}

void PlayerRotateController::Register(ComponentRegistry& registry) {
    // Rotate reads the attack controller on each call and the movement controller for the forward
    // option, both without a null check, so content has to set them.
    registry.Add<PlayerRotateController>("PlayerRotateController")
        .Field("_movementController", &PlayerRotateController::_movementController)
        .Field("_attackController", &PlayerRotateController::_attackController);
}

void WaypointsHandler::Register(ComponentRegistry& registry) {
    // Uses the same type name as the Add call below; a rename has to change both, or the
    // requirement would refer to a component that is not registered.
    registry.RequireInLevels("WaypointsHandler", "route runner");
    // The handler refers to the three controllers and to the first waypoint; the rest of the route
    // follows from each waypoint's own link to the next.
    registry.Add<WaypointsHandler>("WaypointsHandler")
        .Field("_movementController", &WaypointsHandler::_movementController)
        .Field("_rotateController", &WaypointsHandler::_rotateController)
        .Field("_attackController", &WaypointsHandler::_attackController)
        .Field("_startWaypoint", &WaypointsHandler::_startWaypoint);
}

}  // namespace daub
