#pragma once
// RagdollBone: on each ragdoll bone's object, the way to the bone's rigid body.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Runtime.h"

namespace daub {

class Rigidbody;

class RagdollBone : public Component {
public:
    // The rigid body on the bone's own object, looked up again when the one found before was destroyed.
    Rigidbody* ThisRigidbody();
    // Kinematic when true (animation moves the bone), physical when false.
    void IgnorePhysics(bool value);

private:
    Runtime<Ref<Rigidbody>> _rigidbody;
};

}  // namespace daub
