// Both metaball features on both paths (float field and literal 8-bit), read back from the screen.
#include <string>

#include "MetaballFixture.h"
#include "platform/core/GameObject.h"

namespace daub::testing {
namespace {

// One row of the parameter table: which of the two features to install and whether to ask it for
// the float field or the literal path. Each TEST_P below runs once per row, so its expectations
// must hold for all four combinations.
struct FeatureCase {
    const char* name;
    bool screenSpace;
    bool field;
};

class MetaballFeatureTest : public MetaballTest, public ::testing::WithParamInterface<FeatureCase> {
protected:
    // Sets exactly one of the two raw pointers and leaves the other null; DrewField tells the
    // features apart by that. The pointers do not own anything, so they are good only while the
    // feature stays installed.
    void InstallFeature() {
        if (GetParam().screenSpace) {
            auto feature = MakeScreenSpace(GetParam().field);
            screenSpace = feature.get();
            Install(feature);
        } else {
            auto feature = MakeRenderMetaballs(GetParam().field);
            reduced = feature.get();
            Install(feature);
        }
    }
    // Call it after InstallFeature and at least one Step, since it reports the path the pass took,
    // which can differ from the one requested.
    bool DrewField() const {
        return reduced ? reduced->Pass()->DrawsField() : screenSpace->ScreenSpacePass()->DrawsField();
    }
    Color At(const Vector3& world) { return ScreenPixelAt(*camera, world); }

