#include "platform/physics/BulletWorld.h"

// Bodies asleep on something that leaves the world or moves away would otherwise hang where they were: Bullet
// wakes a body only through contact with a moving one, and a collider that is gone touches nothing.
namespace daub::detail {

namespace {

constexpr float kWakeMargin = 0.05f;  // how near counts as touching

struct WakeCallback final : btBroadphaseAabbCallback {
    const btCollisionObject* except;
    explicit WakeCallback(const btCollisionObject* e) : except(e) {}
    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (object && object != except && !object->isStaticOrKinematicObject() && !object->isActive())
            object->activate(true);
        return true;
    }
};

}  // namespace

void WorldImpl::WakeAround(const btCollisionObject& object) {
    const btCollisionShape* shape = object.getCollisionShape();
    if (!shape)
        return;
    btVector3 min, max;
    shape->getAabb(object.getWorldTransform(), min, max);
    const btVector3 margin(kWakeMargin, kWakeMargin, kWakeMargin);
    WakeCallback callback(&object);
    _world->getBroadphase()->aabbTest(min - margin, max + margin, callback);
}

}  // namespace daub::detail
