#pragma once
// Implemented by components that hear particle collisions: once per step for each emitter and each
// object its particles struck in that step, however many particles it was. On the emitter's object
// `other` is the struck object; on the struck object it is the emitter's object. Ask the emitter
// for the events with ParticleSystem::GetCollisionEvents. Disabled behaviours and inactive
// objects hear nothing.
namespace daub {

class GameObject;

class IParticleCollisionHandler {
public:
    virtual void OnParticleCollision(GameObject& other) = 0;

protected:
    ~IParticleCollisionHandler() = default;
};

}  // namespace daub
