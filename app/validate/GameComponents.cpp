/*
 * Fills a registry with the component types of whichever game folders the build includes. Each
 * DAUB_HAS_ macro guards both a folder's header and its registration call, so a build without that
 * folder needs neither; a new folder needs both blocks under one macro.
 */
#include "app/validate/GameComponents.h"

#if defined(DAUB_HAS_GAME_FLOW)
#include "game_flow/Registration.h"
#endif
#if defined(DAUB_HAS_DIAGNOSTICS)
#include "diagnostics/Registration.h"
#endif
#if defined(DAUB_HAS_PLATFORM_ANIMATION)
#include "platform/animation/Registration.h"
#endif
#if defined(DAUB_HAS_PLATFORM_UI)
#include "platform/ui/Registration.h"
#endif
#if defined(DAUB_HAS_COMBAT)
#include "combat/Registration.h"
#endif
#if defined(DAUB_HAS_ROUTE)
#include "route/Registration.h"
#endif
#if defined(DAUB_HAS_PAINT)
#include "paint/MetaballRegistration.h"
#endif
#if defined(DAUB_HAS_ROUTE_DEMO_LEVEL)
#include "app/route_demo/RouteDemo.h"
#endif

namespace daub {

// With none of the macros defined the body is empty and the registry stays as it was, hence the
// maybe_unused.
void RegisterGameComponents([[maybe_unused]] ComponentRegistry& registry) {
#if defined(DAUB_HAS_GAME_FLOW)
    RegisterGameFlowComponents(registry);
#endif
#if defined(DAUB_HAS_DIAGNOSTICS)
    RegisterDiagnosticsComponents(registry);
#endif
#if defined(DAUB_HAS_PLATFORM_ANIMATION)
    RegisterAnimationComponents(registry);
#endif
#if defined(DAUB_HAS_PLATFORM_UI)
    RegisterUiComponents(registry);
#endif
#if defined(DAUB_HAS_COMBAT)
    RegisterCombatComponents(registry);
#endif
#if defined(DAUB_HAS_ROUTE)
    RegisterRouteComponents(registry);
#endif
#if defined(DAUB_HAS_PAINT)
    RegisterMetaballComponents(registry);
#endif
#if defined(DAUB_HAS_ROUTE_DEMO_LEVEL)
    // This type registers itself through a static member, reached by the alias in the route_demo
    // namespace.
    route_demo::RouteDemoDirector::Register(registry);
#endif
}

}  // namespace daub
