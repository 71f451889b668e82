// The game in a browser: the page's canvas with WebGL 2, the first touch or the main mouse button as the
// pointer, content packed with the page under /assets and progress in the browser's storage under /data.
// Each animation frame of the page is one frame of the game; `?fixed=1` steps 1/60 s per frame whatever the
// clock says, so a test sees the same run every time.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "app/daub/GameContent.h"
#include "app/daub/OutcomeWatcher.h"
#include "app/web/WebPointer.h"
#include "bot/PaintBot.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/io/Paths.h"
#include "platform/io/Settings.h"
#include "platform/render/GraphicsDevice.h"
#include "platform/render/RenderSystem.h"

namespace daub::web {
namespace {

constexpr float kFixedFrame = 1.0f / 60.0f;
// A tab that comes back after a long pause does not replay the time it was away.
constexpr float kLongestFrame = 0.1f;

// The page-side JavaScript keeps its own layout (the formatter would split its operators).
// clang-format off
void ShowError(const std::string& text) {
    EM_ASM({ if (window.daubShowError) window.daubShowError(UTF8ToString($0)); }, text.c_str());
}

void ReportOutcome(const app::OutcomeRecord& outcome) {
    EM_ASM({ if (window.daubOutcome) window.daubOutcome(UTF8ToString($0), $1, $2); },
           outcome.kind == app::LevelOutcome::Victory ? "victory" : "defeat", outcome.level, outcome.frame);
}

// A number from the page's address (?name=N), or `otherwise`.
int PageParameter(const char* name, int otherwise) {
    return EM_ASM_INT(
        {
            const v = new URLSearchParams(window.location.search).get(UTF8ToString($0));
            return v === null || isNaN(parseInt(v)) ? $1 : parseInt(v);
        },
        name, otherwise);
}

void ReportFrame(long frame, int level) {
    EM_ASM({ window.daubState.frame = $0; window.daubState.level = $1; }, frame, level);
}

// clang-format on

bool g_resume = false;

class WebGame {
public:
    bool Start() {
        Paths::SetContentRoot("/assets");
        Settings::SetFolder("/data");
        _fixed = PageParameter("fixed", 0) == 1;
        // ?pauseAt=N: the game stops after frame N until the page calls daub_resume (tests compare that
        // frame with a desktop run's).
        _pauseAt = PageParameter("pauseAt", 0);
        // ?bot=1: once a person's first press has started the game, the bot plays on (as B does on the
        // desktop), so a test can see the page through a whole level.
        if (PageParameter("bot", 0) == 1)
            _bot.emplace();
        _device = GraphicsDevice::CreateForCanvas("#canvas");
        if (!_device) {
            ShowError("This browser offers no WebGL 2, which the game needs.");
            return false;
        }
        // The engine holds the registry the content is read with.
        _engine.emplace();
        std::vector<std::string> errors;
        if (!app::LoadGameContent(*_engine, _content, errors)) {
            std::string text = "The game's content could not be loaded:";
            for (const std::string& e : errors)
                text += "\n" + e;
            ShowError(text);
            return false;
        }
        _engine->Service<RenderSystem>();
        _engine->Service<InputSystem>().SetSource(&_pointer);
        _watcher.emplace(*_engine);
        _engine->Scenes().SetBuildList(std::move(_content.scenes));
        _engine->Scenes().RequestLoad(0);
        _settingsStamp = SettingsStamp();
        return true;
    }

    void Frame(double nowMs) {
        if (EM_ASM_INT({ return document.hidden ? 1 : 0; })) {
            _lastMs = 0.0;  // the game waits while the tab is hidden
            return;
        }
        const long frame = static_cast<long>(_engine->GetClock().frameCount);
        if (_pauseAt > 0 && frame >= _pauseAt && !g_resume)
            return;
        float seconds = kFixedFrame;
        if (!_fixed && _lastMs > 0.0)
            seconds = std::min(static_cast<float>((nowMs - _lastMs) / 1000.0), kLongestFrame);
        _lastMs = nowMs;
        if (_bot && !_botPlays && _pointer.Presses() > 0) {
            _botPlays = true;
            _engine->Service<InputSystem>().SetSource(&*_bot);
        }
        _engine->Step(seconds);
        for (const app::OutcomeRecord& outcome : _watcher->Take())
            ReportOutcome(outcome);
        ReportFrame(static_cast<long>(_engine->GetClock().frameCount), _watcher->Level());
        SyncSettingsIfSaved();
    }

private:
    // The settings file's size and time: a save changes them, and only then is the browser's copy written.
    std::string SettingsStamp() const {
        std::error_code ec;
        const auto file = Settings::Folder() / "settings.json";
        const auto size = std::filesystem::file_size(file, ec);
        if (ec)
            return {};
        const auto time = std::filesystem::last_write_time(file, ec).time_since_epoch().count();
        return std::to_string(static_cast<unsigned long long>(size)) + ":" +
               std::to_string(static_cast<long long>(time));
    }

    void SyncSettingsIfSaved() {
        std::string stamp = SettingsStamp();
        if (stamp == _settingsStamp)
            return;
        _settingsStamp = std::move(stamp);
        EM_ASM({
            if (window.daubSaveStorage)
                window.daubSaveStorage();
        });
    }

    std::unique_ptr<GraphicsDevice> _device;
    app::GameContent _content;
    std::optional<Engine> _engine;
    std::optional<app::OutcomeWatcher> _watcher;
    WebPointer _pointer{"#canvas"};
    std::optional<PaintBot> _bot;
    bool _botPlays = false;
    bool _fixed = false;
    int _pauseAt = 0;
    double _lastMs = 0.0;
    std::string _settingsStamp;
};

WebGame* g_game = nullptr;

EM_BOOL OnAnimationFrame(double nowMs, void*) {
    g_game->Frame(nowMs);
    return EM_TRUE;
}

}  // namespace
}  // namespace daub::web

// Called by the page once the browser's storage has been read into /data.
extern "C" EMSCRIPTEN_KEEPALIVE void daub_start() {
    using namespace daub::web;
    static WebGame game;
    if (!game.Start())
        return;
    g_game = &game;
    emscripten_request_animation_frame_loop(OnAnimationFrame, nullptr);
}

extern "C" EMSCRIPTEN_KEEPALIVE void daub_resume() {
    daub::web::g_resume = true;
}

int main() {
    // The page mounts the browser's storage and calls daub_start when it is ready.
    EM_ASM({
        if (window.daubReady)
            window.daubReady();
    });
    return 0;
}
