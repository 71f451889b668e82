/*
 * Turns the command line into RunnerOptions, holds the help text and settles the sample count left
 * open by the user. ParseRunnerOptions goes through the arguments once from left to right, with
 * two small lambdas that fetch an option's value and two strict number parsers that check its
 * range. It stops at the first bad argument with a message in error; options read before that
 * point have already been stored.
 */
#include "app/daub/RunnerOptions.h"

#include <charconv>
#include <cmath>

namespace daub::app {

namespace {

// Accepts a whole number only if it fills the entire text and lies within low and high, both
// included. from_chars takes no leading blank or plus sign, so " 5" and "+5" fail, as do "12x" and
// an empty text. out is written on success only.
bool ParseLong(const std::string& text, long low, long high, long& out) {
    long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return false;
    out = value;
    return true;
}

// Like ParseLong for decimals, except that stof skips leading blanks. It throws on text with no
// number and on values a float cannot hold, and the catch turns both into a plain false.
bool ParseFloat(const std::string& text, float low, float high, float& out) {
    try {
        std::size_t used = 0;
        const float value = std::stof(text, &used);
        // For "0.1s" used is 3 while the size is 4, so trailing text is refused. The isfinite test
        // is needed for "nan", which compares false with both bounds and would otherwise pass the
        // range check.
        if (used != text.size() || !std::isfinite(value) || value < low || value > high)
            return false;
        out = value;
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

// The defaults quoted in this text are typed by hand, so a change to the initial values in
// RunnerOptions, to ScreenSamples or to a parser's accepted words has to be repeated here.
std::string RunnerUsage() {
    return "usage: daub [options]\n"
           "  --window | --headless   force a mode (default: a window where a display is available)\n"
           "  --frames N              stop after N frames\n"
           "  --wall-seconds N        stop after N seconds of real time, as when the frames run out\n"
           "  --until victory|defeat|end\n"
           "                          stop at the first victory, the first defeat, or either\n"
           "  --input FILE            play scripted pointer actions\n"
           "  --record FILE           write the pointer actions and frame times of this run for replay\n"
           "  --screenshots DIR       write PNG screenshots into DIR\n"
           "  --every N               a screenshot every N frames (default 60)\n"
           "  --video FILE            write a video through ffmpeg (when installed)\n"
           "  --data-dir DIR          keep settings and progress in DIR\n"
           "  --assets DIR            content root (default: assets)\n"
           "  --frame-time SECONDS    fixed frame time (default 1/60 headless; a window uses it when given)\n"
           "  --size WxH              screen size (default 540x960)\n"
           "  --antialias N           N samples per pixel for smooth edges where the GPU offers them (1 is\n"
           "                          off; default 4 with screenshots, a video or a window on a GPU, else "
           "1)\n"
           "  --debug-overlay         show the debug overlay\n"
           "  --stats                 after each outcome: the slowest frame and the resident memory\n"
           "  --state-hash            at the end: a hash of every transform and body, for replays\n"
           "  --screen-events         a line when a level waits for its tap, when it starts and when an end\n"
           "                          menu's button is up, with its centre in window pixels (for scripts)\n"
           "  --bot                   the bot plays (in a window B hands the pointer to it and back)\n"
           "  --bot-hands full|no-drag|no-fire\n"
           "                          what the bot may do: everything, fire without aiming, never fire\n"
           "  --levels N              stop after N levels have ended, one outcome line each\n"
           "  --loop-levels N         after level N is won, level 1 comes next (stored as the progress)\n"
           "  daub validate [folder]  check the content files without running the game\n"
           "Headless runs step by the fixed frame time, tap once at 0.5 s unless --input is given and play "
           "to\n"
           "the first outcome unless --frames or --until is given; when the mode was not forced they also "
           "keep a\n"
           "screenshot every N frames in the data folder. In a window F1 shows the debug overlay, P pauses "
           "and\n"
           "Escape quits.\n"
           "Exit status: 0 victory, or the frames ran out; 1 defeat, or what --until waited for never came;\n"
           "2 a bad command line, script, content or output; 3 no window and no headless graphics.\n";
}

int ScreenSamples(const RunnerOptions& options, bool window, bool softwareRasterizer) {
    // 0 means the option was not given; the parser accepts nothing below 1, so a user's choice
    // cannot be mistaken for it.
    if (options.antiAliasing > 0)
        return options.antiAliasing;
    const bool pictures = !options.screenshotsDir.empty() || !options.videoPath.empty();
    // The whole OR is the condition of the choice: a headless run with a video gets 4, while a
    // window on a software rasterizer with no pictures kept gets 1.
    return pictures || (window && !softwareRasterizer) ? 4 : 1;
}

// A repeated option overwrites the earlier one, so the last value wins. Fields whose options are
// absent keep what the caller passed in.
bool ParseRunnerOptions(const std::vector<std::string>& args, RunnerOptions& options, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next argument and advances the loop's own index, so the loop does not read the
        // value again as an option. The value is taken whatever it looks like: "--until --bot"
        // fails on the word '--bot' instead of turning the bot on.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            // arg still refers to the option's own element after the index moves, so later
            // messages name the option and not its value.
            out = args[++i];
            return true;
        };
        // An empty name would quietly mean "the default" or "the current folder".
        auto path = [&](std::string& out) {
            if (!value(out))
                return false;
            if (out.empty()) {
                error = arg + " needs a file or folder name, got an empty one";
                return false;
            }
            return true;
        };
        std::string text;
        if (arg == "--window") {
            options.mode = RunMode::Window;
        } else if (arg == "--headless") {
            options.mode = RunMode::Headless;
        } else if (arg == "--stats") {
            options.stats = true;
        } else if (arg == "--state-hash") {
            options.stateHash = true;
        } else if (arg == "--screen-events") {
            options.screenEvents = true;
        } else if (arg == "--debug-overlay") {
            options.debugOverlay = true;
        } else if (arg == "--help" || arg == "-h") {
            // Help does not end the parsing: a bad argument after it still makes the whole line
            // fail.
            options.showHelp = true;
        } else if (arg == "--bot") {
            options.bot = true;
        } else if (arg == "--bot-hands") {
            if (!value(text))
                return false;
            // Both flags are set each time, so a later "full" undoes an earlier limit: no-drag
            // leaves firing on and dragging off, no-fire turns both off. This option alone does
            // not switch the bot on.
            if (text == "full" || text == "no-drag" || text == "no-fire") {
                options.botFires = text != "no-fire";
                options.botDrags = text == "full";
            } else {
                error = "--bot-hands needs full, no-drag or no-fire, got '" + text + "'";
                return false;
            }
        } else if (arg == "--levels") {
            long levels = 0;
            if (!value(text))
                return false;
            // The upper bound also keeps the value well inside an int for the cast below.
            if (!ParseLong(text, 1, 100000, levels)) {
                error = "--levels needs a whole number from 1 to 100000, got '" + text + "'";
                return false;
            }
            options.levels = static_cast<int>(levels);
        } else if (arg == "--loop-levels") {
            long last = 0;
            if (!value(text))
                return false;
            if (!ParseLong(text, 1, 100000, last)) {
                error = "--loop-levels needs a whole number from 1 to 100000, got '" + text + "'";
                return false;
            }
            options.loopLevels = static_cast<int>(last);
        } else if (arg == "--frames") {
            long frames = 0;
            if (!value(text))
                return false;
            if (!ParseLong(text, 1, 100000000, frames)) {
                error = "--frames needs a whole number from 1 to 100000000, got '" + text + "'";
                return false;
            }
            options.frames = frames;
        } else if (arg == "--wall-seconds") {
            long seconds = 0;
            if (!value(text))
                return false;
            // Whole seconds only: "1.5" leaves ".5" unread in ParseLong and is refused.
            if (!ParseLong(text, 1, 1000000, seconds)) {
                error = "--wall-seconds needs a whole number from 1 to 1000000, got '" + text + "'";
                return false;
            }
            options.wallSeconds = seconds;
        } else if (arg == "--until") {
            // There is no word for StopCondition::None; it stays in force only when the option is
            // absent.
            if (!value(text))
                return false;
            if (text == "victory")
                options.until = StopCondition::Victory;
            else if (text == "defeat")
                options.until = StopCondition::Defeat;
            else if (text == "end")
                options.until = StopCondition::End;
            else {
                error = "--until needs victory, defeat or end, got '" + text + "'";
                return false;
            }
        } else if (arg == "--every") {
            long every = 0;
            if (!value(text))
                return false;
            if (!ParseLong(text, 1, 1000000, every)) {
                error = "--every needs a whole number from 1 to 1000000, got '" + text + "'";
                return false;
            }
            options.screenshotEvery = static_cast<int>(every);
        } else if (arg == "--frame-time") {
            if (!value(text))
                return false;
            // The parsed value goes straight into the options, which works because ParseFloat
            // leaves its target alone on failure.
            if (!ParseFloat(text, 0.001f, 0.25f, options.frameTime)) {
                error = "--frame-time needs seconds from 0.001 to 0.25, got '" + text + "'";
                return false;
            }
            // Tells a frame time of 1/60 that was asked for from the same default, which the value
            // by itself cannot do.
            options.frameTimeGiven = true;
        } else if (arg == "--size") {
            if (!value(text))
                return false;
            const auto x = text.find('x');
            long w = 0, h = 0;
            // The test for a missing 'x' must come first: npos + 1 wraps to 0, so the second
            // substr would read the whole text as the height. "540x960" splits at index 3 into 540
            // and 960, while "1x2x3" would leave "2x3", which is not a number.
            if (x == std::string::npos || !ParseLong(text.substr(0, x), 16, 8192, w) ||
                !ParseLong(text.substr(x + 1), 16, 8192, h)) {
                error = "--size needs WIDTHxHEIGHT, each from 16 to 8192, got '" + text + "'";
                return false;
            }
            // Stored only after both numbers have passed, so a bad height does not leave a new
            // width behind.
            options.width = static_cast<int>(w);
            options.height = static_cast<int>(h);
        } else if (arg == "--antialias") {
            long samples = 0;
            if (!value(text))
                return false;
            if (!ParseLong(text, 1, 16, samples)) {
                error = "--antialias needs a whole number of samples from 1 to 16, got '" + text + "'";
                return false;
            }
            options.antiAliasing = static_cast<int>(samples);
        } else if (arg == "--input") {
            // For names of files and folders only emptiness is checked here, not whether they
            // exist or can be written.
            if (!path(options.inputScript))
                return false;
        } else if (arg == "--record") {
            if (!path(options.recordPath))
                return false;
        } else if (arg == "--screenshots") {
            if (!path(options.screenshotsDir))
                return false;
        } else if (arg == "--video") {
            if (!path(options.videoPath))
                return false;
        } else if (arg == "--data-dir") {
            if (!path(options.dataDir))
                return false;
        } else if (arg == "--assets") {
            if (!path(options.assetsDir))
                return false;
        } else {
            // A bare word ends up here too, since no branch takes an argument without its option.
            error = "unknown option '" + arg + "'";
            return false;
        }
    }
    return true;
}

}  // namespace daub::app
