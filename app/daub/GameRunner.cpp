/*
 * Plays one run of the game, from options to report. RunGame checks the outputs, reads content and
 * script, opens a platform and picks who holds the pointer; then it repeats one loop of events,
 * time, engine step, outputs, outcomes and stop conditions. The input system, the platform's event
 * filter and the engine's scene list point at objects made here, so the end of the function takes
 * things apart in a fixed order.
 */
#include "app/daub/GameRunner.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>

#include "app/daub/ContentWatcher.h"
#include "app/daub/DebugOverlay.h"
#include "app/daub/FrameOutputs.h"
#include "app/daub/GameContent.h"
#include "app/daub/MenuPresser.h"
#include "app/daub/OutcomeWatcher.h"
#include "app/daub/OutputChecks.h"
#include "app/daub/Platform.h"
#include "app/daub/RunStats.h"
#include "app/daub/ScreenEvents.h"
#include "app/daub/TimeControls.h"
#include "bot/PaintBot.h"
#include "game_flow/LevelManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Objects.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/io/Paths.h"
#include "platform/io/Settings.h"
#include "platform/render/GraphicsDevice.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/ComponentRegistry.h"

namespace daub::app {

namespace {

// Headless runs without a script tap once, the way a player starts the level.
std::vector<PointerAction> FirstTap() {
    return {{0.5, PointerActionType::Press, {0.5f, 0.5f}, 0.0},
            {0.6, PointerActionType::Release, {0.5f, 0.5f}, 0.0}};
}

// A run that asks for a window fails without one; the automatic mode falls back to headless.
std::unique_ptr<Platform> OpenPlatform(const RunnerOptions& options, std::ostream& err, std::string& error) {
    if (options.mode == RunMode::Headless)
        return OpenHeadlessPlatform(options, error);
    if (options.mode == RunMode::Window)
        return OpenWindowPlatform(options, error);
    if (DisplayAvailable()) {
        if (auto window = OpenWindowPlatform(options, error))
            return window;
        err << "daub: no window (" << error << "); running headless\n";
        // The message has been printed; cleared so that an error found after the next attempt is
        // that attempt's own.
        error.clear();
    }
    return OpenHeadlessPlatform(options, error);
}

}  // namespace

RunReport RunGame(const RunnerOptions& given, std::ostream& out, std::ostream& err) {
    RunReport report;
    // A copy, because a headless run may fill in a screenshot folder and a stop condition below.
    RunnerOptions options = given;
    // Checked before the content is read, so an output that is refused costs no loading time.
    if (std::string error; !CheckOutputs(options, error)) {
        err << "daub: " << error << "\n";
        report.exitCode = kExitBadInput;
        return report;
    }
    // Has to come before LoadGameContent, which reads the build list under the root set here.
    ConfigureFolders(options);

    // The engine of the run holds the registry, so it is made before the content is read; it goes before
    // the platform whose device its renderer uses.
    std::optional<Engine> engine;
    // Held in an optional so that the end of the run can destroy it by hand, ahead of the platform
    // and the reload.
    engine.emplace();
    GameContent content;
    std::vector<std::string> errors;
    if (!LoadGameContent(*engine, content, errors)) {
        for (const std::string& e : errors)
            err << e << "\n";
        err << "daub: the content under " << Paths::ContentRoot().string() << " has " << errors.size()
            << (errors.size() == 1 ? " error" : " errors") << "\n";
        report.exitCode = kExitBadInput;
        return report;
    }
    std::vector<PointerAction> script;
    // A recording's frame times, stepped in order unless --frame-time is given; then the platform's.
    std::vector<float> recordedFrames;
    if (!options.inputScript.empty()) {
        std::string error;
        InputRecording recording;
        if (!ScriptedInput::Load(options.inputScript, recording, error)) {
            err << "daub: " << error << "\n";
            report.exitCode = kExitBadInput;
            return report;
        }
        script = std::move(recording.actions);
        // A frame time given in the options wins over the recorded ones; the recorded actions are
        // kept either way.
        if (!options.frameTimeGiven)
            recordedFrames = std::move(recording.frameTimes);
    }

    std::string error;
    std::unique_ptr<Platform> platform = OpenPlatform(options, err, error);
    if (!platform) {
        err << "daub: cannot show frames: " << error << "\n";
        report.exitCode = kExitCannotRun;
        return report;
    }
    report.window = platform->IsWindow();
    const bool headless = !report.window;
    // Has to be settled before outputs.Open reads the options. A run told to be headless gets no
    // folder; one that became headless in automatic mode does, unless it has an output of its own.
    if (headless && options.mode == RunMode::Auto && options.screenshotsDir.empty() &&
        options.videoPath.empty())
        options.screenshotsDir = (Settings::Folder() / "screenshots").string();
    if (headless && options.inputScript.empty() && !options.bot)
        script = FirstTap();
    // Nobody watches a headless run: without a frame count it plays to the first outcome.
    if (headless && !options.frames && !options.levels && options.until == StopCondition::None)
        options.until = StopCondition::End;

    out << "daub: " << (report.window ? "window" : "headless") << ", content "
        << Paths::ContentRoot().string() << ", progress in " << Settings::Folder().string() << std::endl;
    if (!recordedFrames.empty())
        out << "daub: the first " << recordedFrames.size() << " frames step by the times recorded in "
            << options.inputScript << "\n";
    if (!options.screenshotsDir.empty())
        out << "daub: a screenshot every " << options.screenshotEvery << " frames in "
            << options.screenshotsDir << "\n";
    // Outlives the engine, whose scene list builds through it.
    std::optional<ContentWatcher> reload;
    // Swaps the builders inside content.scenes, so it must come before that list is moved into the
    // engine.
    if (report.window)
        reload.emplace(ComponentRegistry::Of(*engine), content.scenes, content.paths);
    FrameOutputs outputs;
    // A headless video runs at the step rate: a frame time of 0.02 gives 50 frames a second, so a
    // frame of that length goes in once.
    if (!outputs.Open(options, report.window ? 60.0f : 1.0f / options.frameTime, out, error)) {
        err << "daub: " << error << "\n";
        report.exitCode = kExitBadInput;
        return report;
    }

    std::optional<ScriptedInput> scripted;
    RunVerdict verdict(options.until, options.levels);
    StopReason reason = StopReason::Quit;
    {
        Engine& run = *engine;
        const GraphicsDevice* device = GraphicsDevice::Current();
        run.Service<RenderSystem>().SetScreenAntiAliasing(
            ScreenSamples(options, report.window, device && device->Caps().softwareRasterizer));
        InputSystem& input = run.Service<InputSystem>();
        // The bot plays a window too once the key hands it the pointer.
        std::optional<PaintBot> bot;
        if (options.bot || !headless) {
            BotOptions hands;
            hands.fire = options.botFires;
            hands.drag = options.botDrags;
            bot.emplace(hands);
        }
        bool botPlays = options.bot;
        // The bot comes before a script, and a script before the window's pointer. A headless run
        // without a bot gets ScriptedInput even for an empty script.
        if (botPlays) {
            input.SetSource(&*bot);
        } else if (!script.empty() || headless) {
            scripted.emplace(script);
            input.SetSource(&*scripted);
        } else {
            input.SetSource(platform->Pointer());
        }
        std::optional<InputRecorder> recorder;
        if (!options.recordPath.empty())
            recorder.emplace(run);
        OutcomeWatcher watcher(run);
        TimeControls time;
        DebugOverlay overlay(run, platform->Window(), time);
        overlay.SetVisible(options.debugOverlay);
        // The filter refers to the local overlay, so it is cleared before this block ends.
        platform->SetEventFilter([&overlay](const SDL_Event& event) { return overlay.HandleEvent(event); });

        const Clock& clock = run.GetClock();
        // Zero: no limit.
        const double limitSeconds = kHeadlessLimitSeconds * (options.levels ? *options.levels : 1);
        // At 0.02 s a frame, one allowed second is 50 frames, and three wanted levels triple the
        // seconds. A given frame count or a window switches the limit off.
        const long limit =
            options.frames || !headless ? 0 : static_cast<long>(std::ceil(limitSeconds / options.frameTime));
        // Nobody is at the controls of a headless or scripted run: the runner presses the menu's button.
        const bool advance = options.until == StopCondition::None && scripted.has_value();
        MenuPresser presser(run);
        ScreenEvents screenEvents;
        std::size_t nextRecorded = 0;
        RunStats stats;
        int statsLoads = 0;
        const auto started = std::chrono::steady_clock::now();

        // The list is moved out here, so content.scenes is not to be read after this line.
        run.Scenes().SetBuildList(std::move(content.scenes));
        run.Scenes().RequestLoad(0);
        for (;;) {
            const PlatformRequests requests = platform->PumpEvents();
            if (requests.quit) {
                reason = StopReason::Quit;
                break;
            }
            if (requests.toggleOverlay)
                overlay.Toggle();
            if (requests.togglePause)
                time.TogglePause();
            // The key does nothing in a scripted run, whose pointer stays with the script.
            if (requests.toggleBot && bot && !scripted) {
                // Done while the bot is still the source, before the pointer changes hands.
                if (botPlays)
                    bot->LetGo(input);
                botPlays = !botPlays;
                input.SetSource(botPlays ? static_cast<PointerSource*>(&*bot) : platform->Pointer());
                out << "daub: " << (botPlays ? "the bot plays" : "you play") << std::endl;
            }

            // Polled ahead of the step, so a level built in this frame already gets a text
            // accepted now.
            if (reload)
                reload->Poll(clock.realTime, out);
            // The platform keeps its pace (a window waits) even when a recording says the frame's time.
            float seconds = platform->NextFrameSeconds();
            // With two recorded times, frames 1 and 2 use them and frame 3 goes back to the
            // platform's.
            if (nextRecorded < recordedFrames.size())
                seconds = recordedFrames[nextRecorded++];
            // The span up to EndFrame takes in the step and the outputs but not the platform's
            // wait above.
            stats.BeginFrame();
            run.Step(seconds);
            const long frame = static_cast<long>(clock.frameCount);
            outputs.AfterFrame(frame, clock.unscaledDeltaTime, err);
            stats.EndFrame(frame);
            // A changed count is the sign of a load; several loads within one frame are noted
            // once.
            if (watcher.Loads() != statsLoads) {
                statsLoads = watcher.Loads();
                stats.NoteLevelLoad();
            }

            bool wanted = false;
            for (const OutcomeRecord& outcome : watcher.Take()) {
                report.outcomes.push_back(outcome);
                // The victory has stored the level after it; the next button press loads level 1 instead.
                if (options.loopLevels && outcome.kind == LevelOutcome::Victory &&
                    outcome.level >= *options.loopLevels)
                    if (LevelManager* levels = LevelManager::Instance())
                        levels->SetProgress(1);
                if (options.levels)
                    out << DescribeLevel(outcome) << std::endl;
                // Without anyone at the controls and without the presser, nothing leaves the end menu: a run
                // waiting for another outcome ends here instead of at the headless limit.
                const bool over = scripted.has_value() && !advance;
                // Record stands first so that the verdict learns of the outcome even when over
                // alone would end the run.
                if (verdict.Record(outcome) || over) {
                    wanted = true;
                    break;
                }
                if (!options.levels)
                    out << DescribeOutcome(outcome) << "\n";
                // Each level's own state too: later levels may hold no paint at all.
                if (options.stateHash)
                    out << StateHashLine("at the end of level " + std::to_string(outcome.level)) << "\n";
                if (options.stats)
                    out << stats.TakeLevelLine(outcome.level) << "\n";
                out.flush();  // a watcher of a piped run sees each outcome as it comes
                if (advance)
                    presser.Expect(outcome.kind);
            }
            if (wanted) {
                reason = StopReason::Outcome;
                break;
            }
            // Comes after the outcomes, so a press expected just now is already known to the
            // presser.
            presser.AfterFrame(clock.realTime);
            if (options.screenEvents)
                screenEvents.AfterFrame(clock.realTime, out);
            // An outcome that ends the run in the last wanted frame has left the loop above, so it
            // gives the reason and not the frame count.
            if (options.frames && frame >= *options.frames) {
                reason = StopReason::Frames;
                break;
            }
            // Measured in real time and checked between frames, so a slow frame can overrun it. It
            // ends the run under the same reason as a frame count.
            if (options.wallSeconds &&
                std::chrono::steady_clock::now() - started >= std::chrono::seconds(*options.wallSeconds)) {
                reason = StopReason::Frames;
                break;
            }
            if (limit > 0 && frame >= limit) {
                reason = StopReason::Limit;
                break;
            }
        }

        // The clock belongs to the engine, so the report takes its figures before the engine goes.
        report.frames = static_cast<long>(clock.frameCount);
        if (options.stateHash)
            out << StateHashLine("after " + std::to_string(report.frames) + " frames") << "\n";
        report.summary = verdict.Summary(reason, watcher.Level(), report.frames, clock.realTime);
        report.exitCode = verdict.ExitCode(reason);
        // A recording that cannot be saved is reported but leaves the exit code as it is.
        if (recorder && !recorder->Save(options.recordPath, error))
            err << "daub: " << error << "\n";
        // The filter and the input source can point at the overlay and the bot, which end with
        // this block, so both are cleared first.
        platform->SetEventFilter(nullptr);
        input.SetSource(nullptr);
    }
    // Locals are destroyed in reverse order, which would take the reload and the platform first;
    // the reset puts the engine ahead of both.
    engine.reset();
    outputs.Close(out, err);
    report.screenshots = outputs.Screenshots();
    out << report.summary << "\n";
    out.flush();
    return report;
}

}  // namespace daub::app
