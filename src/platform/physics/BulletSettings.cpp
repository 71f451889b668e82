#include "platform/physics/BulletSettings.h"

#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>

#include <algorithm>
#include <numeric>
#include <utility>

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

std::vector<std::size_t> JoinOrder(const std::vector<btVector3>& centres) {
    std::vector<std::size_t> items(centres.size());
    std::iota(items.begin(), items.end(), std::size_t{0});
    std::vector<std::size_t> order;
    order.reserve(items.size());
    // Ranges of `items` still to split, taken first in first out: one level of the split after another.
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    if (items.empty())
        return order;
    ranges.reserve(items.size());
    ranges.emplace_back(0, items.size());
    for (std::size_t next = 0; next < ranges.size(); ++next) {
        const auto [begin, end] = ranges[next];
        btVector3 low = centres[items[begin]];
        btVector3 high = low;
        for (std::size_t i = begin + 1; i < end; ++i) {
            low.setMin(centres[items[i]]);
            high.setMax(centres[items[i]]);
        }
        const int axis = (high - low).maxAxis();
        const std::size_t middle = begin + (end - begin) / 2;
        const auto before = [&centres, axis](std::size_t a, std::size_t b) {
            const btScalar x = centres[a][axis];
            const btScalar y = centres[b][axis];
            return x < y || (x == y && a < b);
        };
        const auto first = items.begin();
        std::nth_element(first + static_cast<std::ptrdiff_t>(begin),
                         first + static_cast<std::ptrdiff_t>(middle),
                         first + static_cast<std::ptrdiff_t>(end), before);
        order.push_back(items[middle]);
        if (begin < middle)
            ranges.emplace_back(begin, middle);
        if (middle + 1 < end)
            ranges.emplace_back(middle + 1, end);
    }
    return order;
}

void JoinInOrder(btDiscreteDynamicsWorld& world, std::vector<JoiningObject>& batch) {
    const auto add = [&world](const JoiningObject& joining) {
        if (joining.body)
            world.addRigidBody(static_cast<btRigidBody*>(joining.object), joining.group, joining.mask);
        else
            world.addCollisionObject(joining.object, joining.group, joining.mask);
    };
    if (batch.size() < kOrderedJoinFrom) {
        for (const JoiningObject& joining : batch)
            add(joining);
        batch.clear();
        return;
    }
    std::vector<btVector3> centres;
    centres.reserve(batch.size());
    for (const JoiningObject& joining : batch) {
        btVector3 low, high;
        joining.object->getCollisionShape()->getAabb(joining.object->getWorldTransform(), low, high);
        centres.push_back(0.5f * (low + high));
    }
    for (const std::size_t i : JoinOrder(centres))
        add(batch[i]);
    batch.clear();
}

}  // namespace daub::detail
