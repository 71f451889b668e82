#pragma once
// Switches a set of physical barriers on for the length of each fight, and off on defeat.
// The scene decides their first state.
#include <vector>

#include "combat/PlayerCombatController.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/physics/Rigidbody.h"

namespace daub {

class ComponentRegistry;

class CombatBorders : public Behaviour {
public:
    static void Register(ComponentRegistry& registry);

    void Start() override;
    void OnDestroy() override;

    void SetBordersActivity(bool value);
    void EnableBorders() { SetBordersActivity(true); }
    void DisableBorders() { SetBordersActivity(false); }

    Ref<PlayerCombatController> _playerCombatController;
    std::vector<Ref<Rigidbody>> _borders;
};

}  // namespace daub
