#include "game_flow/EventsManager.h"

namespace daub {

// Unconditionally: a hub created later replaces the earlier one.
void EventsManager::Awake() {
    s_instance = this;
}

}  // namespace daub
