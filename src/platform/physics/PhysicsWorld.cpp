/*
 * Ties the Bullet-backed WorldImpl to one engine and gives game code a static way in. The
 * constructor hooks the step and the interpolation into the engine's frame; the other methods
 * check their arguments where needed and forward to the WorldImpl. The Physics functions find
 * their world through Current, which remembers the last engine and its world in two file-level
 * pointers. Those pointers and the hooks refer to this object, so the destructor has to undo both.
 */
#include "platform/physics/PhysicsWorld.h"
#include "platform/core/FrameOrder.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/Checks.h"

namespace daub {

namespace {

// The world of the engine that was current at the last look-up: the facade's queries come many
// times a step, and finding a service hashes its type.
const Engine* g_lastEngine = nullptr;
// Valid only together with g_lastEngine: Current sets both and the destructor clears both.
PhysicsWorld* g_lastWorld = nullptr;

// Returns true when the layer is refused, so callers leave on true. Layers 0 and 31 pass; -1 and
// 32 are logged. Where two layers are checked with ||, a bad first one hides the second from the
// log.
bool RefuseLayer(const char* query, int layer) {
    if (layer >= 0 && layer < 32)
        return false;
    Log::Error(std::string("Physics.") + query + ": layer " + std::to_string(layer) + " is outside 0..31");
    return true;
}

}  // namespace

PhysicsWorld::PhysicsWorld(Engine& engine)
    : _engine(engine), _impl(std::make_unique<detail::WorldImpl>(engine)) {
    // The step length is read from the clock each time the hook runs, so a changed fixedDeltaTime
    // counts from the next step.
    _stepHook = AddHook(engine, frame::kPhysicsStep, [this] { Step(_engine.GetClock().fixedDeltaTime); });
    _interpolationHook = AddHook(engine, frame::kPhysicsInterpolation, [this] {
        const Clock& clock = _engine.GetClock();
        if (clock.fixedDeltaTime <= 0.0f)
            return;
        // How far the frame's time has run past the last fixed step, as a share of one step: time
        // 1.03, fixedTime 1.02 and a step of 0.02 give 0.5. The clamp keeps poses from being
        // extrapolated when the clocks are further apart, and the check above avoids dividing by
        // zero.
        const double alpha = (clock.time - clock.fixedTime) / clock.fixedDeltaTime;
        _impl->Interpolate(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
    });
}

PhysicsWorld::~PhysicsWorld() {
    // Another engine's world may be the remembered one, and then it stays. Clearing our own
    // matters because a later engine could be given the same address and would match the old entry
    // in Current.
    if (g_lastWorld == this) {
        g_lastEngine = nullptr;
        g_lastWorld = nullptr;
    }
    // Both hooks capture this, so they must go before the object does. The engine is held by
    // reference and has to be alive here.
    _engine.RemoveHook(_stepHook);
    _engine.RemoveHook(_interpolationHook);
}

PhysicsWorld& PhysicsWorld::Of(const Component& component) {
    return component.GetGameObject().GetScene().GetEngine().Service<PhysicsWorld>();
}

PhysicsWorld& PhysicsWorld::Current() {
    const Engine& engine = Engine::Current();
    if (&engine != g_lastEngine) {
        // The engine is noted only after Service has returned, so a throw while the world is being
        // made leaves the old pair matching.
        g_lastWorld = &Engine::Current().Service<PhysicsWorld>();  // made on first use
        g_lastEngine = &engine;
    }
    return *g_lastWorld;
}

void PhysicsWorld::Step(float seconds) {
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // lengths. Such calls do not count as steps.
    if (!(seconds > 0.0f))
        return;
    // Counted before the work, so code that runs during the step already reads the new number.
    ++_stepCount;
    _impl->Step(seconds);
}

const StepWork& PhysicsWorld::Work() const {
    return _impl->Work();
}

Vector3 PhysicsWorld::Gravity() const {
    return _impl->Gravity();
}

void PhysicsWorld::SetGravity(const Vector3& gravity) {
    if (detail::RefuseNonFinite("Physics.SetGravity", "gravity", gravity,
                                "the gravity stays " + detail::Format(Gravity())))
        return;
    _impl->SetGravity(gravity);
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (RefuseLayer("IgnoreLayerCollision", a) || RefuseLayer("IgnoreLayerCollision", b))
        return;
    // The WorldImpl stores whether layers collide, the opposite of ignore; the getter below turns
    // it back.
    _impl->SetLayersCollide(a, b, !ignore);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    // A layer out of range is logged and reads as not ignored.
    if (RefuseLayer("GetIgnoreLayerCollision", a) || RefuseLayer("GetIgnoreLayerCollision", b))
        return false;
    return !_impl->LayersCollide(a, b);
}

void PhysicsWorld::SetQueriesHitTriggers(bool hit) {
    // The flag lives in the WorldImpl because the query callbacks read it there.
    _impl->queriesHitTriggers = hit;
}
bool PhysicsWorld::QueriesHitTriggers() const {
    return _impl->queriesHitTriggers;
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                           RaycastHit* hit, std::uint32_t layerMask) {
    return _impl->Raycast(origin, direction, maxDistance, hit, layerMask);
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                              float maxDistance, RaycastHit& hit, std::uint32_t layerMask) {
    return _impl->SphereCast(origin, radius, direction, maxDistance, hit, layerMask);
}

int PhysicsWorld::OverlapSphere(const Vector3& centre, float radius, std::vector<Collider*>& results,
                                std::uint32_t layerMask) {
    return _impl->OverlapSphere(centre, radius, results, layerMask);
}

void PhysicsWorld::SyncTransforms() {
    _impl->SyncFromTransforms(false);
}

// ---- the game's facade ----

Vector3 Physics::Gravity() {
    // Even a plain getter can create the world, since Current asks the engine for the service.
    return PhysicsWorld::Current().Gravity();
}
void Physics::SetGravity(const Vector3& gravity) {
    PhysicsWorld::Current().SetGravity(gravity);
}
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    PhysicsWorld::Current().IgnoreLayerCollision(a, b, ignore);
}
bool Physics::GetIgnoreLayerCollision(int a, int b) {
    return PhysicsWorld::Current().GetIgnoreLayerCollision(a, b);
}
void Physics::SetQueriesHitTriggers(bool hit) {
    PhysicsWorld::Current().SetQueriesHitTriggers(hit);
}
bool Physics::QueriesHitTriggers() {
    return PhysicsWorld::Current().QueriesHitTriggers();
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit,
                      std::uint32_t layerMask) {
    return PhysicsWorld::Current().Raycast(origin, direction, maxDistance, &hit, layerMask);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      std::uint32_t layerMask) {
    // The null hit asks for a yes or no only, and the query then skips filling in the details.
    return PhysicsWorld::Current().Raycast(origin, direction, maxDistance, nullptr, layerMask);
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, float maxDistance,
                         RaycastHit& hit, std::uint32_t layerMask) {
    return PhysicsWorld::Current().SphereCast(origin, radius, direction, maxDistance, hit, layerMask);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& centre, float radius, std::uint32_t layerMask) {
    // A new vector for each call; the overload below lets a frequent caller keep its storage.
    std::vector<Collider*> results;
    PhysicsWorld::Current().OverlapSphere(centre, radius, results, layerMask);
    return results;
}

int Physics::OverlapSphere(const Vector3& centre, float radius, std::vector<Collider*>& results,
                           std::uint32_t layerMask) {
    return PhysicsWorld::Current().OverlapSphere(centre, radius, results, layerMask);
}

void Physics::SyncTransforms() {
    PhysicsWorld::Current().SyncTransforms();
}

}  // namespace daub
