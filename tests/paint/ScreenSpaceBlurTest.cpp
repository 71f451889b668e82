// The screen-space pass's blur runs BlurPasses times (at least once) with "_Offset" 1.5, 2.5, 3.5, ...,
// ping-ponging, and the composite reads the latest result.
#include <string>

#include "MetaballFixture.h"

namespace daub::testing {
namespace {

// Each blur adds a tenth of its "_Offset" to red, so the composite shows the sum of the offsets used.
constexpr const char* kCountingBlur = R"(@shader Test/CountingBlur
@ztest Always
@zwrite Off
@cull Off
@pass Unused
@vertex
void main() { gl_Position = ObjectToClipPos(a_Position); }
@fragment
out vec4 o_Color;
void main() { o_Color = vec4(0.0, 1.0, 0.0, 1.0); }
@pass Add
@vertex
out vec2 v_UV;
void main() { v_UV = a_UV0; gl_Position = ObjectToClipPos(a_Position); }
@fragment
uniform sampler2D _MainTex;
uniform float _Offset;
in vec2 v_UV;
out vec4 o_Color;
void main() { o_Color = texture(_MainTex, v_UV) + vec4(_Offset * 0.1, 0.0, 0.0, 1.0); }
)";

class PassFeature : public RenderFeature {
public:
    explicit PassFeature(RenderPass& pass) : _pass(pass) {}
    void AddRenderPasses(RenderPassQueue& queue, const CameraData&) override { queue.EnqueuePass(_pass); }

private:
    RenderPass& _pass;
};

struct BlurCase {
    int blurPasses;
    float red;  // a tenth of the sum of the offsets
};

class ScreenSpaceBlurTest : public MetaballTest, public ::testing::WithParamInterface<BlurCase> {};

TEST_P(ScreenSpaceBlurTest, BlursWithRisingOffsetsAndCompositesTheLatestResult) {
    RenderMetaballsScreenSpacePass pass("blur test", RenderPassEvent::AfterOpaque, {},
                                        RenderQueueType::Transparent, 1 << kBlobLayer);
    pass._blurMaterial = std::make_shared<Material>(Shader::FromSource(kCountingBlur, "counting.shader"));
    pass.BlitMaterial = nullptr;  // a plain copy onto the camera image
    pass.limitToBlobs = false;    // no blobs here: the whole screen shows the blur
    pass.BlurPasses = GetParam().blurPasses;
    Install(std::make_shared<PassFeature>(pass));
    Step();
    const Color c = ScreenPixel(kWidth / 2, kHeight / 2);
    EXPECT_NEAR(c.r, GetParam().red, 2.0f / 255.0f) << ToString(c);
    EXPECT_NEAR(Shader::GetGlobalFloat(Shader::PropertyToID("_Offset")),
                1.5f + static_cast<float>(std::max(GetParam().blurPasses, 1) - 1), 1e-6f);
    RenderSystem::Get().Pipeline().RemoveFeature(*RenderSystem::Get().Pipeline().Features().back());
}

INSTANTIATE_TEST_SUITE_P(Passes, ScreenSpaceBlurTest,
                         ::testing::Values(BlurCase{1, 0.15f}, BlurCase{3, 0.75f}, BlurCase{0, 0.15f},
                                           BlurCase{2, 0.40f}),
                         [](const auto& test) {
                             return "BlurPasses" + std::to_string(test.param.blurPasses);
                         });

}  // namespace
}  // namespace daub::testing
