// The devices: one per process, headless, null and windowed, and resources made before a device.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>

#include "RenderFixture.h"
#include "platform/core/GameObject.h"
#include "platform/input/Screen.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Texture2D.h"

namespace daub::testing {
namespace {

class DeviceTest : public EngineTest {
protected:
    // The objects are all named "Quad" and stay where Create puts them, so a test that needs
    // another place moves the object through the returned renderer.
    MeshRenderer& Quad(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) {
        GameObject& o = Create("Quad");
        o.AddComponent<MeshFilter>().SetSharedMesh(std::move(mesh));
        auto& r = o.AddComponent<MeshRenderer>();
        r.SetSharedMaterial(std::move(material));
        return r;
    }
    // From z -3 the camera looks along +Z at quads near the origin. The black background tells a
    // quad that was not drawn apart from the red, green and blue ones the tests use.
    Camera& MainCamera() {
        GameObject& o = Create("Camera");
        o.SetTag("MainCamera");
        o.GetTransform().SetPosition({0, 0, -3});
        auto& c = o.AddComponent<Camera>();
        c.SetBackgroundColor(Color::Black());
        return c;
    }
    // Reads the single pixel in the middle of the screen target. If the read gives nothing back,
    // the result is -1 in each channel, which matches no expected colour, so the comparison fails
    // instead of indexing an empty vector.
    Color Centre() {
        std::vector<Color> out;
        auto screen = RenderSystem::Get().ScreenTarget();
        Graphics::ReadPixels(*screen, {screen->Width() / 2, screen->Height() / 2, 1, 1}, out);
        return out.empty() ? Color(-1, -1, -1, -1) : out[0];
    }
};

TEST_F(DeviceTest, OneDeviceAtATimeAndTheHeadlessOneSetsTheScreenSize) {
    auto first = GraphicsDevice::CreateHeadless({48, 80});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GraphicsDevice::Current(), first.get());
    EXPECT_FALSE(first->IsNull());
    EXPECT_EQ(Screen::Width(), 48);
    EXPECT_EQ(Screen::Height(), 80);
    EXPECT_GE(first->Caps().maxTextureSize, 2048);
    EXPECT_GE(first->Caps().maxFragmentUniformVectors, 224);
    // While the first device lives, both factories return null and each logs the same error, which
    // makes the count of 2 below.
    EXPECT_EQ(GraphicsDevice::CreateHeadless(), nullptr);
    EXPECT_EQ(GraphicsDevice::CreateNull(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "GraphicsDevice: a device exists already; one device per process"),
              2);
    // Destroying the device clears Current and frees the single place, so the next creation
    // succeeds. It has to come before CreateNull, which would otherwise be refused like the two
    // calls above.
    first.reset();
    EXPECT_EQ(GraphicsDevice::Current(), nullptr);
    auto second = GraphicsDevice::CreateNull(20, 30);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->Serial(), 0u);
}

// Nothing shows a headless frame, so the device itself waits: the frames it has handed over and not seen
// finished stay at the bound however many are drawn, and each one is still complete.
TEST_F(DeviceTest, TheHeadlessDeviceKeepsAtMostTwoFramesInFlight) {
    auto device = GraphicsDevice::CreateHeadless({64, 96});
    ASSERT_NE(device, nullptr);
    MainCamera();
    Quad(MakeQuad(1.0f), UnlitMaterial(Color::Blue()));
    Step();
    // The count climbs by one a frame until it meets the bound: 1 after the first step,
    // kHeadlessFramesInFlight after the second.
    EXPECT_EQ(device->Stats().framesInFlight, 1);
    Step();
    EXPECT_EQ(device->Stats().framesInFlight, GraphicsDevice::kHeadlessFramesInFlight);
    // Twelve further frames would push the count well past the bound if the device did not wait.
    // The assertion stops at the first frame that breaks it and prints its number.
    for (int frame = 0; frame < 12; ++frame) {
        Step();
        ASSERT_EQ(device->Stats().framesInFlight, GraphicsDevice::kHeadlessFramesInFlight) << frame;
    }
    EXPECT_TRUE(Near(Centre(), Color::Blue())) << ToString(Centre());
}

