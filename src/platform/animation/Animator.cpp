#include "platform/animation/Animator.h"

#include "platform/core/GameObject.h"

namespace daub {

void Animator::Awake() {
    _parameters.SetOwnerName(Name());
}

void Animator::Rebind() {
    _parameters.ResetToDefaults();
    ++_rebindCount;
}

}  // namespace daub
