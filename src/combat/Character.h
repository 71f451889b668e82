#pragma once
// Character: a target with a body. It keeps the ragdoll flag, the legs state and its change event and
// the body-part table. Abstract: Enemy is the only kind of character.
#include <vector>

#include "combat/BodyPart.h"
#include "combat/CombatTypes.h"
#include "combat/Target.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Runtime.h"
#include "ragdoll/CombatRagdoll.h"
#include "ragdoll/RagdollController.h"

namespace daub {

class Character : public Target {
public:
    // Raised with the new state after a leg has been lost.
    Event<LegsState> OnChangeLegsState;

    // Gathers the body parts on the ragdoll's bones and gives each its row of the table.
    void Init() override;
    // Dead, then every part that bursts at death bursts, then the whole object goes inactive.
    void Die() override;

    LegsState CurrentLegsState() const { return _currentLegsState; }
    bool Ragdolled() const { return _ragdolled; }
    void SetRagdolled(bool value) { _ragdolled = value; }
    class CombatRagdoll* CombatRagdoll() const { return _combatRagdoll.Get(); }
    const std::vector<BodyPart*>& BodyParts() const { return _bodyParts.Get(); }

    Ref<RagdollController> _ragdoll;
    Ref<class CombatRagdoll> _combatRagdoll;
    std::vector<BodyPartInfo> _bodyPartsInfo;
    std::vector<Ref<BodyPart>> _legs;

protected:
    Character() = default;
    Character(const Character&) = default;

    LegsState _currentLegsState = LegsState::TwoLegs;

private:
    void ChangeLegsState();
    void SetLimbsSizes();

    bool _ragdolled = false;
    Runtime<std::vector<BodyPart*>> _bodyParts;
};

}  // namespace daub
