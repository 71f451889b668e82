/*
 * Runs the registered emitters through a fixed step in three phases: all of them simulate, the
 * collisions they recorded go to handlers on both objects, and due stop actions run last. The
 * phases are separate because handlers and stop actions are game code that may register,
 * unregister or destroy emitters, which must not happen while the emitter list is being walked. A
 * second hook copies the live particles to the receivers before rendering.
 */
#include "platform/particles/ParticleWorld.h"
#include "platform/core/FrameOrder.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/particles/ParticleCollisionHandler.h"
#include "platform/particles/ParticleCollisionQuery.h"
#include "platform/particles/ParticleReceiver.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/PhysicsParticleQuery.h"
#include "platform/physics/PhysicsWorld.h"

namespace daub {

static_assert(frame::kParticleStep.order > frame::kPhysicsStep.order, "particles query the stepped world");

namespace {
constexpr Vector3 kDefaultGravity{0.0f, -9.81f, 0.0f};
}

ParticleWorld::ParticleWorld(Engine& engine)
    : _engine(engine),
      _hook(AddHook(engine, frame::kParticleStep, [this] { Step(_engine.GetClock().fixedDeltaTime); })) {
    _handOverHook = AddHook(engine, frame::kParticleHandOver, [this] { HandOverToRenderers(); });
    _physicsQuery = std::make_unique<PhysicsParticleQuery>(engine);
    _query = _physicsQuery.get();
}

// Emitters are not owned and may outlive this service, so their pointers back to it are cleared
// along with the hooks that captured it.
ParticleWorld::~ParticleWorld() {
    _engine.RemoveHook(_hook);
    _engine.RemoveHook(_handOverHook);
    for (ParticleSystem* emitter : _emitters)
        emitter->_state->world = nullptr;
}

void ParticleWorld::SetCollisionQuery(ParticleCollisionQuery* query) {
    _query = query ? query : _physicsQuery.get();
}

// Registering twice has no further effect; a second entry would simulate the emitter twice in a
// step.
void ParticleWorld::Register(ParticleSystem& emitter) {
    if (std::find(_emitters.begin(), _emitters.end(), &emitter) == _emitters.end())
        _emitters.push_back(&emitter);
}

void ParticleWorld::Unregister(ParticleSystem& emitter) {
    // Keeps the order: it decides the order of the reports.
    auto it = std::find(_emitters.begin(), _emitters.end(), &emitter);
    if (it != _emitters.end())
        _emitters.erase(it);
}

void ParticleWorld::Step(float dt) {
    // Written as a negation so that a NaN step is turned away too, as dt <= 0 would not do.
    if (!(dt > 0.0f))
        return;
    if (_query)
        _query->BeginStep();
    const Vector3 gravity = _query ? _query->Gravity() : kDefaultGravity;
    _reports.clear();
    _finished.clear();
    // No callback runs in this loop, so the list cannot change under it.
    for (ParticleSystem* emitter : _emitters) {
        emitter->Simulate(dt, _query, gravity);
        for (GameObject* struck : emitter->_state->struck)
            _reports.push_back({Ref<GameObject>(emitter->GetGameObject()), Ref<GameObject>(struck)});
    }

    // Handlers may activate, deactivate or destroy anything, emitters included.
    for (const Report& report : _reports) {
        // A reference tests false once its object is destroyed. Both are tested again between the
        // deliveries, as the first handler may have destroyed either.
        if (!report.emitter || !report.struck)
            continue;
        Deliver(*report.emitter, *report.struck);
        if (!report.emitter || !report.struck)
            continue;
        Deliver(*report.struck, *report.emitter);
    }

    // Gathered only after the handlers, which may have changed the emitter list, and into a list
    // of its own, since applying an action can change it again.
    for (ParticleSystem* emitter : _emitters)
        if (emitter->_state->stopActionDue && !emitter->IsAlive(true))
            _finished.emplace_back(emitter);
    for (const Ref<ParticleSystem>& emitter : _finished) {
        // An earlier action in this loop may have destroyed this emitter or cleared its flag.
        if (!emitter || !emitter->_state->stopActionDue)
            continue;
        // Lowered before the action, which may destroy the emitter and leave no state to write to.
        emitter->_state->stopActionDue = false;
        emitter->ApplyStopAction();
    }
}

void ParticleWorld::Deliver(GameObject& target, GameObject& other) {
    if (!target.ActiveInHierarchy() || target.IsDestroyRequested())
        return;
    // By index: a handler may add components to the object.
    const auto& components = target.Components();
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* component = components[i].get();
        auto* handler = dynamic_cast<IParticleCollisionHandler*>(component);
        if (!handler)
            continue;
        // Only a Behaviour can be switched off; a handler on another kind of component is called
        // regardless.
        if (auto* behaviour = dynamic_cast<Behaviour*>(component); behaviour && !behaviour->Enabled())
            continue;
        handler->OnParticleCollision(other);
    }
}

// The three arrays run in parallel: one index means one particle. They are refilled for each
// emitter, and one without live particles still hands over empty arrays.
void ParticleWorld::HandOverToRenderers() {
    for (ParticleSystem* emitter : _emitters) {
        auto* receiver = emitter->GetGameObject().GetComponent<IParticleReceiver>();
        if (!receiver)
            continue;
        _drawPositions.clear();
        _drawSizes.clear();
        _drawColors.clear();
        for (const Particle& p : emitter->Particles()) {
            _drawPositions.push_back(p.position);
            _drawSizes.push_back(p.size);
            _drawColors.push_back(p.color);
        }
        receiver->ReceiveParticles(_drawPositions, _drawSizes, _drawColors,
                                   emitter->Main().simulationSpace == ParticleSimulationSpace::Local);
    }
}

}  // namespace daub
