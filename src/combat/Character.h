#pragma once
// Character: a target with a body. It keeps the ragdoll flag, the legs state and its change event and
// the body-part table. Abstract: Enemy is the only kind of character.
#include <vector>

#include "combat/CombatTypes.h"
#include "combat/Target.h"
#include "platform/core/Event.h"

namespace daub {

class Character : public Target {
public:
    // Raised with the new state after a leg has been lost.
    Event<LegsState> OnChangeLegsState;

    // Dead, then every part that bursts at death bursts, then the whole object goes inactive.
    void Die() override;

    LegsState CurrentLegsState() const { return _currentLegsState; }
    bool Ragdolled() const { return _ragdolled; }
    void SetRagdolled(bool value) { _ragdolled = value; }

    std::vector<BodyPartInfo> _bodyPartsInfo;

protected:
    Character() = default;
    Character(const Character&) = default;

    LegsState _currentLegsState = LegsState::TwoLegs;

private:
    bool _ragdolled = false;
};

}  // namespace daub
