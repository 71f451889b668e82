// Paint effects and their pools: gradients handed on, burst keys, pooled bursts that free themselves.
#include "game_flow/EventsManager.h"
#include "game_flow/TemporaryObject.h"
#include "paint/BlowPools.h"
#include "paint/PaintableParticles.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/math/Random.h"
#include "testing/EngineTest.h"

namespace daub::testing {
namespace {

// Key i has red 0.1 * i and time i / 10, so keys can be told apart: Keys(3) has times 0, 0.1 and
// 0.2, and Keys(8) ends at 0.7. The one alpha key makes the gradient opaque throughout.
Gradient Keys(int count) {
    std::vector<GradientColorKey> keys;
    for (int i = 0; i < count; ++i)
        keys.push_back(
            {Color(0.1f * static_cast<float>(i), 0.5f, 0.2f, 1.0f), static_cast<float>(i) / 10.0f});
    Gradient g;
    g.SetKeys(keys, {{1.0f, 0.0f}});
    return g;
}

class PaintEffectsTest : public EngineTest {
protected:
    // A weapon's spray whose gradient runs from black to white, so its random colours are greys.
    ShootPaints& Shot() {
        GameObject& object = Create("Shot");
        // Switched off while it is put together, so that the component wakes with its gradient
        // already in place.
        object.SetActive(false);
        auto& shot = object.AddComponent<ShootPaints>();
        Gradient g;
        g.SetKeys({{Color::Black(), 0.0f}, {Color::White(), 1.0f}}, {{1.0f, 0.0f}});
        shot._generalGradient = g;
        object.SetActive(true);
        return shot;
    }
    // A burst with a controller and one emitter to paint, made active (its creation) unless told.
    BlowPaints& Burst(const std::string& name, int editorKeys, bool useGradient = true, bool active = true,
                      Transform* parent = nullptr) {
        GameObject& object = Create(name, parent);
        // Off until the fields are set, because the burst draws its keys and hands its gradient on
        // when it is first activated. With active false the caller gets a burst that has not yet
        // done so.
        object.SetActive(false);
        auto& emitter = object.AddComponent<ParticleSystem>();
        emitter.Main().playOnAwake = false;
        // The mode is set explicitly so that a test can check that painting replaces the gradient
        // and leaves the mode alone.
        emitter.SetStartColor(ParticleColor(Gradient(), ParticleColorMode::Gradient));
        auto& controller = object.AddComponent<ParticlesController>();
        auto& burst = object.AddComponent<BlowPaints>();
        burst._generalGradient = Keys(editorKeys);
        burst._useGeneralGradient = useGradient;
        burst._paintableController = &controller;
        burst._mainParticleSystem = &emitter;
        burst._particleSystemsToPaint = {Ref<ParticleSystem>(&emitter)};
        object.SetActive(active);
        return burst;
    }
};

TEST_F(PaintEffectsTest, BurstKeysFollowTheEditorsAtFallingTimesAndNeverPassEight) {
    Random::InitState(3);
    // Must come before the bursts: they draw their random colours from the shot's gradient.
    Shot();
    struct Case {
        int editorKeys;
        std::vector<float> added;
    };
    // Added keys start at 0.93 and fall by 0.07, and there are as many as are missing to eight.
    // One editor key leaves room for seven, the last at 1 - 7 * 0.07 = 0.51; eight leave room for
    // none.
    const Case cases[] = {{1, {0.93f, 0.86f, 0.79f, 0.72f, 0.65f, 0.58f, 0.51f}},
                          {2, {0.93f, 0.86f, 0.79f, 0.72f, 0.65f, 0.58f}},
                          {7, {0.93f}},
                          {8, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.editorKeys);
        BlowPaints& burst = Burst("Burst", c.editorKeys);
        const auto& keys = burst.ColorKeys();
        ASSERT_EQ(keys.size(), static_cast<std::size_t>(c.editorKeys) + c.added.size());
        EXPECT_LE(burst.GeneralGradient().ColorKeys().size(), 8u);
        for (std::size_t i = 0; i < c.added.size(); ++i) {
            // Added keys stand behind the editor's own in the list, in the order they were drawn,
            // although their times fall.
            const GradientColorKey& key = keys[static_cast<std::size_t>(c.editorKeys) + i];
            EXPECT_NEAR(key.time, c.added[i], 1e-5f);
            // Any blend of black and white has equal red and green, while the editor's keys do not
            // mix that way.
            EXPECT_EQ(key.color.r, key.color.g) << "a grey of the shot's gradient";
        }
        // More calls add nothing once eight keys are there, and never go below 0.5.
        for (int i = 0; i < 3; ++i)
            burst.AddGradientKey(Color::Red());
        EXPECT_EQ(burst.ColorKeys().size(), 8u);
        // The last key is at 0.51, 0.58, 0.93 and 0.7 in the four cases, the last being the
        // editor's own.
        EXPECT_GE(burst.ColorKeys().back().time, 0.5f);
    }
}

TEST_F(PaintEffectsTest, BurstsHandTheirGradientOnOnlyWhenToldAndDrawTheirColoursOnce) {
    // The seed is fixed because two drawn colours are compared for being different. Index 1 is
    // used for that: index 0 holds the single editor key, which both bursts share.
    Random::InitState(11);
    Shot();
    BlowPaints& given = Burst("Given", 1);
    BlowPaints& kept = Burst("Kept", 1, false);
    const Gradient& full = given.GeneralGradient();
    EXPECT_EQ(given._paintableController->PaintGradient().ColorKeys(), full.ColorKeys());
    const ParticleColor start = given._mainParticleSystem->StartColor();
    EXPECT_EQ(start.gradient.ColorKeys(), full.ColorKeys());
    EXPECT_EQ(start.mode, ParticleColorMode::Gradient) << "the emitter keeps its mode";
    // Off: the keys are collected, but neither controller nor emitter get them.
    EXPECT_EQ(kept.ColorKeys().size(), 8u);
    EXPECT_EQ(kept._paintableController->PaintGradient().ColorKeys().size(), Gradient().ColorKeys().size());
    EXPECT_EQ(kept._mainParticleSystem->StartColor().gradient.ColorKeys(), Gradient().ColorKeys());
    // Two bursts draw independently; switching one off and on again draws nothing new.
    EXPECT_NE(given.ColorKeys()[1].color, kept.ColorKeys()[1].color);
    // This has to be a copy; a reference would follow the burst's list and be compared with
    // itself.
    const auto before = given.ColorKeys();
    given.GetGameObject().SetActive(false);
    given.GetGameObject().SetActive(true);
    EXPECT_EQ(given.ColorKeys(), before);
}

TEST_F(PaintEffectsTest, AShotHandsItsGradientToItsControllerAndEmitters) {
    GameObject& object = Create("Gun spray");
    object.SetActive(false);
    auto& emitter = object.AddComponent<ParticleSystem>();
    emitter.Main().playOnAwake = false;
    auto& controller = object.AddComponent<ParticlesController>();
    auto& shot = object.AddComponent<ShootPaints>();
    // Unlike a burst, a shot adds no random keys: the three keys must arrive unchanged at both
    // controller and emitter.
    shot._generalGradient = Keys(3);
    shot._paintableController = &controller;
    shot._mainParticleSystem = &emitter;
    shot._particleSystemsToPaint = {Ref<ParticleSystem>(&emitter)};
    object.SetActive(true);
    EXPECT_EQ(controller.PaintGradient().ColorKeys(), Keys(3).ColorKeys());
    EXPECT_EQ(emitter.StartColor().gradient.ColorKeys(), Keys(3).ColorKeys());
    // The emitter does not play on awake, so it is this call alone that starts it.
    shot.SetParticlesActivity(true);
    EXPECT_TRUE(emitter.IsPlaying());
    shot.SetParticlesActivity(false);
    EXPECT_FALSE(emitter.IsPlaying());
}

TEST_F(PaintEffectsTest, PoolsAnswerTheHubWithFreeBurstsAndGrowWhenAllAreBusy) {
    Create("Hub").AddComponent<EventsManager>();
    Shot();
    GameObject& holder = Create("Templates");
    // The switched-off holder keeps the template from waking, though the template's own flag is
    // on.
    holder.SetActive(false);
    BlowPaints& prefab = Burst("Burst template", 2, true, true, &holder.GetTransform());
    GameObject& poolObject = Create("Body blows");
    auto& pool = poolObject.AddComponent<BodyBlowPool>();
    pool._prefab = &prefab;
    // Made as a child of the pool before the first step, so the pool finds it there and takes it
    // into its list.
    BlowPaints& placed = Burst("Placed", 2, true, true, &poolObject.GetTransform());
    auto& limbs = Create("Limb blows").AddComponent<LimbBlowPool>();
    limbs._prefab = &prefab;
    Step();
    EXPECT_FALSE(placed.GetGameObject().ActiveSelf()) << "collected and switched off";

    EventsManager& hub = *EventsManager::Instance();
    BlowPaints* first = hub.CallBodyBlowEffect();
    EXPECT_EQ(first, &placed);
    // The pool hands a burst out switched off, and the taker switches it on. Being active is what
    // marks it as busy, so without this line the next request would get the same burst.
    first->GetGameObject().SetActive(true);
    // All busy: one new copy under the pool, as the template is (its holder is off, it is on).
    BlowPaints* second = hub.CallBodyBlowEffect();
    // An ASSERT, since the pointer is dereferenced just below.
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->GetTransform().Parent(), &poolObject.GetTransform());
    // The placed burst and the new copy: a copy joins the list and can be reused later.
    EXPECT_EQ(pool.PooledCount(), 2u);
    // The limb pool answers its own request from its own list.
    BlowPaints* limb = hub.CallLimbBlowEffect();
    ASSERT_NE(limb, nullptr);
    // The limb pool has no children to begin with, so even its first request makes a copy, under
    // its own transform.
    EXPECT_EQ(limb->GetTransform().Parent(), &limbs.GetTransform());

