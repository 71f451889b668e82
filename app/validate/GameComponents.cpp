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
#if defined(DAUB_HAS_COMBAT)
#include "combat/Registration.h"
#endif
#if defined(DAUB_HAS_ROUTE)
#include "route/Registration.h"
#endif

namespace daub {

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
#if defined(DAUB_HAS_COMBAT)
    RegisterCombatComponents(registry);
#endif
#if defined(DAUB_HAS_ROUTE)
    RegisterRouteComponents(registry);
#endif
}

}  // namespace daub
