// 30 enemies knocked down at once and getting up: the engine's frames (one physics step each) against a bare
// Bullet world of the same bones and joints that replays what the engine's run did to them, recorded step by
// step: the bodies' state after the first step, every kinematic switch, the kinematic bones' poses during
// the blend and the lift bones' velocities during the lift. The ratio of the two is what the engine, the
// ragdoll controllers and the routines add to the stepping itself.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/ragdoll_demo/DemoChecks.h"
#include "content/HumanoidSkeleton.h"
#include "content_types/ContentTypes.h"
#include "paint/PaintingManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/io/Paths.h"
#include "platform/physics/BareWorld.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Prefabs.h"
#include "ragdoll/CombatRagdoll.h"
#include "ragdoll/RagdollBone.h"
#include "ragdoll/RagdollController.h"

namespace daub {
namespace {

constexpr int kEnemies = 30;
constexpr float kStep = 0.02f;  // one step a frame
constexpr int kSteps = 200;     // down at the first, up again by about the 170th

struct BodyState {
    bool kinematic = false;
    bool setVelocity = false;  // the lift set it before this step
    Vector3 position{0.0f}, velocity{0.0f}, angularVelocity{0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
};
// [step][body]: what the bare world applies before that step; step 0 is the state to start from.
using Recording = std::vector<std::vector<BodyState>>;

struct Crowd {
    std::unique_ptr<Engine> engine;
    std::vector<CombatRagdoll*> knockdowns;
    std::vector<Rigidbody*> bodies;  // every bone, enemy by enemy in skeleton order
    std::vector<bool> liftBone;
};

void UseContentRoot() {
    if (!std::getenv("DAUB_ASSETS"))
        Paths::SetContentRoot(DAUB_SOURCE_ASSETS);
}

Vector3 Spot(int i) {
    return {1.6f * static_cast<float>(i % 6) - 4.0f, 0.0f, 1.6f * static_cast<float>(i / 6) - 3.0f};
}

// Built, woken and knocked down by one blast each; the first step taken.
Crowd KnockDown() {
    Crowd crowd;
    crowd.engine = std::make_unique<Engine>();
    // The engine's own registry, through which the enemies' clip events find their operations too.
    RegisterContentTypes(ComponentRegistry::Of(*crowd.engine));
    GameObject& floor = CreateGameObject("Floor");
    floor.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
    ragdoll_demo::AddFloorCollider(floor, 60.0f);
    // As in a level: the enemies' bodies are paintable.
    CreateGameObject("PaintingManager").AddComponent<PaintingManager>();
    std::vector<GameObject*> enemies;
    for (int i = 0; i < kEnemies; ++i) {
        GameObject* enemy = Prefabs::Instantiate("prefabs/Enemy.json");
        enemy->GetTransform().SetPosition(Spot(i));
        enemies.push_back(enemy);
    }
    crowd.engine->RunFrames(2, kStep);
    for (GameObject* enemy : enemies) {
        auto* knockdown = enemy->GetComponent<CombatRagdoll>();
        crowd.knockdowns.push_back(knockdown);
        knockdown->KnockDown(1.0f);
        const Vector3 at = enemy->GetTransform().Position();
        ragdoll_demo::Blast(*enemy, 4.0f, 2.5f, 1.0f, at.x + 0.2f, 1.0f, at.z - 0.5f);
        for (const Ref<RagdollBone>& bone : enemy->GetComponent<RagdollController>()->RagdollBones()) {
            crowd.bodies.push_back(bone->ThisRigidbody());
            crowd.liftBone.push_back(bone->GetGameObject().Name() == "Spine");
        }
    }
    crowd.engine->Step(kStep);
    return crowd;
}

std::vector<BodyState> Snapshot(const Crowd& crowd, bool lifting) {
    std::vector<BodyState> states(crowd.bodies.size());
    for (std::size_t i = 0; i < crowd.bodies.size(); ++i) {
        const Rigidbody& body = *crowd.bodies[i];
        BodyState& s = states[i];
        s.kinematic = body.IsKinematic();
        s.position = body.GetTransform().Position();
        s.rotation = body.GetTransform().Rotation();
        s.velocity = body.Velocity();
        s.angularVelocity = body.AngularVelocity();
        s.setVelocity = lifting && crowd.liftBone[i] && !s.kinematic;
    }
    return states;
}

Recording Record() {
    Crowd crowd = KnockDown();
    Recording recording;
    recording.push_back(Snapshot(crowd, false));
    for (int step = 1; step < kSteps; ++step) {
        crowd.engine->Step(kStep);
        bool lifting = false;
        for (const CombatRagdoll* k : crowd.knockdowns)
            lifting = lifting || k->IsLifting();
        recording.push_back(Snapshot(crowd, lifting));
    }
    crowd.engine->Scenes().UnloadAll();
    return recording;
}

btTransform Pose(const content::HumanoidBone& bone, const Vector3& position, const Quaternion& rotation) {
    const btQuaternion q(rotation.x, rotation.y, rotation.z, rotation.w);
    const btVector3 centre(0.0f, 0.5f * (content::SegmentStart(bone) + content::SegmentEnd(bone)), 0.0f);
    return btTransform(q, btVector3(position.x, position.y, position.z) + quatRotate(q, centre));
}

// The same bones, joints, friction, damping and sleep thresholds as the engine makes of the humanoid.
struct BareWorld : testing::BareWorld {
    std::vector<float> masses;
    std::vector<bool> kinematic;

