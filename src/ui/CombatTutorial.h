#pragma once
// The aiming hint of the first fight of level 1: it appears when that fight starts and leaves when the
// fight ends or the level is lost, and never comes back in that level. Other levels, and a level
// started without the level manager, never show it.
#include "combat/PlayerCombatController.h"
#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace daub {

class CombatTutorial : public Behaviour {
public:
    void Start() override;
    void OnDestroy() override;

    void EnableTutorial();
    void DisableTutorial();
    // The same as DisableTutorial; the defeat's own name for it.
    void DefeatDisableTutorial();
    bool Listening() const { return _subscribed; }

    Ref<Animator> _combatTutorial;
    Ref<GameObject> _text;

private:
    void Unsubscribe();

    Ref<PlayerCombatController> _attackController;
    bool _subscribed = false;
};

}  // namespace daub
