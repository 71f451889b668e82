/*
 * Builds bodies from game objects and components, advances the engine and reads the world back
 * through rays, so that tests need little setup of their own. The create helpers place an object,
 * give it a collider and add a Rigidbody only for a positive mass. On the recording side,
 * collision and trigger callbacks each fill a report and pass it to one shared final step, which
 * stamps it with position and time, writes the journal line and stores it.
 */
#pragma once
// A physics world fixture: a fresh engine per test with helpers that make bodies and drive the
// world, and a recording listener that keeps every contact report in order.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "testing/EngineTest.h"

namespace daub::testing {

class PhysicsTest : public EngineTest {
protected:
    // A static box whose top face is at y = 0.
    GameObject& CreateGround(std::string name = "Ground", float halfSize = 50.0f) {
        GameObject& ground = Create(std::move(name));
        ground.GetTransform().SetPosition(Vector3(0.0f, -0.5f, 0.0f));
        // The box is 1 high and centred at y = -0.5, so it spans -1 to 0. The default halfSize of
        // 50 makes it 100 by 1 by 100.
        ground.AddComponent<BoxCollider>().SetSize(Vector3(2.0f * halfSize, 1.0f, 2.0f * halfSize));
        return ground;
    }
    // A mass of 0 makes a static collider without a Rigidbody.
    GameObject& CreateBox(std::string name, const Vector3& position, const Vector3& size = Vector3(1.0f),
                          float mass = 1.0f, Transform* parent = nullptr) {
        GameObject& box = Create(std::move(name), parent);
        // The position is set after parenting and is a world position, not an offset: (1, 5, 0)
        // under a parent at (0, 5, 0) lies one unit beside it.
        box.GetTransform().SetPosition(position);
        box.AddComponent<BoxCollider>().SetSize(size);
        if (mass > 0.0f)
            box.AddComponent<Rigidbody>().SetMass(mass);
        return box;
    }
    GameObject& CreateSphere(std::string name, const Vector3& position, float radius = 0.5f,
                             float mass = 1.0f, Transform* parent = nullptr) {
        GameObject& sphere = Create(std::move(name), parent);
        sphere.GetTransform().SetPosition(position);
        sphere.AddComponent<SphereCollider>().SetRadius(radius);
        // With a mass of 0 under a parent that has a Rigidbody, the collider becomes part of the
        // parent's body.
        if (mass > 0.0f)
            sphere.AddComponent<Rigidbody>().SetMass(mass);
        return sphere;
    }
    // Takes seconds, whereas Step counts fixed steps of 0.02 s.
    void Simulate(double seconds) { RunFor(seconds); }

    // The object must have a Rigidbody, since the result is dereferenced unchecked. One made with
    // a mass of 0 has none.
    static Rigidbody& Body(GameObject& object) { return *object.GetComponent<Rigidbody>(); }
    PhysicsWorld& World() { return engine.Service<PhysicsWorld>(); }
    // The same counter that a report stores as its step, so the two can be compared.
    std::uint64_t StepCount() const { return engine.GetClock().fixedStepCount; }

    // Straight down onto everything below `from`.
    static Collider* HitBelow(const Vector3& from, RaycastHit* hit = nullptr) {
        // Receives the hit when the caller passes no place for it. The ray is 100 long: from y =
        // 10 it ends at y = -90, and a miss gives nullptr.
        RaycastHit local;
        RaycastHit& h = hit ? *hit : local;
        return Physics::Raycast(from, Vector3(0.0f, -1.0f, 0.0f), 100.0f, h) ? h.collider : nullptr;
    }
};

// Keeps every contact and trigger report its object receives, and writes them to a journal as
// "Enter <receiver>-<other>" (or Exit, TriggerEnter, TriggerExit).
class ContactRecorder final : public Behaviour, public ICollisionHandler, public ITriggerHandler {
public:
    // Names are copied, but the collider and body pointers are borrowed and hold only as long as
    // their objects live. Trigger reports leave thisCollider, otherBody, points and
    // relativeVelocity at their defaults.
    struct Report {
        std::string kind;
        std::string other;
        Collider* otherCollider = nullptr;
        Collider* thisCollider = nullptr;
        Rigidbody* otherBody = nullptr;
        std::vector<ContactPoint> points;
        Vector3 relativeVelocity{0.0f};
        Vector3 position{0.0f};  // the receiver's position when it was told
        std::uint64_t step = 0;
        bool inFixedStep = false;
    };

    // The journal is optional and not owned, so it must outlive the recorder.
    explicit ContactRecorder(Journal* journal = nullptr) : _journal(journal) {}

    void OnCollisionEnter(const Collision& c) override { Keep("Enter", c); }
    void OnCollisionExit(const Collision& c) override { Keep("Exit", c); }
    void OnTriggerEnter(Collider& other) override { KeepTrigger("TriggerEnter", other); }
    void OnTriggerExit(Collider& other) override { KeepTrigger("TriggerExit", other); }

    const std::vector<Report>& Reports() const { return _reports; }
    int Count(const std::string& kind) const {
        int n = 0;
        // The kind must match as a whole: "Enter" does not count "TriggerEnter".
        for (const Report& r : _reports)
            n += r.kind == kind;
        return n;
    }

private:
    void Keep(const std::string& kind, const Collision& c) {
        Report r;
        r.kind = kind;
        r.other = c.GetGameObject().Name();
        r.otherCollider = &c.GetCollider();
        r.thisCollider = &c.ThisCollider();
        r.otherBody = c.GetRigidbody();
        // The contact points are copied so that the report does not depend on the Collision after
        // the callback.
        r.points.assign(c.Contacts().begin(), c.Contacts().end());
        r.relativeVelocity = c.RelativeVelocity();
        Finish(std::move(r));
    }
    void KeepTrigger(const std::string& kind, Collider& other) {
        Report r;
        r.kind = kind;
        r.other = other.Name();
        r.otherCollider = &other;
        Finish(std::move(r));
    }
    void Finish(Report r) {
        r.position = GetTransform().Position();
        r.step = Engine::Current().GetClock().fixedStepCount;
        r.inFixedStep = Time::InFixedStep();
        // The line must be written before the report is moved into the list below, as it reads the
        // report's strings.
        if (_journal)
            _journal->Add(r.kind + " " + Name() + "-" + r.other);
        _reports.push_back(std::move(r));
    }

    Journal* _journal;
    std::vector<Report> _reports;
};

}  // namespace daub::testing