TEST_F(DeviceTest, ResourcesMadeBeforeTheDeviceOrUnderAnEarlierOneAreCreatedOnFirstUse) {
    // Mesh, texture and material are all built while no device exists, so nothing can be uploaded
    // yet.
    auto mesh = MakeQuad(1.0f);
    auto texture = std::make_shared<Texture2D>(1, 1);
    texture->SetPixel(0, 0, Color::Green());
    texture->Apply();
    auto material = std::make_shared<Material>(Shader::Find("Daub/Unlit"));
    material->SetTexture("_MainTex", texture);
    MainCamera();
    Quad(mesh, material);
    // The device dies at the end of each round while the mesh, texture and material live on. Round
    // 0 therefore covers resources older than any device, and round 1 covers resources last used
    // under a device that is gone.
    for (int round = 0; round < 2; ++round) {
        auto device = GraphicsDevice::CreateHeadless({32, 32});
        ASSERT_NE(device, nullptr);
        Step();  // without an explicit prewarm the first frame compiles everything before drawing
        EXPECT_TRUE(Near(Centre(), Color::Green())) << round << " " << ToString(Centre());
        // One quad with one material is drawn, so a count above five shows that programs beyond
        // the drawn one were compiled.
        EXPECT_GT(device->Stats().programs, 5);
    }
}

TEST_F(DeviceTest, TheNullDeviceDrawsNothingButCullsSoVisibilityWorks) {
    auto device = GraphicsDevice::CreateNull(40, 60);
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->IsNull());
    EXPECT_EQ(Screen::Width(), 40);
    MainCamera();
    MeshRenderer& seen = Quad(MakeQuad(1.0f), UnlitMaterial(Color::Red()));
    MeshRenderer& hidden = Quad(MakeQuad(1.0f), UnlitMaterial(Color::Red()));
    // The camera stands at z -3 and looks along +Z, so z -10 is behind it and the quad must be
    // culled.
    hidden.GetTransform().SetPosition({0, 0, -10});
    Step();
    EXPECT_TRUE(seen.IsVisible());
    EXPECT_FALSE(hidden.IsVisible());
    // No draw call is issued, yet the next check counts one visible renderer: culling does not
    // depend on drawing.
    EXPECT_EQ(device->Stats().drawCalls, 0u);
    EXPECT_EQ(RenderSystem::Get().LastFrameStats().visibleRenderers, 1);
    EXPECT_FALSE(Screenshot::Capture("unused.png"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Screenshot: the frame cannot be read back (no GL device)"));
    RenderTexture rt(16, 16);
    ASSERT_TRUE(rt.Create());
    // Texture memory is counted even though nothing is drawn: 16 * 16 * 4 = 1024 bytes for the new
    // target, plus 8 bytes a pixel for the screen target, which at 40 by 60 is 19200.
    EXPECT_EQ(device->Stats().textureBytes,
              16 * 16 * 4 + RenderSystem::Get().ScreenTarget()->Width() * 60 * 8);
}

TEST_F(DeviceTest, AWindowedDeviceRendersToTheScreenAndPresentsToTheWindow) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // SDL reads the driver name from the environment during this call, so the variable has to be
    // set first. The offscreen driver needs no display.
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // SDL applies GL attributes when a window is created, so they must be set before
    // SDL_CreateWindow.
    GraphicsDevice::ConfigureWindowAttributes();
    // An extra reference keeps the GL driver loaded after the window goes, so that leak reports
    // about the driver's own allocations can still name (and suppress) it.
    ASSERT_EQ(SDL_GL_LoadLibrary(nullptr), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("test", 0, 0, 40, 60, SDL_WINDOW_OPENGL);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        // The inner block ends the device's life before SDL_DestroyWindow, because the device
        // renders through that window.
        auto device = GraphicsDevice::CreateWindowed(window);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(Screen::Width(), 40);
        EXPECT_EQ(Screen::Height(), 60);
        ASSERT_EQ(Graphics::PrewarmShaders(), 0);
        MainCamera();
        Quad(MakeQuad(1.0f), UnlitMaterial(Color::Red()));
        Step(2);
        EXPECT_TRUE(Near(Centre(), Color::Red()));
        // A multisampled screen is averaged before it goes to the window.
        RenderSystem::Get().SetScreenAntiAliasing(4);
        Step(2);
        // The driver may support fewer samples than were asked for: with a maximum of 2, a request
        // for 4 gives 2.
        EXPECT_EQ(RenderSystem::Get().ScreenTarget()->Samples(), std::min(4, device->Caps().maxSamples));
        EXPECT_TRUE(Near(Centre(), Color::Red()));
        // Checked inside the block, because the null window call further down logs an error on
        // purpose.
        EXPECT_EQ(log.Count(LogLevel::Error), 0) << ::testing::PrintToString(log.Texts(LogLevel::Error));
    }
    SDL_DestroyWindow(window);
    EXPECT_EQ(GraphicsDevice::CreateWindowed(nullptr), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "GraphicsDevice: CreateWindowed needs a window"));
}

}  // namespace
}  // namespace daub::testing
