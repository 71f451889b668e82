/*
 * Plays the shipped game on a headless platform and checks the menus through pixel colours, button
 * lookups and the active scene. The set-up loads the content and asks for scene 0, and from then
 * on time moves only when a test or helper steps the engine. A tap is pushed to the input system
 * and takes effect through those steps, after which the tests read back the last frame. Victory
 * reaches the fixture through a subscription on the level's event hub, so Watch has to come before
 * WinLevel, and the test calls it again once the next level is loaded.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/daub/GameContent.h"
#include "app/daub/MenuPresser.h"
#include "app/daub/Platform.h"
#include "game_flow/EventsManager.h"
#include "game_flow/LevelManager.h"
#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/input/InputSystem.h"
#include "platform/input/Screen.h"
#include "platform/math/Math.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screenshot.h"
#include "platform/scene/Prefabs.h"
#include "testing/TempDir.h"

namespace daub::app {
namespace {

// The shipped game on the headless device at the phone size, stepped like the runner steps it. Setting
// DAUB_INTERFACE_SHOTS to a folder keeps a screenshot of each stage there (docs/interface holds them),
// and DAUB_INTERFACE_SIZE ("1080x1920") picks another screen size.
class InterfaceTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        RunnerOptions options;
        options.mode = RunMode::Headless;
        options.dataDir = data.Path().string();
        // A text that matches only in part changes only what was read: "1080" alone sets the width
        // and leaves the height at its default.
        if (const char* size = std::getenv("DAUB_INTERFACE_SIZE"); size && *size)
            std::sscanf(size, "%dx%d", &options.width, &options.height);
        engine = std::make_unique<Engine>();
        ConfigureFolders(options);
        std::vector<std::string> errors;
        ASSERT_TRUE(LoadGameContent(*engine, content, errors)) << errors.front();
        std::string error;
        platform = OpenHeadlessPlatform(options, error);
        ASSERT_TRUE(platform) << error;
        engine->Service<RenderSystem>();
        engine->Scenes().SetBuildList(content.scenes);
        engine->Scenes().RequestLoad(0);
        // The load above is only a request; these 18 frames carry it out before a test body
        // starts.
        Run(0.3);
    }
    // The engine goes before the platform, the same order in which the members would be destroyed.
    void TearDown() override {
        engine.reset();
        platform.reset();
    }
    // Rounds to the nearest whole frame. The float kFrame lies slightly above 1/60, so 0.3 s comes
    // to just under 18 frames and plain truncation would run 17.
    void Run(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5); i < n; ++i)
            engine->Step(kFrame);
    }
    // Press and release go into separate frames, so a tap advances the game by two frames.
    void Tap(Vector2 at) {
        InputSystem& input = engine->Service<InputSystem>();
        input.Push({PointerEventKind::Press, at});
        engine->Step(kFrame);
        input.Push({PointerEventKind::Release, at});
        engine->Step(kFrame);
    }
    // The height is taken at 40%, not half: 384 on a screen 960 high.
    Vector2 ScreenCentre() const { return Vector2(Screen::Width() * 0.5f, Screen::Height() * 0.4f); }
    // The colour at a point of the last frame (origin bottom left).
    ColorRGBA8 Pixel(Vector2 at) {
        std::vector<ColorRGBA8> pixels;
        int w = 0, h = 0;
        EXPECT_TRUE(Screenshot::ReadFrame(pixels, w, h));
        // Rows are read from the top while points count from the bottom, hence the flip: in a
        // frame 960 high, y = 48 is row 911. The point has to lie inside the frame, as the index
        // is used unchecked.
        const int x = static_cast<int>(at.x), y = h - 1 - static_cast<int>(at.y);
        return pixels[static_cast<std::size_t>(y) * w + x];
    }
    void Keep(const char* name) {
        const char* dir = std::getenv("DAUB_INTERFACE_SHOTS");
        if (dir && *dir) {
            // A failed capture marks the test as failed but lets it go on.
            EXPECT_TRUE(Screenshot::Capture(std::filesystem::path(dir) / name));
        }
    }
    // The menus, not the fights, are under test here: the victory is raised as the route's end raises it.
    void WinLevel() {
        EventsManager::Instance()->EnableVictory();
        engine->Step(kFrame);
        // Holds only if Watch has subscribed to the present hub, as nothing else sets the flag.
        ASSERT_TRUE(won);
    }
    void Watch() {
        EventsManager* hub = EventsManager::Instance();
        ASSERT_TRUE(hub);
        hub->OnVictory.Subscribe([this] { won = true; });
    }

    testing::TempDir data;
    GameContent content;
    std::unique_ptr<Platform> platform;
    std::unique_ptr<Engine> engine;
    bool won = false;
};

TEST_F(InterfaceTest, EachStageShowsItsOverlayAndTheNextLevelButtonStartsTheNextLevel) {
    // Both offsets scale with the width, also the vertical one: at 1080x1920 the factor is 2 and
    // the point is (976, 1824).
    const Vector2 pauseButton(Screen::Width() - 52.0f * Screen::Width() / 540.0f,
                              Screen::Height() - 48.0f * Screen::Width() / 540.0f);
    Keep("start.png");
    const ColorRGBA8 noPause = Pixel(pauseButton);
    // The limit is an average of 235 per channel, a sum of 705; near-white here would mean that
    // the button is already showing.
    EXPECT_LT(noPause.r + noPause.g + noPause.b, 3 * 235) << "no pause button before the first tap";
    Watch();
    Tap(ScreenCentre());
    Run(2.5);
    Keep("play.png");
    const ColorRGBA8 pause = Pixel(pauseButton + Vector2(0.0f, 18.0f));  // the white ring above the bars
    EXPECT_GT(pause.r + pause.g + pause.b, 3 * 235) << "the pause button came in";

    WinLevel();
    // The level number moves on with the victory itself, while the scene changes only after the
    // tap further down.
    ASSERT_EQ(LevelManager::Instance()->CurrentLevel(), 2);
    Run(1.5);
    Keep("victory.png");
    const std::optional<Vector2> next = FindMenuButton("NextLevel");
    ASSERT_TRUE(next);
    const ColorRGBA8 green = Pixel(*next + Vector2(0.0f, 30.0f));
    // Comparing green with red, not with a fixed value, makes white or grey fail however bright it
    // is.
    EXPECT_GT(green.g, green.r + 60) << "the next-level button is green";
    Tap(*next);
    Run(0.3);
    EXPECT_EQ(SceneManager::GetActiveScene().BuildIndex(), 2)
        << "level 2 is the second scene of the build list";
    EXPECT_FALSE(FindMenuButton("NextLevel")) << "a fresh level without its menu";

    // Level 2: a defeat blacks the screen out behind the restart button.
    Watch();
    Tap(ScreenCentre());
    Run(1.0);
    // Taken near the left edge, before the defeat, as the measure for the darkening. The later sum
    // must fall below half of it, so a point that was already black would fail.
    const ColorRGBA8 before = Pixel(Vector2(20.0f, Screen::Height() * 0.6f));
    EventsManager::Instance()->EnableDefeat();
    Run(1.6);
    Keep("defeat.png");
    const ColorRGBA8 after = Pixel(Vector2(20.0f, Screen::Height() * 0.6f));
    EXPECT_LT(after.r + after.g + after.b, (before.r + before.g + before.b) / 2) << "blacked out";
    const std::optional<Vector2> restart = FindMenuButton("RestartLevel");
    ASSERT_TRUE(restart);
    const ColorRGBA8 orange = Pixel(*restart + Vector2(0.0f, 30.0f));
    EXPECT_GT(orange.r, orange.b + 100);
}

TEST_F(InterfaceTest, ADefeatShakesTheMainCameraAwayFromTheRigsFollowPosition) {
    Watch();
    Tap(ScreenCentre());
    Run(1.0);
    Camera* camera = Camera::Main();
    ASSERT_TRUE(camera);
    Transform* rig = camera->GetTransform().Parent()->Parent();
    ASSERT_TRUE(rig);
    // The camera has to start on the rig, or the distances below would measure an old offset and
    // not the shake.
    ASSERT_LT(Vec3::Distance(camera->GetTransform().Position(), rig->Position()), 1e-4f);
    EventsManager::Instance()->EnableDefeat();
    float furthest = 0.0f;
    for (int i = 0; i < 30; ++i) {  // half a second
        engine->Step(kFrame);
        // The largest distance counts, as a single frame may catch the shake close to its middle.
        furthest = std::max(furthest, Vec3::Distance(camera->GetTransform().Position(), rig->Position()));
    }
    EXPECT_GE(furthest, 0.05f);
    Run(1.0);
    EXPECT_LT(Vec3::Distance(camera->GetTransform().Position(), rig->Position()), 1e-3f) << "it settles";
}

}  // namespace
}  // namespace daub::app
