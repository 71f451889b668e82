/*
 * Measures how far a jointed figure strays from its limits, and gives the demo a floor and a blast
 * to test it with. The functions gather the components they need on each call and keep nothing
 * between calls.
 */
#include "app/ragdoll_demo/DemoChecks.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Rigidbody.h"

namespace daub::ragdoll_demo {

FrameCheck CheckFigure(const GameObject& figure) {
    FrameCheck check;
    std::vector<CharacterJoint*> joints;
    figure.GetComponentsInChildren(joints);
    for (const CharacterJoint* j : joints) {
        const Vector3 a = j->CurrentAngles();
        // A twist of 75 degrees against a high limit of 70 gives 5; inside all limits the
        // differences are negative or zero and 0 wins. Note the pairing: y goes with swing 2, z
        // with swing 1.
        const float excess = std::max({0.0f, a.x - j->HighTwistLimit(), j->LowTwistLimit() - a.x,
                                       std::abs(a.y) - j->Swing2Limit(), std::abs(a.z) - j->Swing1Limit()});
        if (excess > check.jointExcess) {
            check.jointExcess = excess;
            check.joint = j->GetGameObject().Name();
        }
    }
    std::vector<CapsuleCollider*> capsules;
    figure.GetComponentsInChildren(capsules);
    for (const CapsuleCollider* c : capsules)
        check.lowest = std::min(check.lowest, c->GetBounds().Min().y);
    return check;
}

// The box is 1 high around its centre, so an unscaled floor must sit at y = -0.5.
void AddFloorCollider(GameObject& floor, float size) {
    floor.AddComponent<BoxCollider>().SetSize(Vector3(size, 1.0f, size));
}

void Blast(GameObject& figure, float force, float radius, float upwards, float x, float y, float z) {
    std::vector<Rigidbody*> bodies;
    figure.GetComponentsInChildren(bodies);
    for (Rigidbody* body : bodies)
        if (!body->IsKinematic())
            body->AddExplosionForce(force, Vector3(x, y, z), radius, upwards, ForceMode::Impulse);
}

}  // namespace daub::ragdoll_demo
