// Ragdoll humanoids (the humanoid builder's 12 capsule bodies and 11 joints) dropped onto the ground and
// left to settle for 1.5 s, with 256 ray casts after every step: once through the engine's physics
// (PhysicsWorld::Step and Physics::Raycast) and once in the same Bullet world built and stepped
// directly. The ratio of the two is the wrapper's overhead.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/Humanoid.h"
#include "content/HumanoidSkeleton.h"
#include "platform/core/Engine.h"
#include "platform/core/Objects.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace {

using daub::Vector3;

constexpr float kStep = 0.02f;
constexpr int kSteps = 75;
constexpr int kRaysPerSide = 16;  // 256 rays a step
constexpr float kSpacing = 2.5f;
constexpr float kLift = 1.0f;
constexpr float kPi = 3.14159265f;

int Columns(int humanoids) {
    return static_cast<int>(std::ceil(std::sqrt(static_cast<float>(humanoids))));
}

Vector3 Place(int index, int humanoids) {
    const int columns = Columns(humanoids);
    return Vector3((index % columns) * kSpacing, kLift, (index / columns) * kSpacing);
}

// Straight down over the area the humanoids fall in.
void Ray(int i, int humanoids, btVector3& from, btVector3& to) {
    const float extent = Columns(humanoids) * kSpacing;
    const float x = -1.0f + (extent + 1.0f) * (static_cast<float>(i % kRaysPerSide) + 0.5f) / kRaysPerSide;
    const float z = -1.0f + (extent + 1.0f) * (static_cast<float>(i / kRaysPerSide) + 0.5f) / kRaysPerSide;
    from = btVector3(x, 5.0f, z);
    to = btVector3(x, -1.0f, z);
}

