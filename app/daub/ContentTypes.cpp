#include "app/daub/ContentTypes.h"

#include "app/daub/LevelComponents.h"
#include "combat/Registration.h"
#include "diagnostics/Registration.h"
#include "game_flow/Registration.h"
#include "platform/animation/Registration.h"
#include "platform/ui/Registration.h"
#include "route/Registration.h"

namespace daub::app {

void RegisterContentTypes(ComponentRegistry& registry) {
    RegisterAnimationComponents(registry);
    RegisterUiComponents(registry);
    RegisterGameFlowComponents(registry);
    RegisterDiagnosticsComponents(registry);
    RegisterCombatComponents(registry);
    RegisterRouteComponents(registry);
    RegisterLevelComponents(registry);
}

}  // namespace daub::app
