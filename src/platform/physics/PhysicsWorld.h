#pragma once
// The physics world of one engine, made on first use: Engine::Service<PhysicsWorld>(). It steps
// in the fixed-step phase (after FixedUpdate), then writes dynamic bodies' poses to their
// transforms and hands out contact reports. Game code normally goes through Physics:: instead.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/math/Types.h"
#include "platform/physics/Physics.h"

namespace daub {

class Component;

namespace detail {
class WorldImpl;
}

class PhysicsWorld final : public EngineService {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of the engine that runs the component's scene.
    static PhysicsWorld& Of(const Component& component);
    static PhysicsWorld& Current();

    Vector3 Gravity() const;
    void SetGravity(const Vector3& gravity);
    void IgnoreLayerCollision(int a, int b, bool ignore);
    bool GetIgnoreLayerCollision(int a, int b) const;
    void SetQueriesHitTriggers(bool hit);
    bool QueriesHitTriggers() const;

    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit* hit,
                 std::uint32_t layerMask);
    bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, float maxDistance,
                    RaycastHit& hit, std::uint32_t layerMask);
    int OverlapSphere(const Vector3& centre, float radius, std::vector<Collider*>& results,
                      std::uint32_t layerMask);
    void SyncTransforms();

    // One physics step of `seconds`; the engine's fixed-step hook calls this.
    void Step(float seconds);
    std::uint64_t StepCount() const { return _stepCount; }
    const StepWork& Work() const;

    detail::WorldImpl& Impl() { return *_impl; }

private:
    Engine& _engine;
    std::unique_ptr<detail::WorldImpl> _impl;
    Engine::HookId _stepHook = 0;
    Engine::HookId _interpolationHook = 0;
    std::uint64_t _stepCount = 0;
};

}  // namespace daub
