#pragma once
// Pools of burst effects: an effect is free while its object is switched off. Each pool answers
// one of the hub's requests (a body burst or a limb burst) with a free effect or a new copy.
#include "game_flow/ObjectsPool.h"
#include "paint/PaintableParticles.h"

namespace daub {

class PaintableParticlesPool : public ObjectsPool<BlowPaints> {
protected:
    bool Condition(BlowPaints& effect) override { return !effect.GetGameObject().ActiveSelf(); }
};

class BodyBlowPool : public PaintableParticlesPool {
public:
    void OnDestroy() override;

protected:
    void Init() override;
};

class LimbBlowPool : public PaintableParticlesPool {
public:
    void OnDestroy() override;

protected:
    void Init() override;
};

}  // namespace daub