// Steps per second, and the share of rays that hit a humanoid rather than the ground (about the
// same in both worlds when they simulate the same thing).
void Report(benchmark::State& state, int hits) {
    state.counters["steps"] =
        benchmark::Counter(static_cast<double>(kSteps), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["hit_share"] = static_cast<double>(hits) / (static_cast<double>(state.iterations()) *
                                                               kSteps * kRaysPerSide * kRaysPerSide);
}

// ---- through the engine ----

void BuildEngineScene(int humanoids) {
    daub::GameObject& ground = daub::CreateGameObject("Ground");
    ground.GetTransform().SetPosition(Vector3(0.0f, -0.5f, 0.0f));
    ground.AddComponent<daub::BoxCollider>().SetSize(Vector3(200.0f, 1.0f, 200.0f));
    daub::content::HumanoidLook look;
    look.kinematicBones = false;
    look.withMesh = false;
    look.withWholeBody = false;
    for (int h = 0; h < humanoids; ++h) {
        daub::GameObject& root = daub::CreateGameObject("Humanoid");
        root.GetTransform().SetPosition(Place(h, humanoids));
        const daub::content::HumanoidParts parts = daub::content::BuildHumanoid(root, look);
        // Each hips turns a little differently, so that the humanoids fall in different ways.
        parts.bones.front()->GetComponent<daub::Rigidbody>()->SetAngularVelocity(
            Vector3(0.3f * static_cast<float>(h % 5) - 0.6f, 0.0f, 1.0f));
    }
}

void BM_EngineWorld(benchmark::State& state) {
    const int humanoids = static_cast<int>(state.range(0));
    int hits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<daub::Engine>();
        BuildEngineScene(humanoids);
        daub::PhysicsWorld& world = engine->Service<daub::PhysicsWorld>();
        world.SyncTransforms();  // everything joins the world before the clock runs
        state.ResumeTiming();
        for (int s = 0; s < kSteps; ++s) {
            world.Step(kStep);
            daub::RaycastHit hit;
            for (int r = 0; r < kRaysPerSide * kRaysPerSide; ++r) {
                btVector3 from, to;
                Ray(r, humanoids, from, to);
                if (daub::Physics::Raycast(Vector3(from.x(), from.y(), from.z()), Vector3(0.0f, -1.0f, 0.0f),
                                           from.y() - to.y(), hit))
                    hits += hit.point.y > 0.01f;
            }
        }
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    Report(state, hits);
}

// ---- the same world, directly ----

// Matches what the engine makes of the humanoid builder's bones: capsules at their centres, 6-dof joints with
// the same limits and stop settings, the same friction, damping and sleep thresholds.
struct DirectWorld {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape groundShape{btVector3(100.0f, 0.5f, 100.0f)};
    btCollisionObject ground;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;

    explicit DirectWorld(int humanoids) {
        world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
        world.setForceUpdateAllAabbs(false);
        groundShape.setMargin(0.04f);
        ground.setCollisionShape(&groundShape);
        ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0.0f, -0.5f, 0.0f)));
        ground.setFriction(0.6f);
        world.addCollisionObject(&ground);
        ground.setActivationState(ISLAND_SLEEPING);
        const float angularDamping = 1.0f - std::pow(1.0f + 0.5f * kStep, -1.0f / kStep);
        for (int h = 0; h < humanoids; ++h) {
            const std::size_t first = bodies.size();
            for (const daub::content::HumanoidBone& bone : daub::content::HumanoidBones()) {
                const float from = daub::content::SegmentStart(bone), to = daub::content::SegmentEnd(bone);
                std::unique_ptr<btCollisionShape> shape =
                    std::make_unique<btCapsuleShape>(bone.radius, to - from);
                btVector3 inertia;
                shape->calculateLocalInertia(bone.mass, inertia);
                btRigidBody::btRigidBodyConstructionInfo info(bone.mass, nullptr, shape.get(), inertia);
                info.m_friction = 0.6f;
                info.m_linearSleepingThreshold = 0.1f;
                info.m_angularSleepingThreshold = 0.1f;
                auto body = std::make_unique<btRigidBody>(info);
                const daub::Quaternion q = daub::content::HumanoidBoneRotation(bone);
                const btQuaternion rotation(q.x, q.y, q.z, q.w);
                const btVector3 centre(0.0f, 0.5f * (from + to), 0.0f);
                const Vector3 at = bone.position + Place(h, humanoids);
                body->setCenterOfMassTransform(
                    btTransform(rotation, btVector3(at.x, at.y, at.z) + quatRotate(rotation, centre)));
                body->setDamping(0.0f, angularDamping);
                if (bone.parent < 0)
                    body->setAngularVelocity(btVector3(0.3f * static_cast<float>(h % 5) - 0.6f, 0.0f, 1.0f));
                world.addRigidBody(body.get());
                shapes.push_back(std::move(shape));
                bodies.push_back(std::move(body));
                if (bone.parent < 0)
                    continue;
                btRigidBody& a = *bodies.back();
                btRigidBody& b = *bodies[first + static_cast<std::size_t>(bone.parent)];
                // Twist along the bone's Y, swing 1 about its X.
                const btMatrix3x3 basis(0, 0, 1, 1, 0, 0, 0, 1, 0);
                const btTransform frameA(basis, -centre);
                const btTransform frameB =
                    b.getCenterOfMassTransform().inverse() * a.getCenterOfMassTransform() * frameA;
                auto joint = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, frameA, frameB, RO_XYZ);
                const float d = kPi / 180.0f;
                joint->setLinearLowerLimit(btVector3(0, 0, 0));
                joint->setLinearUpperLimit(btVector3(0, 0, 0));
                joint->setAngularLowerLimit(btVector3(bone.lowTwist * d, -bone.swing2 * d, -bone.swing1 * d));
                joint->setAngularUpperLimit(btVector3(bone.highTwist * d, bone.swing2 * d, bone.swing1 * d));
                for (int axis = 0; axis < 6; ++axis) {
                    joint->setParam(BT_CONSTRAINT_STOP_ERP, 0.2f, axis);
                    joint->setParam(BT_CONSTRAINT_STOP_CFM, 1e-5f, axis);
                }
                joint->setOverrideNumSolverIterations(30);
                world.addConstraint(joint.get(), true);
                joints.push_back(std::move(joint));
            }
        }
    }
    ~DirectWorld() {
        for (auto& joint : joints)
            world.removeConstraint(joint.get());
        for (auto& body : bodies)
            world.removeRigidBody(body.get());
        world.removeCollisionObject(&ground);
    }
};

void BM_DirectBullet(benchmark::State& state) {
    const int humanoids = static_cast<int>(state.range(0));
    int hits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto direct = std::make_unique<DirectWorld>(humanoids);
        state.ResumeTiming();
        for (int s = 0; s < kSteps; ++s) {
            direct->world.stepSimulation(kStep, 0);
            for (int r = 0; r < kRaysPerSide * kRaysPerSide; ++r) {
                btVector3 from, to;
                Ray(r, humanoids, from, to);
                btCollisionWorld::ClosestRayResultCallback callback(from, to);
                direct->world.rayTest(from, to, callback);
                hits += callback.hasHit() && callback.m_hitPointWorld.y() > 0.01f;
            }
        }
        state.PauseTiming();
        direct.reset();
        state.ResumeTiming();
    }
    Report(state, hits);
}

}  // namespace

BENCHMARK(BM_EngineWorld)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectBullet)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