    explicit BareWorld(const std::vector<BodyState>& start) : testing::BareWorld(30.0f) {
        const float angularDamping = testing::BareAngularDamping(0.5f, kStep);
        const auto& table = content::HumanoidBones();
        for (int h = 0; h < kEnemies; ++h) {
            const std::size_t first = bodies.size();
            for (const content::HumanoidBone& bone : table) {
                const BodyState& s = start[bodies.size()];
                testing::BareCapsule capsule;
                capsule.radius = bone.radius;
                capsule.innerHeight = content::SegmentEnd(bone) - content::SegmentStart(bone);
                capsule.mass = bone.mass;
                capsule.angularDamping = angularDamping;
                capsule.pose = Pose(bone, s.position, s.rotation);
                capsule.velocity = btVector3(s.velocity.x, s.velocity.y, s.velocity.z);
                capsule.angularVelocity =
                    btVector3(s.angularVelocity.x, s.angularVelocity.y, s.angularVelocity.z);
                btRigidBody& a = AddCapsule(capsule);
                masses.push_back(bone.mass);
                kinematic.push_back(false);
                if (bone.parent < 0)
                    continue;
                btRigidBody& b = *bodies[first + static_cast<std::size_t>(bone.parent)];
                const btVector3 centre(0.0f, 0.5f * (content::SegmentStart(bone) + content::SegmentEnd(bone)),
                                       0.0f);
                // Twist along the bone's +Y, swing 1 about X.
                const btMatrix3x3 basis(0, 0, 1, 1, 0, 0, 0, 1, 0);
                const btTransform frameA(basis, -centre);
                // The joint's rest is the bind pose, as the engine made it when the bones were built.
                const btTransform bindA = Pose(bone, bone.position, content::HumanoidBoneRotation(bone));
                const content::HumanoidBone& parent = table[static_cast<std::size_t>(bone.parent)];
                const btTransform bindB =
                    Pose(parent, parent.position, content::HumanoidBoneRotation(parent));
                AddJoint(a, b, frameA, bindB.inverse() * bindA * frameA,
                         {bone.lowTwist, bone.highTwist, bone.swing1, bone.swing2});
            }
        }
        Join();
    }

    void SetKinematic(std::size_t i, bool value) {
        btRigidBody& body = *bodies[i];
        world.removeRigidBody(&body);
        int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
        if (value) {
            body.setMassProps(0.0f, btVector3(0, 0, 0));
            body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            body.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            body.setMassProps(masses[i], inertias[i]);
            body.setCollisionFlags(flags);
            body.forceActivationState(ACTIVE_TAG);
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
        }
        body.updateInertiaTensor();
        world.addRigidBody(&body);
        kinematic[i] = value;
    }

    void Apply(const std::vector<BodyState>& states) {
        const auto& table = content::HumanoidBones();
        for (std::size_t i = 0; i < states.size(); ++i) {
            const BodyState& s = states[i];
            if (s.kinematic != kinematic[i])
                SetKinematic(i, s.kinematic);
            btRigidBody& body = *bodies[i];
            if (s.kinematic) {
                const btTransform target = Pose(table[i % table.size()], s.position, s.rotation);
                body.setWorldTransform(target);
                body.setInterpolationWorldTransform(target);
            } else if (s.setVelocity) {
                body.setLinearVelocity(btVector3(s.velocity.x, s.velocity.y, s.velocity.z));
                body.activate(true);
            }
        }
    }
};

// The stepped loops on their own, so that callgrind can count their instructions alone:
//   valgrind --tool=callgrind --toggle-collect='*EngineSteps*' --toggle-collect='*ReplaySteps*'
//   bench_ragdoll_replay
[[gnu::noinline]] void EngineSteps(Engine& engine, int from, int to) {
    for (int step = from; step < to; ++step)
        engine.Step(kStep);
}
[[gnu::noinline]] void ReplaySteps(BareWorld& bare, const Recording& recording, int from, int to) {
    for (int step = from; step < to; ++step) {
        bare.Apply(recording[static_cast<std::size_t>(step - 1)]);
        bare.world.stepSimulation(kStep, 0);
    }
}

void BM_EngineKnockDownAndGetUp(benchmark::State& state) {
    UseContentRoot();
    double height = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        Crowd crowd = KnockDown();
        state.ResumeTiming();
        EngineSteps(*crowd.engine, 1, kSteps / 2);
        state.PauseTiming();
        // Halfway, mid-lift: how high the bodies hang, to compare with the replay.
        height = 0.0;
        for (const Rigidbody* body : crowd.bodies)
            height += body->GetTransform().Position().y / static_cast<double>(crowd.bodies.size());
        state.ResumeTiming();
        EngineSteps(*crowd.engine, kSteps / 2, kSteps);
        state.PauseTiming();
        crowd.engine->Scenes().UnloadAll();
        crowd.engine.reset();
        state.ResumeTiming();
    }
    state.counters["steps"] = benchmark::Counter(kSteps - 1, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["mid_height"] = height;
}
BENCHMARK(BM_EngineKnockDownAndGetUp)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_BareBulletReplay(benchmark::State& state) {
    UseContentRoot();
    const Recording recording = Record();
    double height = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto bare = std::make_unique<BareWorld>(recording.front());
        state.ResumeTiming();
        ReplaySteps(*bare, recording, 1, kSteps / 2);
        state.PauseTiming();
        height = 0.0;
        for (const auto& body : bare->bodies)
            height += body->getCenterOfMassPosition().y() / static_cast<double>(bare->bodies.size());
        state.ResumeTiming();
        ReplaySteps(*bare, recording, kSteps / 2, kSteps);
        state.PauseTiming();
        bare.reset();
        state.ResumeTiming();
    }
    state.counters["steps"] = benchmark::Counter(kSteps - 1, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["mid_height"] = height;
}
BENCHMARK(BM_BareBulletReplay)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace daub

BENCHMARK_MAIN();
