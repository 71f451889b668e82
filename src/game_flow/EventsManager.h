#pragma once
// The level's event hub: game-wide moments are raised here and heard by whoever subscribed.
// One hub per level scene; the last one created is Instance().
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace daub {

class BlowPaints;

// Supplies a pooled burst effect.
using CallingPaintableParticles = Supplier<BlowPaints*>;

class EventsManager : public Behaviour {
public:
    static EventsManager* Instance() { return s_instance.Get(); }

    void Awake() override;

    void StartGame() { OnStartGame.Raise(); }
    void StartMoving() { OnStartMoving.Raise(); }
    void EnableDefeat() { OnDefeat.Raise(); }
    void EnableVictory() { OnVictory.Raise(); }
    void EnemyDeathAction() { OnEnemyDie.Raise(); }
    void HostageDeathAction() { OnHostageDie.Raise(); }
    BlowPaints* CallLimbBlowEffect() { return OnCallingLimbBlow.Call(); }
    BlowPaints* CallBodyBlowEffect() { return OnCallingBodyBlow.Call(); }

    Event<> OnStartGame;
    Event<> OnStartMoving;
    Event<> OnDefeat;
    Event<> OnVictory;
    Event<> OnEnemyDie;
    Event<> OnHostageDie;
    CallingPaintableParticles OnCallingLimbBlow;
    CallingPaintableParticles OnCallingBodyBlow;

private:
    static inline Ref<EventsManager> s_instance;
};

}  // namespace daub
