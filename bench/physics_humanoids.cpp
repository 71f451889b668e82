// Ragdoll humanoids (11 capsule bodies joined by cone-twist joints) dropped onto the ground and
// left to settle for 1.5 s, with 256 ray casts after every step: once through the engine's physics
// (PhysicsWorld::Step and Physics::Raycast) and once in the same Bullet world built and stepped
// directly. The ratio of the two is the wrapper's overhead.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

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

struct Bone {
    int parent;
    Vector3 joint;  // where the bone object stands, and the joint with its parent
    int direction;
    Vector3 centre;
    float radius, height, mass;
    Vector3 axis, swingAxis;
    float lowTwist, highTwist, swing1, swing2;
};

const Bone kBones[] = {
    {-1, {0, 1.0f, 0}, 0, {0, 0, 0}, 0.12f, 0.35f, 3.0f, {0, 1, 0}, {1, 0, 0}, 0, 0, 0, 0},
    {0, {0, 1.1f, 0}, 1, {0, 0.2f, 0}, 0.14f, 0.4f, 3.0f, {0, 1, 0}, {1, 0, 0}, -20, 20, 20, 10},
    {1, {0, 1.55f, 0}, 1, {0, 0.12f, 0}, 0.1f, 0.25f, 1.0f, {0, 1, 0}, {1, 0, 0}, -30, 30, 30, 20},
    {1, {-0.2f, 1.45f, 0}, 0, {-0.15f, 0, 0}, 0.06f, 0.3f, 1.0f, {-1, 0, 0}, {0, 0, 1}, -30, 30, 60, 40},
    {3, {-0.5f, 1.45f, 0}, 0, {-0.15f, 0, 0}, 0.05f, 0.3f, 0.7f, {-1, 0, 0}, {0, 1, 0}, -10, 10, 60, 10},
    {1, {0.2f, 1.45f, 0}, 0, {0.15f, 0, 0}, 0.06f, 0.3f, 1.0f, {1, 0, 0}, {0, 0, 1}, -30, 30, 60, 40},
    {5, {0.5f, 1.45f, 0}, 0, {0.15f, 0, 0}, 0.05f, 0.3f, 0.7f, {1, 0, 0}, {0, 1, 0}, -10, 10, 60, 10},
    {0, {-0.1f, 0.95f, 0}, 1, {0, -0.22f, 0}, 0.08f, 0.45f, 1.5f, {0, -1, 0}, {1, 0, 0}, -15, 15, 50, 25},
    {7, {-0.1f, 0.5f, 0}, 1, {0, -0.22f, 0}, 0.07f, 0.45f, 1.0f, {0, -1, 0}, {1, 0, 0}, -5, 5, 60, 5},
    {0, {0.1f, 0.95f, 0}, 1, {0, -0.22f, 0}, 0.08f, 0.45f, 1.5f, {0, -1, 0}, {1, 0, 0}, -15, 15, 50, 25},
    {9, {0.1f, 0.5f, 0}, 1, {0, -0.22f, 0}, 0.07f, 0.45f, 1.0f, {0, -1, 0}, {1, 0, 0}, -5, 5, 60, 5},
};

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
    for (int h = 0; h < humanoids; ++h) {
        std::vector<daub::GameObject*> bones;
        for (const Bone& layout : kBones) {
            daub::Transform* parent = layout.parent >= 0
                                          ? &bones[static_cast<std::size_t>(layout.parent)]->GetTransform()
                                          : nullptr;
            daub::GameObject& bone = daub::CreateGameObject("Bone", parent);
            bone.GetTransform().SetPosition(layout.joint + Place(h, humanoids));
            auto& capsule = bone.AddComponent<daub::CapsuleCollider>();
            capsule.SetDirection(layout.direction);
            capsule.SetCentre(layout.centre);
            capsule.SetRadius(layout.radius);
            capsule.SetHeight(layout.height);
            auto& body = bone.AddComponent<daub::Rigidbody>();
            body.SetMass(layout.mass);
            if (parent) {
                auto& joint = bone.AddComponent<daub::CharacterJoint>();
                joint.SetConnectedBody(parent->GetGameObject().GetComponent<daub::Rigidbody>());
                joint.SetAxis(layout.axis);
                joint.SetSwingAxis(layout.swingAxis);
                joint.SetLowTwistLimit(layout.lowTwist);
                joint.SetHighTwistLimit(layout.highTwist);
                joint.SetSwing1Limit(layout.swing1);
                joint.SetSwing2Limit(layout.swing2);
            } else {
                // Each pelvis turns a little differently, so that the humanoids fall in different ways.
                body.SetAngularVelocity(Vector3(0.3f * static_cast<float>(h % 5) - 0.6f, 0.0f, 1.0f));
            }
            bones.push_back(&bone);
        }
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

// Matches what the engine makes: capsules at their centres, cone twists with the twist range
// centred on frame A, the same friction, damping and sleep thresholds.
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
        const float angularDamping = 1.0f - std::pow(1.0f + 0.05f * kStep, -1.0f / kStep);
        for (int h = 0; h < humanoids; ++h) {
            const std::size_t first = bodies.size();
            for (const Bone& layout : kBones) {
                const float inner = std::max(layout.height - 2.0f * layout.radius, 0.0f);
                std::unique_ptr<btCollisionShape> shape;
                if (layout.direction == 0)
                    shape = std::make_unique<btCapsuleShapeX>(layout.radius, inner);
                else
                    shape = std::make_unique<btCapsuleShape>(layout.radius, inner);
                btVector3 inertia;
                shape->calculateLocalInertia(layout.mass, inertia);
                btRigidBody::btRigidBodyConstructionInfo info(layout.mass, nullptr, shape.get(), inertia);
                info.m_friction = 0.6f;
                info.m_linearSleepingThreshold = 0.1f;
                info.m_angularSleepingThreshold = 0.1f;
                auto body = std::make_unique<btRigidBody>(info);
                const Vector3 at = layout.joint + Place(h, humanoids) + layout.centre;
                body->setCenterOfMassTransform(
                    btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
                body->setDamping(0.0f, angularDamping);
                if (layout.parent < 0)
                    body->setAngularVelocity(btVector3(0.3f * static_cast<float>(h % 5) - 0.6f, 0.0f, 1.0f));
                world.addRigidBody(body.get());
                shapes.push_back(std::move(shape));
                bodies.push_back(std::move(body));
                if (layout.parent < 0)
                    continue;
                btRigidBody& a = *bodies.back();
                btRigidBody& b = *bodies[first + static_cast<std::size_t>(layout.parent)];
                const btVector3 x = btVector3(layout.axis.x, layout.axis.y, layout.axis.z).normalized();
                const btVector3 s(layout.swingAxis.x, layout.swingAxis.y, layout.swingAxis.z);
                const btVector3 z = (s - s.dot(x) * x).normalized();
                const btVector3 y = z.cross(x);
                const btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
                btTransform frameA(basis, btVector3(-layout.centre.x, -layout.centre.y, -layout.centre.z));
                const btTransform frameB =
                    b.getCenterOfMassTransform().inverse() * a.getCenterOfMassTransform() * frameA;
                const float low = layout.lowTwist * kPi / 180.0f;
                const float high = layout.highTwist * kPi / 180.0f;
                frameA = frameA * btTransform(btQuaternion(btVector3(1, 0, 0), -0.5f * (low + high)));
                auto joint = std::make_unique<btConeTwistConstraint>(a, b, frameA, frameB);
                joint->setLimit(layout.swing1 * kPi / 180.0f, layout.swing2 * kPi / 180.0f,
                                0.5f * (high - low));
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
