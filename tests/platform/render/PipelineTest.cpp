// The forward pipeline's stages, render features and their passes, the camera depth texture.
#include <functional>

#include "RenderFixture.h"
#include "platform/core/GameObject.h"
#include "platform/render/RenderPass.h"

namespace daub::testing {
namespace {

// A pass whose phases are closures, so that a test can record or draw from inside the pipeline.
// Setup and cleanup may be left empty, but the execute closure is called unchecked, and an empty
// std::function throws when called. The setup closure receives the pass itself because the target,
// the clear and the depth input are configured on it.
class LambdaPass : public RenderPass {
public:
    using Setter = std::function<void(LambdaPass&, CommandBuffer&, const CameraData&)>;
    using Executor = std::function<void(RenderContext&, const CameraData&)>;
    LambdaPass(RenderPassEvent event, Setter setup, Executor execute,
               std::function<void(CommandBuffer&)> cleanup = {})
        : RenderPass(event),
          _setup(std::move(setup)),
          _execute(std::move(execute)),
          _cleanup(std::move(cleanup)) {}
    void Setup(CommandBuffer& cmd, const CameraData& camera) override {
        if (_setup)
            _setup(*this, cmd, camera);
    }
    void Execute(RenderContext& context, const CameraData& camera) override { _execute(context, camera); }
    void Cleanup(CommandBuffer& cmd) override {
        if (_cleanup)
            _cleanup(cmd);
    }

private:
    Setter _setup;
    Executor _execute;
    std::function<void(CommandBuffer&)> _cleanup;
};

// Owns its passes and hands the queue references to them. Each pass is held by unique_ptr, so its
// address stays the same when the vector grows. Passes are queued in list order, whatever their
// events, and the pipeline puts them in running order.
class ListFeature : public RenderFeature {
public:
    std::vector<std::unique_ptr<LambdaPass>> passes;
    std::function<void()> onCreate;
    void Create() override {
        if (onCreate)
            onCreate();
    }
    void AddRenderPasses(RenderPassQueue& queue, const CameraData&) override {
        for (auto& p : passes)
            queue.EnqueuePass(*p);
    }
};

class PipelineTest : public RenderTest {
protected:
    RenderPipeline& Pipeline() { return RenderSystem::Get().Pipeline(); }
    // Needs a main camera in the scene, because the pointer is dereferenced directly.
    Color CameraPixel(const Vector3& world) { return ScreenPixelAt(*Camera::Main(), world); }
};

TEST_F(PipelineTest, PassesRunAtTheirEventsBetweenTheStagesOncePerCamera) {
    MakeCamera({0, 0, -4});
    GameObject& second = Create("Second");
    // This camera draws into its own 16 by 16 texture, and its depth of 1 places it after the
    // screen camera in the expected journal.
    second.AddComponent<Camera>().SetTargetTexture(std::make_shared<RenderTexture>(16, 16, 24));
    second.GetComponent<Camera>()->SetDepth(1);
    MakeRenderer("Opaque", MakeQuad(1), UnlitMaterial(Color::Red()), {0, 0, 1});
    // The glass stands at z 0 in front of the opaque quad at z 1, and both cover the screen
    // centre. That one pixel thus shows how far the frame has come: black, then red, then a blend
    // of blue and red.
    MakeRenderer("Glass", MakeQuad(1), UnlitMaterial(Color(0, 0, 1, 0.5f), true), {0, 0, 0});

    Journal journal;
    auto feature = std::make_shared<ListFeature>();
    feature->onCreate = [&] { journal.Add("Create"); };
    // Builds one recording pass for an event. The closures copy the name, since the parameter is
    // gone by the time the pipeline calls them, and share the journal by reference.
    auto at = [&](RenderPassEvent e, std::string name) {
        feature->passes.push_back(std::make_unique<LambdaPass>(
            e,
            [&journal, name](LambdaPass&, CommandBuffer&, const CameraData&) {
                journal.Add("Setup " + name);
            },
            [this, &journal, name](RenderContext&, const CameraData& camera) {
                std::string seen;
                // CameraPixel reads the screen, which says nothing about the offscreen camera's
                // progress, so that camera's entries carry the pass name alone.
                if (camera.rendersToScreen) {
                    const Color c = CameraPixel({0, 0, 0});
                    seen = Near(c, Color::Black()) ? " sees clear"
                           : Near(c, Color::Red()) ? " sees opaque"
                                                   : " sees glass";
                }
                journal.Add(name + seen);
            },
            [&journal, name](CommandBuffer&) { journal.Add("Cleanup " + name); }));
    };
    // Queued out of event order on purpose: the expected journal has setup and cleanup in this
    // order, while execution is sorted by event.
    at(RenderPassEvent::BeforeUI, "BeforeUI");
    at(RenderPassEvent::AfterTransparent, "AfterTransparent");
    at(RenderPassEvent::AfterOpaque, "AfterOpaque");
    at(RenderPassEvent::BeforeOpaque, "BeforeOpaque");
    at(RenderPassEvent::BeforeTransparent, "BeforeTransparent");
    at(RenderPassEvent::AfterCameraDepth, "AfterCameraDepth");
    Pipeline().AddFeature(feature);
    Step(2);

    std::vector<std::string> frame = {"Setup BeforeUI",
                                      "Setup AfterTransparent",
                                      "Setup AfterOpaque",
                                      "Setup BeforeOpaque",
                                      "Setup BeforeTransparent",
                                      "Setup AfterCameraDepth",
                                      "BeforeOpaque sees clear",
                                      "AfterOpaque sees opaque",
                                      "AfterCameraDepth sees opaque",
                                      "BeforeTransparent sees opaque",
                                      "AfterTransparent sees glass",
                                      "BeforeUI sees glass",
                                      "Cleanup BeforeUI",
                                      "Cleanup AfterTransparent",
                                      "Cleanup AfterOpaque",
                                      "Cleanup BeforeOpaque",
                                      "Cleanup BeforeTransparent",
                                      "Cleanup AfterCameraDepth"};
    // The offscreen camera runs the same passes without the pixel reading, so its list is the same
    // one cut at " sees": "AfterOpaque sees opaque" becomes "AfterOpaque". Setup and cleanup
    // entries do not contain that text and stay whole.
    std::vector<std::string> offscreen = frame;
    for (std::string& s : offscreen)
        if (auto p = s.find(" sees"); p != std::string::npos)
            s.resize(p);
    // "Create" comes once, ahead of both frames. Each camera adds 18 entries a frame, so two
    // frames of two cameras give 72 more.
    std::vector<std::string> expected{"Create"};
    for (int i = 0; i < 2; ++i) {
        expected.insert(expected.end(), frame.begin(), frame.end());
        expected.insert(expected.end(), offscreen.begin(), offscreen.end());
    }
    EXPECT_EQ(journal.Entries(), expected);

    // An inactive feature must not even have its passes set up, so the journal stays empty for a
    // whole frame.
    feature->SetActive(false);
    journal.Clear();
    Step();
    EXPECT_TRUE(journal.Entries().empty());
}

// A material whose ordinary pass draws red and whose "Custom" pass draws green.
constexpr const char* kTwoPasses = R"(@shader Test/TwoPasses
@pass Normal
@tag Forward
@vertex
void main() { gl_Position = ObjectToClipPos(a_Position); }
@fragment
out vec4 o_Color;
void main() { o_Color = vec4(1.0, 0.0, 0.0, 1.0); }
@pass Special
@tag Custom
@vertex
void main() { gl_Position = ObjectToClipPos(a_Position); }
@fragment
out vec4 o_Color;
void main() { o_Color = vec4(0.0, 1.0, 0.0, 1.0); }
)";

TEST_F(PipelineTest, APassDrawsTheRenderersItFiltersIntoATemporaryTargetAndCompositesThem) {
    constexpr int kBlobLayer = 8;
    Camera& camera = MakeCamera({0, 0, -4});
    (void)camera;
    // Clears only bit 8 of the mask, so the opaque stage leaves the blob out and any green on the
    // screen must come from the feature.
    Pipeline().SetOpaqueLayerMask(~(1u << kBlobLayer));
    auto twoPasses = std::make_shared<Material>(Shader::FromSource(kTwoPasses, "two.shader"));
    MeshRenderer& blob = MakeRenderer("Blob", MakeQuad(1), twoPasses, {0.6f, 0, 0});
    blob.GetGameObject().SetLayer(kBlobLayer);
    MakeRenderer("Plain", MakeQuad(1), twoPasses, {-0.6f, 0, 0});
    MakeRenderer("Glass", MakeQuad(1), UnlitMaterial(Color(1, 1, 1, 0.5f), true), {0, -1.2f, 0});

    const int smallId = Shader::PropertyToID("_SmallRT");
    // The counts start at -1, so a pass that never ran cannot be taken for one that drew nothing.
    int smallWidth = 0, drawn = -1, overridden = -1;
    auto feature = std::make_shared<ListFeature>();
    feature->passes.push_back(std::make_unique<LambdaPass>(
        RenderPassEvent::AfterOpaque,
        [&](LambdaPass& pass, CommandBuffer& cmd, const CameraData& data) {
            // Starts from the camera's own descriptor and changes only the size, so the other
            // settings stay the same as the camera target's.
            RenderTextureDescriptor d = data.targetDescriptor;
            d.width /= 4;
            d.height /= 4;
            cmd.GetTemporaryRT(smallId, d, FilterMode::Bilinear);
            pass.ConfigureTarget(RenderTargetIdentifier(smallId));
            // The clear to transparent matters for the composite: where nothing was drawn the
            // small target has alpha 0, and blending leaves the camera's picture, such as the red
            // "Plain" quad, untouched.
            pass.ConfigureClear(true, true, Color::Clear());
        },
        [&](RenderContext& context, const CameraData&) {
            // Inside Execute the temporary target can be found as a global texture under its id.
            // Its width is noted here because the clean-up releases it before the checks run.
            smallWidth = Shader::GetGlobalTexture(smallId)->Width();
            DrawingSettings drawing;
            drawing.passTags = {"Custom"};
            // Both filters must hold, opaque queue and layer 8. "Plain" has the same material but
            // another layer, so only the blob is counted, and the "Custom" tag selects its green
            // pass.
            drawn = context.DrawRenderers(drawing, {RenderQueueRange::Opaque(), 1u << kBlobLayer});
            DrawingSettings byOverride;
            // The override draws the glass in solid blue whatever its own material is. The
            // transparent stage later blends the glass's white at alpha 0.5 over that blue, which
            // gives the (0.5, 0.5, 1) checked below.
            byOverride.overrideMaterial = UnlitMaterial(Color::Blue());
            overridden = context.DrawRenderers(byOverride, {RenderQueueRange::Transparent(), ~0u});
            CommandBuffer& cmd = CommandBufferPool::Get("composite");
            // The blending material keeps the camera's picture under the empty parts of the small
            // target; an opaque blit would overwrite it.
            cmd.Blit(RenderTargetIdentifier(smallId), BuiltinRenderTextureType::CameraTarget,
                     UnlitMaterial(Color::White(), true));
            context.ExecuteCommandBuffer(cmd);
            // The buffer goes back to the pool only after the context has executed it, since a
            // released buffer may be handed out again.
            CommandBufferPool::Release(cmd);
        },
        [&](CommandBuffer& cmd) { cmd.ReleaseTemporaryRT(smallId); }));
    Pipeline().AddFeature(feature);
    Step();

    EXPECT_EQ(smallWidth, kWidth / 4);
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(overridden, 1);
    EXPECT_TRUE(Near(CameraPixel({0.6f, 0, 0}), Color::Green())) << ToString(CameraPixel({0.6f, 0, 0}));
    EXPECT_TRUE(Near(CameraPixel({-0.6f, 0, 0}), Color::Red()));
    // The glass was drawn blue into the small target, composited, then drawn itself over it.
    EXPECT_TRUE(Near(CameraPixel({0, -1.2f, 0}), {0.5f, 0.5f, 1.0f, 1.0f}, 0.03f))
        << ToString(CameraPixel({0, -1.2f, 0}));
    EXPECT_EQ(Shader::GetGlobalTexture(smallId), nullptr);  // released in the clean-up
}

// Perspective depth as stored in a 0 to 1 depth buffer, for a point at the given distance along
// the view axis. The near plane gives 0 and the far plane 1. For distance 6 with planes 0.5 and
// 20, ndc is 1.05128 - 0.17094 = 0.88034 and the result 0.94017. The distance must not be 0, and n
// and f must differ.
float WindowDepth(float eyeDistance, float n, float f) {
    const float ndc = (f + n) / (f - n) - 2.0f * f * n / ((f - n) * eyeDistance);
    return ndc * 0.5f + 0.5f;
}

TEST_F(PipelineTest, TheCameraDepthTextureHoldsTheOpaqueDepthAfterTheOpaqueStage) {
    Camera& camera = MakeCamera({0, 0, -4});
    // The clip planes are set explicitly because the expected value is computed from the same 0.5
    // and 20.
    camera.SetNearClipPlane(0.5f);
    camera.SetFarClipPlane(20.0f);
    camera.SetDepthTextureMode(DepthTextureMode::Depth);
    MakeRenderer("Wall", MakeQuad(1), UnlitMaterial(Color::Red()), {0, 0, 2});
    MakeRenderer("Glass", MakeQuad(1), UnlitMaterial(Color(0, 0, 1, 0.5f), true), {0, 0.6f, 0});
    Step();
    auto depth = std::dynamic_pointer_cast<RenderTexture>(Shader::GetGlobalTexture("_CameraDepthTexture"));
    ASSERT_NE(depth, nullptr);
    EXPECT_FALSE(depth->HasColor());
    // Reads the depth under a world point; it arrives in the red channel. A read that returns
    // nothing gives -1, outside the 0 to 1 range, so the comparisons fail.
    auto at = [&](const Vector3& p) {
        const Vector3 s = camera.WorldToScreenPoint(p);
        std::vector<Color> out;
        EXPECT_TRUE(Graphics::ReadPixels(*depth, {static_cast<int>(s.x), static_cast<int>(s.y), 1, 1}, out));
        return out.empty() ? -1.0f : out[0].r;
    };
    // The camera is at z -4 and the wall at z 2, hence the distance of 6.
    EXPECT_NEAR(at({0, 0, 2}), WindowDepth(6.0f, 0.5f, 20.0f), 1e-4f);
    EXPECT_NEAR(at({0, 1.2f, 0}), 1.0f, 1e-6f);  // background
    // The glass itself, 4 away, would read about 0.897. The line of sight through this point
    // passes the wall's plane at y 0.9, above its edge at 0.5, so only the cleared depth of 1 is
    // left.
    EXPECT_NEAR(at({0, 0.6f, 0}), 1.0f, 1e-6f);  // transparent geometry comes later
}

TEST_F(PipelineTest, BlitToDepthCopiesTheSceneDepthSoThatFeatureDrawsAreHiddenBehindIt) {
    constexpr int kBlobLayer = 9;
    MakeCamera({0, 0, -4});
    Pipeline().SetOpaqueLayerMask(~(1u << kBlobLayer));
    MakeRenderer("Wall", MakeQuad(1), UnlitMaterial(Color::Red()), {-0.5f, 0, 0});
    // The blob spans x -1 to 1 at z 1, and the wall x -1 to 0 at z 0 in front of it, so the wall
    // hides only the left part.
    MeshRenderer& blob = MakeRenderer("Blob", MakeQuad(2), UnlitMaterial(Color::Green()), {0, 0, 1});
    blob.GetGameObject().SetLayer(kBlobLayer);

    const int id = Shader::PropertyToID("_BlobRT");
    auto copyDepth = Material::Create("Hidden/BlitToDepth");
    std::vector<Color> blobs;
    auto feature = std::make_shared<ListFeature>();
    feature->passes.push_back(std::make_unique<LambdaPass>(
        RenderPassEvent::AfterCameraDepth,
        [&](LambdaPass& pass, CommandBuffer& cmd, const CameraData& data) {
            // The full camera descriptor keeps the target the same size as the screen, so the
            // copied depth lines up pixel for pixel and the kWidth indexing below holds.
            cmd.GetTemporaryRT(id, data.targetDescriptor, FilterMode::Point);
            pass.ConfigureTarget(RenderTargetIdentifier(id));
            pass.ConfigureClear(true, true, Color::Clear());
            // No camera in this test turns on a depth texture mode, so the pass has to ask for the
            // depth that its blit reads.
            pass.ConfigureDepthInput();
        },
        [&](RenderContext& context, const CameraData&) {
            CommandBuffer cmd;
            // The scene depth has to be in the target before the blob is drawn. In the other order
            // the blob would be tested against the cleared depth alone and show through the wall.
            cmd.Blit(RenderTargetIdentifier("_CameraDepthTexture"), RenderTargetIdentifier(id), copyDepth);
            context.ExecuteCommandBuffer(cmd);
            context.DrawRenderers(DrawingSettings{}, {RenderQueueRange::All(), 1u << kBlobLayer});
            auto target = std::dynamic_pointer_cast<RenderTexture>(Shader::GetGlobalTexture(id));
            blobs.clear();
            // Read back while the pass still runs, because the clean-up releases the target before
            // the test body continues.
            Graphics::ReadPixels(*target, {0, 0, target->Width(), target->Height()}, blobs);
        },
        [&](CommandBuffer& cmd) { cmd.ReleaseTemporaryRT(id); }));
    Pipeline().AddFeature(feature);
    Step();

    // An assertion, not an expectation, because blobAt indexes the vector without a range check.
    ASSERT_EQ(blobs.size(), static_cast<std::size_t>(kWidth * kHeight));
    auto blobAt = [&](const Vector3& p) {
        const Vector3 s = Camera::Main()->WorldToScreenPoint(p);
        // Pixels lie row by row, kWidth to a row, so (x, y) is at y * kWidth + x.
        return blobs[static_cast<std::size_t>(static_cast<int>(s.y) * kWidth + static_cast<int>(s.x))];
    };
    EXPECT_TRUE(Near(blobAt({-0.5f, 0, 1}), Color::Clear()))
        << ToString(blobAt({-0.5f, 0, 1}));  // behind the wall
    // Seen from z -4, this point crosses the wall's plane at x 0.48, to the right of the wall's
    // edge at 0, so the blob passes the depth test here.
    EXPECT_TRUE(Near(blobAt({0.6f, 0, 1}), Color::Green()));
    EXPECT_TRUE(Near(CameraPixel({0.6f, 0, 1}), Color::Black()));  // only the feature drew the blob
}

}  // namespace
}  // namespace daub::testing