    RenderMetaballs* reduced = nullptr;
    RenderMetaballsScreenSpace* screenSpace = nullptr;
};

TEST_P(MetaballFeatureTest, NoParticlesLeaveTheCameraImageUnchanged) {
    MakeRenderer("Wall", MakeQuad(2), UnlitMaterial(Color(0.1f, 0.8f, 0.3f)), {0.5f, 0, 4});
    MakeRenderer("Glass", MakeQuad(2), UnlitMaterial(Color(1, 1, 1, 0.5f), true), {-0.8f, 0.5f, 3});
    MakeBlobs({});
    // Clears just the blob layer's bit in both masks, so the ordinary opaque and transparent
    // passes skip that layer and the baseline is drawn under the same masks as the later image.
    RenderSystem::Get().Pipeline().SetOpaqueLayerMask(~(1u << kBlobLayer));
    RenderSystem::Get().Pipeline().SetTransparentLayerMask(~(1u << kBlobLayer));
    Step();
    const std::vector<Color> before = ReadAll(*RenderSystem::Get().ScreenTarget());

    InstallFeature();
    Step(2);
    // Guards the comparison below: without it, a feature that had fallen back to the other path
    // would pass unnoticed.
    EXPECT_EQ(DrewField(), GetParam().field);
    const std::vector<Color> after = ReadAll(*RenderSystem::Get().ScreenTarget());
    ASSERT_EQ(after.size(), before.size());
    int changed = 0;
    // Compares exactly, with no tolerance, because compositing an empty field must not even round
    // a pixel. Counting first gives one failure with a total instead of one per pixel.
    for (std::size_t i = 0; i < after.size(); ++i)
        changed += after[i] == before[i] ? 0 : 1;
    EXPECT_EQ(changed, 0);
}

TEST_P(MetaballFeatureTest, OverlappingBlobsMergeIntoOneShapeAndDistantOnesStayApart) {
    // Alone, a blob of size 4 shows out to 1.34 from its centre; two 3.08 apart meet only by adding up.
    ParticleSystem& blobs = MakeBlobs({{{-1.54f, 0, 5}, 4.0f}, {{1.54f, 0, 5}, 4.0f}});
    InstallFeature();
    Step();
    // Alone, the blobs would end at x -0.20 and 0.20 (1.54 - 1.34), leaving a gap of 0.40. The
    // samples in that gap are painted only if the two contributions are summed.
    for (float x = -1.54f; x <= 1.54f; x += 0.05f)
        EXPECT_TRUE(Painted(At({x, 0, 5}))) << "gap at x " << x << ": " << ToString(At({x, 0, 5}));
    // A point well below the bridge must still be sky, or a feature that filled the whole screen
    // would pass the loop above.
    EXPECT_TRUE(Near(At({0, -2.5f, 5}), kSky)) << ToString(At({0, -2.5f, 5}));

    // Smaller blobs 2.6 apart: the middle stretch, one unit wide, must stay sky, which shows that
    // merging depends on distance and size.
    SetBlobs(blobs, {{{-1.3f, 0.6f, 5}, 1.2f}, {{1.3f, 0.6f, 5}, 1.2f}});
    Step();
    EXPECT_TRUE(Painted(At({-1.3f, 0.6f, 5}))) << ToString(At({-1.3f, 0.6f, 5}));
    EXPECT_TRUE(Painted(At({1.3f, 0.6f, 5})));
    for (float x = -0.5f; x <= 0.5f; x += 0.05f)
        EXPECT_TRUE(Near(At({x, 0.6f, 5}), kSky, 0.02f))
            << "joined at x " << x << ": " << ToString(At({x, 0.6f, 5}));
}

TEST_P(MetaballFeatureTest, BlobsBehindSceneGeometryAreHiddenByTheCopiedDepth) {
    const Color wall(0.1f, 0.8f, 0.3f);
    MakeRenderer("Wall", MakeQuad(4), UnlitMaterial(wall), {-2.2f, 0, 3});
    // Both blobs are behind the wall's plane at z 3, but the wall is shifted left and covers just
    // the left one. The right one shows that blobs are drawn at all, so the hidden one is not
    // simply missing.
    MakeBlobs({{{-1.0f, 0, 5}, 1.6f}, {{1.0f, 0, 5}, 1.6f}});
    InstallFeature();
    Step();
    EXPECT_TRUE(Near(At({-1.0f, 0, 5}), wall)) << ToString(At({-1.0f, 0, 5}));
    EXPECT_TRUE(Painted(At({1.0f, 0, 5}))) << ToString(At({1.0f, 0, 5}));
}

TEST_P(MetaballFeatureTest, ABlobThatMovesLeavesNothingWhereItWas) {
    ParticleSystem& blobs = MakeBlobs({{{-1.2f, 1.0f, 5}, 1.6f}});
    InstallFeature();
    Step();
    EXPECT_TRUE(Painted(At({-1.2f, 1.0f, 5}))) << ToString(At({-1.2f, 1.0f, 5}));
    SetBlobs(blobs, {{{1.2f, -1.0f, 5}, 1.6f}});
    Step();
    EXPECT_TRUE(Painted(At({1.2f, -1.0f, 5})));
    // Samples a diagonal through the old centre, so leftovers of the earlier shape are caught off
    // its middle too.
    for (float d : {-0.5f, 0.0f, 0.5f})
        EXPECT_TRUE(Near(At({-1.2f + d, 1.0f + d, 5}), kSky))
            << d << ": " << ToString(At({-1.2f + d, 1.0f + d, 5}));
    // Going from one blob to none is a separate case: the last image must disappear even when
    // there is nothing new to draw over it.
    SetBlobs(blobs, {});
    Step();
    EXPECT_TRUE(Near(At({1.2f, -1.0f, 5}), kSky)) << ToString(At({1.2f, -1.0f, 5}));
}

// The generator turns each row's name into the test's suffix, so names must be unique and hold
// only letters and digits.
INSTANTIATE_TEST_SUITE_P(Features, MetaballFeatureTest,
                         ::testing::Values(FeatureCase{"ReducedField", false, true},
                                           FeatureCase{"ReducedLiteral", false, false},
                                           FeatureCase{"ScreenSpaceField", true, true},
                                           FeatureCase{"ScreenSpaceLiteral", true, false}),
                         [](const auto& test) { return std::string(test.param.name); });

// Records the size of the small target while the frame's passes run.
class SmallTargetProbe : public RenderFeature {
public:
    class Probe : public RenderPass {
    public:
        // Runs late in the frame, after the metaball passes have made the small target but while
        // it is still bound globally.
        Probe() : RenderPass(RenderPassEvent::BeforeUI) {}
        void Execute(RenderContext&, const CameraData&) override {
            // If nothing is bound, the sizes stay 0 and the test's checks on them fail.
            if (auto t = Shader::GetGlobalTexture(Shader::PropertyToID("_MetaballRTSmall"))) {
                width = t->Width();
                height = t->Height();
            }
        }
        int width = 0, height = 0;
    } probe;
    // The pass is queued by reference, so it is a member that lives as long as the feature, not a
    // local.
    void AddRenderPasses(RenderPassQueue& queue, const CameraData&) override { queue.EnqueuePass(probe); }
};

TEST_F(MetaballTest, A1080By1920CameraWithDownsampling4GetsA270By480SmallTarget) {
    // The size must follow the camera's own target, not the screen: 1080 / 4 = 270 and 1920 / 4 =
    // 480.
    camera->SetTargetTexture(std::make_shared<RenderTexture>(1080, 1920, 24));
    MakeBlobs({{{0, 0, 5}, 1.0f}});
    auto feature = MakeRenderMetaballs(true, 4);
    Install(feature);
    auto probe = std::make_shared<SmallTargetProbe>();
    RenderSystem::Get().Pipeline().AddFeature(probe);
    Step();
    EXPECT_EQ(feature->Pass()->SmallDescriptor().width, 270);
    EXPECT_EQ(feature->Pass()->SmallDescriptor().height, 480);
    EXPECT_EQ(feature->Pass()->SmallDescriptor().depthBufferBits, 24);
    EXPECT_EQ(probe->probe.width, 270);
    EXPECT_EQ(probe->probe.height, 480);
    // The global binding is gone once the frame ends, which is why the probe has to read it from
    // inside the frame.
    EXPECT_EQ(Shader::GetGlobalTexture(Shader::PropertyToID("_MetaballRTSmall")), nullptr);
}

class NoFloatTargetsTest : public MetaballTest {
protected:
    // Same screen size as the other tests; the last value turns float targets off for the device.
    HeadlessOptions Options() const override { return {kWidth, kHeight, false}; }
};

TEST_F(NoFloatTargetsTest, WithoutFloatTargetsBothFeaturesDrawTheLiteralPathAndStillMerge) {
    MakeBlobs({{{-0.7f, 0, 5}, 2.0f}, {{0.7f, 0, 5}, 2.0f}});
    // Asks for the field on purpose: DrawsField must then be false because of the device, not
    // because of the setting.
    auto reduced = MakeRenderMetaballs(true);
    Install(reduced);
    Step();
    EXPECT_FALSE(reduced->Pass()->DrawsField());
    EXPECT_TRUE(Painted(ScreenPixelAt(*camera, {0, 0, 5}))) << ToString(ScreenPixelAt(*camera, {0, 0, 5}));

    // Taken out before the second feature goes in, so the merged pixel checked below cannot come
    // from the first one.
    RenderSystem::Get().Pipeline().RemoveFeature(*reduced);
    auto screenSpace = MakeScreenSpace(true);
    Install(screenSpace);
    Step();
    EXPECT_FALSE(screenSpace->ScreenSpacePass()->DrawsField());
    EXPECT_TRUE(Painted(ScreenPixelAt(*camera, {0, 0, 5})));
}

}  // namespace
}  // namespace daub::testing

