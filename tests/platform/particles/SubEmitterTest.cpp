// Sub-emitters: other emitters that emit where this one's particles are born, strike or die.
#include <gtest/gtest.h>

#include "ParticleTestSupport.h"
#include "platform/core/Objects.h"

namespace daub::testing {
namespace {

class SubEmitterTest : public ParticleTest {
protected:
    void SetUp() override {
        World().SetCollisionQuery(&planes);
        planes.gravity = Vector3(0.0f);
        GameObject& floor = Create("Floor");
        planes.Add(floor.AddComponent<FakePlane>(Vector3(0.0f), Vector3(0.0f, 1.0f, 0.0f)));
    }

    // Lives 0.1 s falling at 10 m/s from 1.5 m above the floor at (2, _, 1): it dies in the air.
    ParticleSystem& MakeParent(SubEmitterType type, ParticleSystem& sub, int count) {
        ParticleSystem& parent = MakeEmitter("Parent", [&](ParticleSystem& ps) {
            ps.Main().simulationSpace = ParticleSimulationSpace::World;
            ps.Main().startSpeed = 10.0f;
            ps.Main().startLifetime = 0.1f;
            ps.Main().startSize = 0.0f;
            ps.Collision().enabled = true;
            ps.SubEmitters().enabled = true;
            ps.SubEmitters().emitters.push_back({Ref<ParticleSystem>(&sub), type, count});
        });
        parent.GetTransform().SetPosition({2.0f, 1.5f, 1.0f});
        parent.GetTransform().SetEulerAngles({90.0f, 0.0f, 0.0f});  // +Z turned down
        return parent;
    }
    // Elsewhere, silent on its own; its particles live long enough to be counted.
    ParticleSystem& MakeSub(ParticleSimulationSpace space = ParticleSimulationSpace::World) {
        ParticleSystem& sub = MakeEmitter("Sparks", [&](ParticleSystem& ps) {
            ps.Main().simulationSpace = space;
            ps.Main().startLifetime = 5.0f;
        });
        sub.GetTransform().SetPosition({-5.0f, 4.0f, 7.0f});
        sub.GetTransform().SetEulerAngles({0.0f, 90.0f, 0.0f});
        return sub;
    }
    static std::vector<Vector3> WorldPositions(const ParticleSystem& ps) {
        std::vector<Vector3> out;
        for (const Particle& p : ps.Particles())
            out.push_back(Vector3(ps.SimulationToWorld() * Vector4(p.position, 1.0f)));
        return out;
    }

    PlaneWorld planes;
};

struct TriggerCase {
    const char* label;
    SubEmitterType type;
    float afterSeconds;  // when the trigger has happened
    Vector3 where;       // the world point of every sub particle
};

void PrintTo(const TriggerCase& c, std::ostream* out) {
    *out << c.label;
}

class SubEmitterTriggerTest : public SubEmitterTest, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(SubEmitterTriggerTest, EachTriggerEmitsTheCountAtItsPoint) {
    const TriggerCase& c = GetParam();
    for (const bool localSub : {false, true}) {
        SCOPED_TRACE(localSub ? "local sub-emitter" : "world sub-emitter");
        ParticleSystem& sub =
            MakeSub(localSub ? ParticleSimulationSpace::Local : ParticleSimulationSpace::World);
        ParticleSystem& parent = MakeParent(c.type, sub, 3);
        if (c.type == SubEmitterType::Collision) {
            parent.Main().startLifetime = 1.0f;  // long enough to reach the floor
        }
        parent.Emit(2);
        if (c.type != SubEmitterType::Birth) {
            Step();
            EXPECT_EQ(sub.ParticleCount(), 0);
        }
        RunFor(c.afterSeconds);
        ASSERT_EQ(sub.ParticleCount(), 6);
        for (const Vector3& p : WorldPositions(sub))
            EXPECT_NEAR(Vec3::Distance(p, c.where), 0.0f, 0.02f) << p.x << " " << p.y << " " << p.z;
        Destroy(parent.GetGameObject());
        Destroy(sub.GetGameObject());
        Step();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Triggers, SubEmitterTriggerTest,
    ::testing::Values(
        // Born at the emitter, and emitted at the end of the step after Emit.
        TriggerCase{"birth", SubEmitterType::Birth, 0.02f, {2.0f, 1.5f, 1.0f}},
        // A 0.1 s life is five steps; the fifth ends it before it moves, so it dies 0.8 m down, in the air.
        TriggerCase{"death", SubEmitterType::Death, 0.1f, {2.0f, 0.7f, 1.0f}},
        // Struck the floor after 0.15 s, before dying a second later.
        TriggerCase{"collision", SubEmitterType::Collision, 0.2f, {2.0f, 0.0f, 1.0f}}),
    [](const ::testing::TestParamInfo<TriggerCase>& caseInfo) { return std::string(caseInfo.param.label); });

TEST_F(SubEmitterTest, NothingIsEmittedWhenTheModuleIsOffOrTheSubEmitterIsGone) {
    ParticleSystem& sub = MakeSub();
    ParticleSystem& parent = MakeParent(SubEmitterType::Birth, sub, 2);
    parent.SubEmitters().enabled = false;
    parent.Emit(3);
    Step();
    EXPECT_EQ(sub.ParticleCount(), 0);

    parent.SubEmitters().enabled = true;
    Destroy(sub.GetGameObject());
    Step();
    parent.Emit(3);
    Step();
    EXPECT_EQ(parent.ParticleCount(), 6);  // the parent goes on; the dead reference is skipped
    EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{});
}

// An emitter that is its own sub-emitter at birth adds one generation per step, never recursing: each
// step's births wait for the next step.
TEST_F(SubEmitterTest, AnEmitterThatFeedsItselfAddsOneGenerationPerStep) {
    ParticleSystem& ps = MakeEmitter("Self", [](ParticleSystem& p) {
        p.Main().startLifetime = 5.0f;
        p.Main().maxParticles = 12;
    });
    ps.SubEmitters().enabled = true;
    ps.SubEmitters().emitters.push_back({Ref<ParticleSystem>(&ps), SubEmitterType::Birth, 2});
    ps.Emit(1);
    Step();
    EXPECT_EQ(ps.ParticleCount(), 3);  // 1 + 2
    Step();
    EXPECT_EQ(ps.ParticleCount(), 7);  // + 2 for each of the 2 born last step
    Step(5);
    EXPECT_EQ(ps.ParticleCount(), 12);  // the maximum holds
}

}  // namespace
}  // namespace daub::testing
