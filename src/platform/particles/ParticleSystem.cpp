/*
 * Runs an emitter's life around the state in `_state`: registration while enabled, playback,
 * emission and births. Play resets the clock; AdvanceEmission moves it on and cuts each step into
 * windows within a cycle; EmitWindow turns a window into bursts and steady births. Spawn creates
 * the particles, for these as for Emit and EmitAt, and queues birth triggers, which
 * EmitSubEmitters later hands to the target emitters. Once emission has ended, `awaitingStop`
 * stays set until the step finds no particles left.
 */
#include "platform/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/particles/ParticleShape.h"
#include "platform/particles/ParticleWorld.h"

namespace daub {

namespace {

// Visits the emitters on the active descendants of `parent`, depth first, in child order.
template <class Fn>
void VisitChildEmitters(const Transform& parent, Fn&& fn) {
    // The walk recurses by itself, so callers pass false to the emitters they reach; passing true
    // would visit deeper ones repeatedly. An inactive child hides its whole subtree.
    for (Transform* child : parent.Children()) {
        GameObject& object = child->GetGameObject();
        if (!object.ActiveInHierarchy())
            continue;
        for (const auto& component : object.Components())
            if (auto* emitter = dynamic_cast<ParticleSystem*>(component.get()))
                fn(*emitter);
        VisitChildEmitters(*child, fn);
    }
}

float Draw(ParticleRandom& random, const ParticleRange& range) {
    // A constant range takes no draw, so making a setting random shifts the values drawn after it
    // for the same seed.
    return range.IsConstant() ? range.min : random.Range(range.min, range.max);
}

}  // namespace

ParticleSystem::~ParticleSystem() {
    // `world` is set only between OnEnable and OnDisable, so an emitter already disabled is not
    // unregistered twice.
    if (_state->world)
        _state->world->Unregister(*this);
}

void ParticleSystem::OnEnable() {
    ParticleWorld& world = Engine::Current().Service<ParticleWorld>();
    world.Register(*this);
    _state->world = &world;
    // Children are left out: an emitter on a child object has its own OnEnable and its own
    // playOnAwake.
    if (_main.playOnAwake)
        Play(false);
}

void ParticleSystem::OnDisable() {
    if (_state->world)
        _state->world->Unregister(*this);
    _state->world = nullptr;
    State& s = *_state;
    s.particles.clear();
    s.triggers.clear();
    // Play ignores an emitter whose `playing` is set, so without this reset enabling it again
    // would not restart it.
    s.playing = s.emitting = s.awaitingStop = s.stopActionDue = false;
}

void ParticleSystem::Play(bool withChildren) {
    State& s = *_state;
    // After Stop `playing` is already false, so Play restarts the clock even while old particles
    // live on; they are kept. A non-looping emitter that has finished emitting still counts as
    // playing until its particles die, and Play leaves it alone.
    if (!s.playing) {
        s.playing = true;
        s.emitting = true;
        s.awaitingStop = false;
        s.stopActionDue = false;
        s.time = 0.0;
        s.emitAccumulator = 0.0f;
        // Seeding waits for the first birth, so a randomSeed set between Play and that birth still
        // counts.
        s.reseed = true;
    }
    if (withChildren)
        VisitChildEmitters(GetTransform(), [](ParticleSystem& child) { child.Play(false); });
}

void ParticleSystem::Stop(bool withChildren) {
    State& s = *_state;
    if (s.emitting || s.playing) {
        // Must read `playing` before it is cleared below. An emitter that was never played gets no
        // stop action, and a second Stop keeps the pending one.
        s.awaitingStop = s.awaitingStop || s.playing;
        s.emitting = false;
        s.playing = false;
    }
    if (withChildren)
        VisitChildEmitters(GetTransform(), [](ParticleSystem& child) { child.Stop(false); });
}

void ParticleSystem::Clear(bool withChildren) {
    // Clock and emission run on, and birth triggers already queued still fire.
    _state->particles.clear();
    if (withChildren)
        VisitChildEmitters(GetTransform(), [](ParticleSystem& child) { child.Clear(false); });
}

void ParticleSystem::Emit(int count) {
    if (count <= 0)
        return;
    // The floor keeps fmod from dividing by zero. With a delay of 1 and a duration of 5, a clock
    // at 7.5 gives 6.5 mod 5 = 1.5 s into the cycle; during the delay the result is 0.
    const double duration = std::max(_main.duration, 1e-4f);
    Spawn(count, static_cast<float>(std::fmod(std::max(_state->time - _main.startDelay, 0.0), duration)));
}

void ParticleSystem::EmitAt(const Vector3& worldPoint, int count) {
    if (count <= 0)
        return;
    const double duration = std::max(_main.duration, 1e-4f);
    Spawn(count, static_cast<float>(std::fmod(std::max(_state->time - _main.startDelay, 0.0), duration)),
          &worldPoint);
}

void ParticleSystem::EmitSubEmitters() {
    State& s = *_state;
    if (s.triggers.empty())
        return;
    // Taken first: an emitter may be its own sub-emitter, and its births then wait for its next step.
    const auto triggers = std::move(s.triggers);
    // A moved-from vector has unspecified contents, so it is emptied explicitly before births
    // queue new triggers in it.
    s.triggers.clear();
    // Triggers queued before the module was turned off are dropped, not kept for later.
    if (!_subEmitters.enabled)
        return;
    for (const SubEmitter& sub : _subEmitters.emitters) {
        ParticleSystem* target = sub.emitter.Get();
        if (!target || !target->IsActiveAndEnabled())
            continue;
        // One EmitAt per matching trigger: three deaths with a count of 2 ask for six births, as
        // far as the target has room.
        for (const auto& [type, point] : triggers)
            if (type == sub.type)
                target->EmitAt(point, sub.count);
    }
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    if (_state->emitting || !_state->particles.empty())
        return true;
    bool alive = false;
    if (withChildren)
        VisitChildEmitters(GetTransform(), [&alive](const ParticleSystem& child) {
            alive = alive || child.IsEmitting() || child.ParticleCount() > 0;
        });
    return alive;
}

int ParticleSystem::GetParticles(std::span<Particle> buffer) const {
    const std::size_t n = std::min(buffer.size(), _state->particles.size());
    std::copy_n(_state->particles.begin(), n, buffer.begin());
    return static_cast<int>(n);
}

void ParticleSystem::SetParticles(std::span<const Particle> particles) {
    // A negative maximum counts as 0. The particles are taken as given: no draws are made and no
    // birth triggers are queued.
    const std::size_t n =
        std::min(particles.size(), static_cast<std::size_t>(std::max(_main.maxParticles, 0)));
    _state->particles.assign(particles.begin(), particles.begin() + static_cast<std::ptrdiff_t>(n));
}

Matrix4x4 ParticleSystem::SimulationToWorld() const {
    if (_main.simulationSpace == ParticleSimulationSpace::World)
        return Matrix4x4(1.0f);
    return GetTransform().LocalToWorldMatrix();
}

int ParticleSystem::GetCollisionEvents(const GameObject& other,
                                       std::vector<ParticleCollisionEvent>& list) const {
    list.clear();
    for (const ParticleCollisionEvent& e : _state->events) {
        const Component* collider = e.collider.Get();
        // An event whose collider reference no longer resolves matches no object and is left out.
        if (collider && &collider->GetGameObject() == &other)
            list.push_back(e);
    }
    return static_cast<int>(list.size());
}

void ParticleSystem::PrepareRandom() {
    State& s = *_state;
    // `reseed` starts out true, so an Emit before the first Play is seeded too. An automatic seed
    // is requested only when one is due.
    if (!s.reseed)
        return;
    s.reseed = false;
    std::uint32_t seed = _main.randomSeed;
    if (_main.autoRandomSeed)
        seed = Engine::Current().Service<ParticleWorld>().NextAutoSeed();
    s.random.Seed(seed);
}

void ParticleSystem::Spawn(int count, float cycleTime, const Vector3* worldPoint) {
    State& s = *_state;
    const int capacity = std::max(_main.maxParticles, 0);
    // Reserved to the maximum up front, so the births below do not reallocate the vector.
    if (s.particles.capacity() < static_cast<std::size_t>(capacity))
        s.particles.reserve(static_cast<std::size_t>(capacity));
    // Births beyond the maximum are lost, not postponed: with 990 of 1000 alive, a burst of 30
    // yields 10.
    count = std::min(count, capacity - static_cast<int>(s.particles.size()));
    if (count <= 0)
        return;
    // Placed after the capacity check, so a full emitter leaves its pending reseed for the first
    // real birth.
    PrepareRandom();

    const bool world = _main.simulationSpace == ParticleSimulationSpace::World;
    const Transform& transform = GetTransform();
    // Maps the shape's frame to the simulation space, which is the world only for world
    // simulation; for local simulation it is the identity.
    Matrix4x4 toWorld = world ? transform.LocalToWorldMatrix() : Matrix4x4(1.0f);
    // Directions are turned but not scaled, so in world simulation the emitter's scale does not
    // alter the start speed.
    const Quaternion rotation = world ? transform.Rotation() : IdentityRotation();
    const float duration = std::max(_main.duration, 1e-4f);
    // Somewhere else than the emitter: its shape, turned and scaled as the emitter is, around that point.
    if (worldPoint)
        toWorld[3] =
            world ? Vector4(*worldPoint, 1.0f) : Vector4(transform.InverseTransformPoint(*worldPoint), 1.0f);
    bool onBirth = false;
    if (_subEmitters.enabled)
        for (const SubEmitter& e : _subEmitters.emitters)
            onBirth = onBirth || e.type == SubEmitterType::Birth;

    for (int i = 0; i < count; ++i) {
        // The order of the draws is part of what a seed replays.
        const ShapeSample shape = SampleShape(_shape, s.random);
        Particle p;
        p.startLifetime = std::max(Draw(s.random, _main.startLifetime), 1e-4f);
        p.remainingLifetime = p.startLifetime;
        const float speed = Draw(s.random, _main.startSpeed);
        p.startSize = std::max(Draw(s.random, _main.startSize), 0.0f);
        p.rotation = Draw(s.random, _main.startRotation);
        switch (_main.startColor.mode) {
            case ParticleColorMode::Color:
                p.startColor = _main.startColor.color;
                break;
            case ParticleColorMode::Gradient:
                // Colour follows the moment of birth: 1.5 s into a 5 s cycle reads the gradient at
                // 0.3. Unlike RandomColor below, this takes no draw.
                p.startColor = _main.startColor.gradient.Evaluate(cycleTime / duration);
                break;
            case ParticleColorMode::RandomColor:
                p.startColor = _main.startColor.gradient.Evaluate(s.random.Value());
                break;
        }
        p.randomSeed = s.random.Bits();
        p.position = Vector3(toWorld * Vector4(shape.position, 1.0f));
        p.velocity = (rotation * shape.direction) * speed;
        // Evaluated at age 0 here, because a particle is visible before its first step would apply
        // the curve.
        p.size = p.startSize * (_sizeOverLifetime.enabled ? _sizeOverLifetime.size.Evaluate(0.0f) : 1.0f);
        p.color = _colorOverLifetime.enabled ? p.startColor * _colorOverLifetime.color.Evaluate(0.0f)
                                             : p.startColor;
        s.particles.push_back(p);
        // Trigger points are world points, so a local position is converted first.
        if (onBirth)
            s.triggers.emplace_back(SubEmitterType::Birth,
                                    world ? p.position : transform.TransformPoint(p.position));
    }
}

void ParticleSystem::AdvanceEmission(float dt) {
    State& s = *_state;
    if (!s.emitting)
        return;
    // The clock runs a hair ahead, so that steps of 0.02 s that add up to 0.1 s in floats reach an event
    // at 0.1 s in that step.
    constexpr double kAhead = 1e-5;
    const double from = s.time - _main.startDelay + kAhead;
    // Advanced before the early return, since this is also what counts the start delay down.
    s.time += dt;
    const double to = s.time - _main.startDelay + kAhead;
    if (to <= kAhead)
        return;
    // The first window of a run starts exactly at 0.
    const double start = from <= kAhead ? 0.0 : from;
    const double duration = std::max(_main.duration, 1e-4f);
    if (!_main.looping) {
        // The window is cut at the duration, so the time a step overshoots emits nothing.
        const double end = std::min(to, duration);
        if (start < end)
            EmitWindow(static_cast<float>(start), static_cast<float>(end));
        // Kept outside the window test, so that a duration shortened below the clock during play
        // still ends the emission. `playing` stays set until Simulate finds the last particle
        // gone.
        if (to >= duration) {
            s.emitting = false;
            s.awaitingStop = true;
        }
        return;
    }
    // A step may straddle the end of one cycle and the start of the next.
    for (double cycle = std::floor(start / duration) * duration; cycle < to; cycle += duration) {
        // With a duration of 5, a step from 4.99 to 5.01 gives the windows 4.99..5 and 0..0.01,
        // each relative to its own cycle.
        const double lo = std::max(start, cycle) - cycle;
        const double hi = std::min(to, cycle + duration) - cycle;
        if (lo < hi)
            EmitWindow(static_cast<float>(lo), static_cast<float>(hi));
    }
}

// Windows include `from` but not `to`, so a burst on the border of two adjoining windows fires
// once.
void ParticleSystem::EmitWindow(float from, float to) {
    if (!_emission.enabled)
        return;
    State& s = *_state;
    const float duration = std::max(_main.duration, 1e-4f);
    for (const ParticleBurst& burst : _emission.bursts) {
        if (burst.count <= 0)
            continue;
        // Without a positive interval repetitions would not advance in time, so the burst fires
        // once per cycle whatever `cycles` says.
        if (burst.interval <= 0.0f) {
            if (burst.time >= from && burst.time < to && burst.time < duration)
                Spawn(burst.count, burst.time);
            continue;
        }
        // Starts one repetition early: rounding must not skip the one at `from`.
        int k = std::max(0, static_cast<int>(std::ceil((from - burst.time) / burst.interval)) - 1);
        // For time 0, interval 0.5 and the window 1..1.02, k starts at 1: 0.5 is passed over, 1.0
        // fires and 1.5 ends the loop. The time checks also end the unlimited case.
        for (; burst.cycles <= 0 || k < burst.cycles; ++k) {
            const float at = burst.time + static_cast<float>(k) * burst.interval;
            if (at >= to || at >= duration)
                break;
            if (at >= from)
                Spawn(burst.count, at);
        }
    }
    if (_emission.rateOverTime > 0.0f) {
        // Fractions carry over between steps: a rate of 10 adds 0.2 per 0.02 s, about one particle
        // every fifth step. Bursts come first, so they take the remaining room in a nearly full
        // emitter.
        s.emitAccumulator += _emission.rateOverTime * (to - from);
        const float whole = std::floor(s.emitAccumulator);
        s.emitAccumulator -= whole;
        Spawn(static_cast<int>(whole), to);
    }
}

void ParticleSystem::ApplyStopAction() {
    switch (_main.stopAction) {
        case ParticleStopAction::None:
            break;
        case ParticleStopAction::Disable:
            // Both actions affect the whole game object, not just this component.
            GetGameObject().SetActive(false);
            break;
        case ParticleStopAction::Destroy:
            Destroy(GetGameObject());
            break;
    }
}

}  // namespace daub
