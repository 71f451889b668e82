#include "app/demo/DemoScenes.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "game_flow/EventsManager.h"
#include "game_flow/LevelManager.h"
#include "platform/core/Clock.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/input/Screen.h"
#include "platform/scene/SceneFile.h"
#include "ui/ButtonLookup.h"

namespace daub::demo {

namespace {

int g_levelsPlayed = 0;
int g_levelsToPlay = 0;

// Presses where it is asked to (screen pixels) and lets go at the next frame, like a quick tap.
class DemoFinger final : public PointerSource {
public:
    void Tap(const Vector2& at) { _pending = at; }
    void Poll(InputSystem& input) override {
        if (_down) {
            input.Push({PointerEventKind::Release, _at});
            _down = false;
        }
        if (_pending) {
            _at = *_pending;
            input.Push({PointerEventKind::Press, _at});
            _pending.reset();
            _down = true;
        }
    }

private:
    std::optional<Vector2> _pending;
    Vector2 _at{0.0f};
    bool _down = false;
};

DemoFinger g_finger;

void Say(const std::string& text) {
    std::printf("[frame %4llu] %s\n", static_cast<unsigned long long>(Time::FrameCount()), text.c_str());
    std::fflush(stdout);
}

constexpr const char* kLevelFile = "scenes/SpineDemoLevel.json";
// The end menu's button must stay this still (pixels) for this long (real seconds) before it is pressed.
constexpr float kButtonStill = 0.5f;
constexpr float kButtonSettle = 0.3f;

Vector2 ScreenAt(float x, float y) {
    return Vector2(x * static_cast<float>(Screen::Width()), y * static_cast<float>(Screen::Height()));
}

// The centre of the active button on screen whose call list runs `method`, if there is one.
// Plays a level the way a player would: waits, taps, lets the route run to its end, presses the
// victory menu's next-level button.
class DemoDirector : public Behaviour {
public:
    void Start() override {
        auto* hub = EventsManager::Instance();
        hub->OnStartMoving.Subscribe(this, &DemoDirector::Moving);
        hub->OnStartGame.Subscribe(this, &DemoDirector::Game);
        hub->OnVictory.Subscribe(this, &DemoDirector::Victory);
        const int level = LevelManager::Instance() ? LevelManager::Instance()->CurrentLevel() : 0;
        Say("level " + std::to_string(level) + " (scene " +
            std::to_string(SceneManager::GetActiveScene().BuildIndex()) + " '" +
            SceneManager::GetActiveScene().Name() + "') loaded, waiting for the first tap");
        StartRoutine(Play());
    }
    void OnDestroy() override {
        if (auto* hub = EventsManager::Instance()) {
            hub->OnStartMoving.Unsubscribe(this, &DemoDirector::Moving);
            hub->OnStartGame.Unsubscribe(this, &DemoDirector::Game);
            hub->OnVictory.Unsubscribe(this, &DemoDirector::Victory);
        }
    }

private:
    Routine Play() {
        co_await Seconds{0.5f};
        Say("tap");
        g_finger.Tap(ScreenAt(0.5f, 0.5f));
        while (!_won)
            co_await NextFrame{};
        if (++g_levelsPlayed >= g_levelsToPlay) {
            Say("done: " + std::to_string(g_levelsPlayed) + " levels played");
            co_return;
        }
        // The victory menu slides in: press its button once it has come to rest, as a player would.
        std::optional<Vector2> seen;
        double stillSince = 0.0;
        for (;;) {
            co_await NextFrame{};
            const std::optional<Vector2> at = FindButtonRunning("NextLevel");
            const double now = Time::RealTimeSinceStartup();
            if (!at || !seen || std::abs(at->x - seen->x) > kButtonStill ||
                std::abs(at->y - seen->y) > kButtonStill) {
                seen = at;
                stillSince = now;
                continue;
            }
            if (now - stillSince >= kButtonSettle)
                break;
        }
        Say("next-level button");
        g_finger.Tap(*seen);
    }
    void Moving() { Say("OnStartMoving: the route runner may move"); }
    void Game() { Say("OnStartGame: shooting is possible"); }
    // The player's own victory handler has saved the progress by now: it subscribed first.
    void Victory() {
        _won = true;
        Say("the player reaches the last waypoint");
        if (auto* manager = LevelManager::Instance())
            Say("OnVictory: progress saved, CurrentLevel is now " + std::to_string(manager->CurrentLevel()));
    }

    bool _won = false;
};

class ManagerAnnouncer : public Behaviour {
public:
    void Awake() override {
        Say("manager scene loaded; the level manager loads level " +
            std::to_string(LevelManager::Instance()->CurrentLevel()));
    }
};

}  // namespace

std::vector<SceneEntry> BuildList(const DemoOptions& options) {
    g_levelsToPlay = options.levelsToPlay;
    g_levelsPlayed = 0;
    std::vector<SceneEntry> list;
    list.push_back({"Manager", [](Scene& scene, std::string&) {
                        scene.CreateGameObject("LevelManager").AddComponent<LevelManager>();
                        scene.CreateGameObject("Announcer").AddComponent<ManagerAnnouncer>();
                        return true;
                    }});
    for (int i = 1; i <= options.levelScenes; ++i)
        // Every level is the same content file; the director joins it as the demo's driver.
        list.push_back({"Level" + std::to_string(i), [](Scene& scene, std::string& error) {
                            if (!SceneFile::Builder(kLevelFile)(scene, error))
                                return false;
                            scene.CreateGameObject("Director").AddComponent<DemoDirector>();
                            return true;
                        }});
    return list;
}

bool Finished() {
    return g_levelsPlayed >= g_levelsToPlay;
}

PointerSource& Pointer() {
    return g_finger;
}

}  // namespace daub::demo
