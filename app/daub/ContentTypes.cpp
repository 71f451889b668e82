/*
 * Fills the caller's registry through two calls in turn, game components first, then level
 * components.
 */
#include "app/daub/ContentTypes.h"

#include "app/daub/LevelComponents.h"
#include "app/validate/GameComponents.h"

namespace daub::app {

void RegisterContentTypes(ComponentRegistry& registry) {
    RegisterGameComponents(registry);
    RegisterLevelComponents(registry);
}

}  // namespace daub::app