    Destroy(poolObject);
    // Destruction takes effect during the step, so the hub may only be asked after it.
    Step();
    EXPECT_EQ(hub.CallBodyBlowEffect(), nullptr) << "a destroyed pool no longer answers";
}

TEST_F(PaintEffectsTest, ABurstThatSwitchesItselfOffIsHandedOutAgain) {
    Create("Hub").AddComponent<EventsManager>();
    Shot();
    GameObject& poolObject = Create("Body blows");
    // This pool gets no template, so the placed burst is the only one it can hand out.
    auto& pool = poolObject.AddComponent<BodyBlowPool>();
    BlowPaints& placed = Burst("Placed", 2, true, true, &poolObject.GetTransform());
    placed.GetGameObject().AddComponent<TemporaryObject>()._lifetime = 1.0f;
    Step();
    BlowPaints* taken = EventsManager::Instance()->CallBodyBlowEffect();
    ASSERT_EQ(taken, &placed);
    taken->GetGameObject().SetActive(true);
    // The two runs add up to 1.1 seconds, just past the lifetime of 1: the first looks at the pool
    // while the burst is in use, the second ends after it has switched itself off.
    RunFor(0.5);
    EXPECT_EQ(pool.PooledCount(), 1u);
    RunFor(0.6);
    EXPECT_FALSE(placed.GetGameObject().ActiveSelf());
    EXPECT_EQ(EventsManager::Instance()->CallBodyBlowEffect(), &placed);
    // The same burst was handed out twice, so the list has not grown.
    EXPECT_EQ(pool.PooledCount(), 1u);
}

}  // namespace
}  // namespace daub::testing
