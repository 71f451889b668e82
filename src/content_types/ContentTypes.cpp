/*
 * Gathers the registration functions of the engine and game folders into one call, so that a
 * program loading content need not know the folders. Nothing is kept here: each function adds its
 * types to the registry it is given. A new folder needs its include and its call.
 */
#include "content_types/ContentTypes.h"

#include "combat/Registration.h"
#include "content/Registration.h"
#include "diagnostics/Registration.h"
#include "game_flow/Registration.h"
#include "paint/MetaballRegistration.h"
#include "paint/Registration.h"
#include "platform/animation/Registration.h"
#include "platform/particles/Registration.h"
#include "platform/physics/Registration.h"
#include "platform/render/Registration.h"
#include "platform/ui/Registration.h"
#include "ragdoll/Registration.h"
#include "route/Registration.h"
#include "ui/Registration.h"

namespace daub {

// Engine folders first: enumerations and structs register before the game types whose fields use them.
void RegisterContentTypes(ComponentRegistry& registry) {
    RegisterPhysicsComponents(registry);
    RegisterRenderComponents(registry);
    RegisterParticleComponents(registry);
    RegisterAnimationComponents(registry);
    RegisterUiComponents(registry);
    RegisterContentComponents(registry);
    RegisterGameFlowComponents(registry);
    RegisterDiagnosticsComponents(registry);
    RegisterCombatComponents(registry);
    RegisterRouteComponents(registry);
    RegisterRagdollComponents(registry);
    RegisterGameUiComponents(registry);
    // The paint folder registers through two functions from separate headers; both are needed for
    // its types to be known.
    RegisterMetaballComponents(registry);
    RegisterPaintComponents(registry);
}

}  // namespace daub
