#include "platform/physics/BulletSettings.h"

#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>

#include <algorithm>

namespace daub::detail {

namespace {

// Bullet scales a shape's contact threshold by its size, which leaves a limb's capsule a few millimetres:
// a falling limb then meets the ground only once it is inside it. Points at a positive distance let the
// solver stop the approach within the step instead.
template <class Base>
class ReachingCapsule final : public Base {
public:
    ReachingCapsule(float radius, float inner) : Base(radius, inner) {}
    btScalar getContactBreakingThreshold(btScalar factor) const override {
        return std::max(Base::getContactBreakingThreshold(factor), kCapsuleContactReach * this->getRadius());
    }
};

// Half the joints': with Bullet's 10 against the joints' 30, the joints' later iterations undid what contacts
// had solved and pushed limbs into the ground.
constexpr int kContactIterations = kJointIterations / 2;

}  // namespace

std::unique_ptr<btCollisionShape> MakeCapsuleShape(float radius, float innerHeight, int direction) {
    switch (direction) {
        case 0:
            return std::make_unique<ReachingCapsule<btCapsuleShapeX>>(radius, innerHeight);
        case 2:
            return std::make_unique<ReachingCapsule<btCapsuleShapeZ>>(radius, innerHeight);
        default:
            return std::make_unique<ReachingCapsule<btCapsuleShape>>(radius, innerHeight);
    }
}

void ConfigureWorld(btCollisionDispatcher& dispatcher, btDiscreteDynamicsWorld& world) {
    // A capsule lying down touches at both ends in the same step, not one end now and the other later. Not
    // for every pair: a sphere's extra points would lie off its centre and roll it.
    static btGjkEpaPenetrationDepthSolver penetration;
    static btConvexConvexAlgorithm::CreateFunc multipoint = [] {
        btConvexConvexAlgorithm::CreateFunc f(&penetration);
        f.m_numPerturbationIterations = 3;
        f.m_minimumPointsPerturbationThreshold = 3;
        return f;
    }();
    for (const int other : {BOX_SHAPE_PROXYTYPE, TRIANGLE_SHAPE_PROXYTYPE}) {
        dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, other, &multipoint);
        dispatcher.registerCollisionCreateFunc(other, CAPSULE_SHAPE_PROXYTYPE, &multipoint);
    }
    btContactSolverInfo& info = world.getSolverInfo();
    info.m_numIterations = kContactIterations;
}

}  // namespace daub::detail
