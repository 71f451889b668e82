#pragma once
// An engine fixture for emitters, a plane-only collision world that needs no physics, and a
// component that journals the collision reports it hears.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/GameObject.h"
#include "platform/math/Math.h"
#include "platform/particles/ParticleCollisionHandler.h"
#include "platform/particles/ParticleCollisionQuery.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleWorld.h"
#include "testing/EngineTest.h"

namespace daub::testing {

// Marks an object as a plane collider of the fake world (its layer is the object's layer).
class FakePlane : public Component {
public:
    FakePlane() = default;
    FakePlane(Vector3 point, Vector3 normal) : _point(point), _normal(Vec3::Normalized(normal)) {}
    Vector3 _point{0.0f};
    Vector3 _normal{0.0f, 1.0f, 0.0f};
};

// Exact swept-sphere casts against one-sided planes; counts the casts it answers.
class PlaneWorld : public ParticleCollisionQuery {
public:
    void Add(FakePlane& plane) { _planes.push_back(&plane); }

    bool Cast(const Vector3& origin, const Vector3& direction, float radius, float maxDistance,
              std::uint32_t layerMask, ParticleCastHit& hit) override {
        ++casts;
        lastRadius = radius;
        bool found = false;
        for (FakePlane* plane : _planes) {
            if (!(layerMask & (1u << plane->GetGameObject().Layer())))
                continue;
            const float approach = -Vec3::Dot(direction, plane->_normal);
            const float height = Vec3::Dot(origin - plane->_point, plane->_normal);
            if (approach <= 0.0f || height < radius)
                continue;
            const float distance = (height - radius) / approach;
            if (distance > maxDistance || (found && distance >= hit.distance))
                continue;
            found = true;
            hit.distance = distance;
            hit.normal = plane->_normal;
            hit.point = origin + direction * distance - plane->_normal * radius;
            hit.collider = plane;
        }
        return found;
    }
    Vector3 Gravity() const override { return gravity; }

    Vector3 gravity{0.0f, -10.0f, 0.0f};
    int casts = 0;
    float lastRadius = -1.0f;

private:
    std::vector<FakePlane*> _planes;
};

// Journals "<object>.OnParticleCollision(<other>)", and the events its emitter reports for the pair.
class CollisionRecorder : public Behaviour, public IParticleCollisionHandler {
public:
    explicit CollisionRecorder(Journal* journal = nullptr) : _journal(journal) {}

    void FixedUpdate() override {
        if (_journal)
            _journal->Add(Name() + ".FixedUpdate");
    }
    void OnParticleCollision(GameObject& other) override {
        inFixedStep = inFixedStep && Time::InFixedStep();
        if (_journal)
            _journal->Add(Name() + ".OnParticleCollision(" + other.Name() + ")");
        ++reports;
        // The emitter is on whichever side of the pair carries one.
        auto* emitter = other.GetComponent<ParticleSystem>();
        GameObject* struck = &GetGameObject();
        if (!emitter) {
            emitter = GetComponent<ParticleSystem>();
            struck = &other;
        }
        if (emitter) {
            emitter->GetCollisionEvents(*struck, _events);
            events.insert(events.end(), _events.begin(), _events.end());
        }
        if (onReport)
            onReport(other);
    }

    Journal* _journal;
    int reports = 0;
    bool inFixedStep = true;
    std::vector<ParticleCollisionEvent> events;
    std::function<void(GameObject&)> onReport;

private:
    std::vector<ParticleCollisionEvent> _events;
};

inline ParticleBurst Burst(int count, float time = 0.0f, int cycles = 1, float interval = 0.01f) {
    ParticleBurst b;
    b.count = count;
    b.time = time;
    b.cycles = cycles;
    b.interval = interval;
    return b;
}

class ParticleTest : public EngineTest {
protected:
    // An emitter that does nothing until told: no play on awake, no emission rate, no shape, speed 0,
    // lifetime 1 s. `configure` runs before the object is activated.
    ParticleSystem& MakeEmitter(const std::string& name = "Emitter",
                                const std::function<void(ParticleSystem&)>& configure = {}) {
        GameObject& object = Create(name);
        object.SetActive(false);
        auto& emitter = object.AddComponent<ParticleSystem>();
        emitter.Main().playOnAwake = false;
        emitter.Main().startLifetime = 1.0f;
        emitter.Main().startSpeed = 0.0f;
        emitter.Emission().rateOverTime = 0.0f;
        emitter.Shape().enabled = false;
        if (configure)
            configure(emitter);
        object.SetActive(true);
        return emitter;
    }

    ParticleWorld& World() { return engine.Service<ParticleWorld>(); }
};

}  // namespace daub::testing
