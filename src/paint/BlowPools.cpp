/*
 * Ties each pool to its hub request: Init collects the placed effects and then subscribes
 * GetObject, and OnDestroy withdraws it so that the hub does not call a destroyed pool.
 */
#include "paint/BlowPools.h"

#include "game_flow/EventsManager.h"

namespace daub {

void BodyBlowPool::Init() {
    PaintableParticlesPool::Init();
    if (EventsManager* hub = EventsManager::Instance())
        hub->OnCallingBodyBlow.Subscribe(this, &BodyBlowPool::GetObject);
}

void BodyBlowPool::OnDestroy() {
    // The hub may be destroyed before the pool when a scene closes, and then there is nothing to
    // withdraw from.
    if (EventsManager* hub = EventsManager::Instance())
        hub->OnCallingBodyBlow.Unsubscribe(this, &BodyBlowPool::GetObject);
}

void LimbBlowPool::Init() {
    PaintableParticlesPool::Init();
    if (EventsManager* hub = EventsManager::Instance())
        hub->OnCallingLimbBlow.Subscribe(this, &LimbBlowPool::GetObject);
}

void LimbBlowPool::OnDestroy() {
    if (EventsManager* hub = EventsManager::Instance())
        hub->OnCallingLimbBlow.Unsubscribe(this, &LimbBlowPool::GetObject);
}

}  // namespace daub
