#include "combat/Character.h"

#include "platform/core/GameObject.h"

namespace daub {

void Character::Die() {
    Target::Die();
    GetGameObject().SetActive(false);
}

}  // namespace daub
