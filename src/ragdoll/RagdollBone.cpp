/*
 * Caches the rigid body found beside the bone and looks it up again when the cached reference is
 * empty, then switches it between kinematic and physical.
 */
#include "ragdoll/RagdollBone.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"

namespace daub {

Rigidbody* RagdollBone::ThisRigidbody() {
    if (!_rigidbody.Get())
        _rigidbody = Ref<Rigidbody>(GetComponent<Rigidbody>());
    return _rigidbody.Get().Get();
}

void RagdollBone::IgnorePhysics(bool value) {
    if (Rigidbody* body = ThisRigidbody())
        body->SetKinematic(value);
}

}  // namespace daub