namespace daub::testing {
namespace {

TEST_F(MetaballTest, AnEventBeforeTheCameraDepthIsReportedAndMovedAfterIt) {
    const Color wall(0.1f, 0.8f, 0.3f);
    MakeRenderer("Wall", MakeQuad(4), UnlitMaterial(wall), {-2.2f, 0, 3});
    MakeBlobs({{{-1.0f, 0, 5}, 1.6f}, {{1.0f, 0, 5}, 1.6f}});
    auto reduced = MakeRenderMetaballs(true);
    // Before the opaque pass there is no camera depth to copy, so the blobs could not be hidden by
    // the wall. The pass is expected to move itself to AfterOpaque.
    reduced->renderObjectsSettings.Event = RenderPassEvent::BeforeOpaque;
    auto screenSpace = MakeScreenSpace(true);
    screenSpace->Event = RenderPassEvent::BeforeOpaque;
    Install(reduced);
    Step(2);
    EXPECT_EQ(reduced->Pass()->Event(), RenderPassEvent::AfterOpaque);
    EXPECT_TRUE(Near(ScreenPixelAt(*camera, {-1.0f, 0, 5}), wall));
    EXPECT_TRUE(Painted(ScreenPixelAt(*camera, {1.0f, 0, 5})));
    RenderSystem::Get().Pipeline().RemoveFeature(*reduced);
    Install(screenSpace);
    Step();
    // The screen-space feature has two passes, and both must move so that they still run after the
    // depth they rely on.
    EXPECT_EQ(screenSpace->DepthPass()->Event(), RenderPassEvent::AfterOpaque);
    EXPECT_EQ(screenSpace->ScreenSpacePass()->Event(), RenderPassEvent::AfterOpaque);
    // One warning per feature: the first ran for two frames and the second moved two passes, yet
    // the total is 2, so neither frames nor passes repeat the message.
    EXPECT_EQ(log.Count(LogLevel::Warning, "comes before the camera depth texture"), 2);
}

}  // namespace
}  // namespace daub::testing
