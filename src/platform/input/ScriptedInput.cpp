/*
 * Plays timed pointer actions into the input system and records a run in the same form. JSON text
 * is checked for depth, parsed and validated entry by entry; the constructor sorts the resulting
 * actions by time, so that Poll can walk them with one index against the engine's real time and
 * push events in pixels. Recording goes the other way: a frame hook turns the applied events back
 * into screen fractions, and the text written from them is what the parser accepts.
 */
#include "platform/input/ScriptedInput.h"
#include "platform/core/FrameOrder.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string_view>

#include "platform/core/FrameOrder.h"
#include "platform/input/Screen.h"
#include "platform/io/Files.h"

namespace daub {

namespace {

using nlohmann::json;

// Real time reaches a scheduled time despite the rounding of summed frame times.
constexpr double kTimeTolerance = 1e-6;

// A script is a flat list of actions; deeper documents are refused before they are built, so that a file
// of a million nested arrays costs neither the memory of its values nor a long wait.
constexpr int kMaxScriptDepth = 8;

// The deepest nesting of arrays and objects in JSON text, brackets inside strings aside.
int NestingDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        // Inside a string a backslash shields exactly one character, so \" does not end the string
        // while \\" does. Brackets in text are thus never counted.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // The bracket counts itself: the text {"actions": [{ reaches 3, the depth of an
            // ordinary script.
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            // A stray closing bracket can take the count below zero, but the JSON parser stops at
            // that bracket, so nothing after it is built.
            --depth;
        }
    }
    return deepest;
}

// The screen size is read at each call, so a change of size between two events is followed. On a
// 1000 by 500 screen the fraction (0.5, 0.3) becomes the pixel (500, 150).
Vector2 ToPixels(const Vector2& fraction) {
    return {fraction.x * static_cast<float>(Screen::Width()),
            fraction.y * static_cast<float>(Screen::Height())};
}

// The inverse of ToPixels at the same screen size; it needs a width and height other than zero.
Vector2 ToFraction(const Vector2& pixels) {
    return {pixels.x / static_cast<float>(Screen::Width()), pixels.y / static_cast<float>(Screen::Height())};
}

// These words must stay the ones Parse compares with, or a saved recording could not be loaded
// again.
const char* TypeName(PointerActionType type) {
    switch (type) {
        case PointerActionType::Press:
            return "press";
        case PointerActionType::Drag:
            return "drag";
        case PointerActionType::Release:
            return "release";
    }
    return "?";
}

// A missing optional key succeeds and leaves out untouched, so the caller must set the default
// beforehand. Each false return has filled in error.
bool ReadNumber(const json& entry, const char* key, double low, double high, double& out,
                const std::string& where, std::string& error, bool required) {
    if (!entry.contains(key)) {
        if (!required)
            return true;
        error = where + "." + key + ": expected a number";
        return false;
    }
    const json& value = entry[key];
    // The type is tested first because get<double>() throws on a value of another type. NaN would
    // slip through both range comparisons, hence the separate finiteness test.
    if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < low ||
        value.get<double>() > high) {
        std::ostringstream range;
        range << where << "." << key << ": expected a number from " << low << " to " << high;
        error = range.str();
        return false;
    }
    out = value.get<double>();
    return true;
}

}  // namespace

ScriptedInput::ScriptedInput(std::vector<PointerAction> actions) : _actions(std::move(actions)) {
    // Poll stops at the first action that is not yet due, so the times must ascend. The sort is
    // stable: a press and a release both at 1.0 keep the order they were given in.
    std::stable_sort(_actions.begin(), _actions.end(),
                     [](const PointerAction& a, const PointerAction& b) { return a.time < b.time; });
}

// The caller's list is replaced even on failure, possibly by the entries read before the bad one,
// so only the result says whether it may be used.
bool ScriptedInput::Parse(const std::string& text, const std::string& fileName,
                          std::vector<PointerAction>& out, std::string& error) {
    InputRecording recording;
    const bool ok = Parse(text, fileName, recording, error);
    out = std::move(recording.actions);
    return ok;
}

bool ScriptedInput::Parse(const std::string& text, const std::string& fileName, InputRecording& recording,
                          std::string& error) {
    recording = {};
    std::vector<PointerAction>& out = recording.actions;
    if (NestingDepth(text) > kMaxScriptDepth) {
        error = fileName + ": nests deeper than " + std::to_string(kMaxScriptDepth) + " levels";
        return false;
    }
    // The last argument turns exceptions off; bad text yields a discarded value instead.
    const json document = json::parse(text, nullptr, false);
    if (document.is_discarded()) {
        error = fileName + ": not valid JSON";
        return false;
    }
    // The order of the tests matters: looking up a missing key in a const json object is
    // undefined, so contains must come before the lookup.
    if (!document.is_object() || !document.contains("actions") || !document["actions"].is_array()) {
        error = fileName + ": expected an object with an \"actions\" array";
        return false;
    }
    const json& actions = document["actions"];
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const std::string where = fileName + ": actions[" + std::to_string(i) + "]";
        const json& entry = actions[i];
        if (!entry.is_object()) {
            error = where + ": expected an object";
            return false;
        }
        PointerAction action;
        const std::string type =
            entry.contains("type") && entry["type"].is_string() ? entry["type"].get<std::string>() : "";
        if (type == "press")
            action.type = PointerActionType::Press;
        else if (type == "drag")
            action.type = PointerActionType::Drag;
        else if (type == "release")
            action.type = PointerActionType::Release;
        else {
            error = where + ".type: expected \"press\", \"drag\" or \"release\"";
            return false;
        }
        // A release may leave out its point, since Poll lifts the pointer wherever it then is. The
        // values here only fill the gap.
        double x = 0.5, y = 0.5;
        const bool needsPoint = action.type != PointerActionType::Release;
        // The chain stops at the first bad field, so error names that one. An absent duration
        // leaves 0, which makes a drag jump at once.
        if (!ReadNumber(entry, "time", 0.0, 1e7, action.time, where, error, true) ||
            !ReadNumber(entry, "x", 0.0, 1.0, x, where, error, needsPoint) ||
            !ReadNumber(entry, "y", 0.0, 1.0, y, where, error, needsPoint) ||
            !ReadNumber(entry, "duration", 0.0, 1e4, action.duration, where, error, false))
            return false;
        action.point = {static_cast<float>(x), static_cast<float>(y)};
        out.push_back(action);
    }
    if (!document.contains("frameTimes"))
        return true;  // a script written by hand, or a recording from before frame times were kept
    const json& times = document["frameTimes"];
    if (!times.is_array()) {
        error = fileName + ": frameTimes: expected an array of seconds";
        out.clear();
        return false;
    }
    recording.frameTimes.reserve(times.size());
    for (std::size_t i = 0; i < times.size(); ++i) {
        const json& t = times[i];
        if (!t.is_number() || !std::isfinite(t.get<double>()) || t.get<double>() < 0.0 ||
            t.get<double>() > kLongestFrame) {
            std::ostringstream message;
            message << fileName << ": frameTimes[" << i << "]: expected a number from 0 to " << kLongestFrame;
            error = message.str();
            // The actions were already accepted; they are dropped too, so that a recording with
            // bad frame times is not replayed without them.
            recording = {};
            return false;
        }
        recording.frameTimes.push_back(t.get<float>());
    }
    return true;
}

bool ScriptedInput::Load(const std::filesystem::path& path, std::vector<PointerAction>& out,
                         std::string& error) {
    InputRecording recording;
    const bool ok = Load(path, recording, error);
    out = std::move(recording.actions);
    return ok;
}

bool ScriptedInput::Load(const std::filesystem::path& path, InputRecording& out, std::string& error) {
    std::string text;
    std::string reason;
    // When reading fails, out keeps its old content, because Parse, which resets it, is not
    // reached.
    if (Files::ReadAll(path, text, reason, kMaxScriptBytes) != Files::ReadResult::Ok) {
        error = path.string() + ": cannot be read (" + reason + ")";
        return false;
    }
    return Parse(text, path.string(), out, error);
}

std::string ScriptedInput::Write(const std::vector<PointerAction>& actions,
                                 const std::vector<float>& frameTimes) {
    json list = json::array();
    for (const PointerAction& a : actions) {
        // A braced list of pairs that each start with a string becomes a JSON object, not an
        // array; the document below relies on the same rule.
        json entry{{"time", a.time}, {"type", TypeName(a.type)}};
        if (a.type != PointerActionType::Release) {
            entry["x"] = a.point.x;
            entry["y"] = a.point.y;
        }
        // Zero is left out because Parse assumes it for a missing duration.
        if (a.duration > 0.0)
            entry["duration"] = a.duration;
        list.push_back(entry);
    }
    json document{{"actions", list}};
    if (!frameTimes.empty())
        document["frameTimes"] = frameTimes;
    return document.dump(2) + "\n";
}

// Called once per frame. A running drag moves first and the due actions follow, so a release due
// in the frame where a drag ends comes after the drag's last move.
void ScriptedInput::Poll(InputSystem& input) {
    const double now = input.GetEngine().GetClock().realTime;
    if (_dragging) {
        // The position follows from the time elapsed, not from the number of frames. A drag from x
        // 0.5 to 0.7 that starts at 1.2 and lasts 0.5 gives f = 0.5 and x = 0.6 at time 1.45.
        const double f = _dragDuration > 0.0 ? std::clamp((now - _dragStart) / _dragDuration, 0.0, 1.0) : 1.0;
        _position = _dragFrom + (_dragTo - _dragFrom) * static_cast<float>(f);
        input.Push({PointerEventKind::Move, ToPixels(_position)});
        if (f >= 1.0)
            _dragging = false;
    }
    // A long frame can make several actions due; all of them are pushed now, in order. With the
    // tolerance, an action at 0.3 is already due at 0.2999999.
    while (_next < _actions.size() && _actions[_next].time <= now + kTimeTolerance) {
        const PointerAction& action = _actions[_next++];
        switch (action.type) {
            case PointerActionType::Press:
                _dragging = false;
                _position = action.point;
                input.Push({PointerEventKind::Press, ToPixels(_position)});
                break;
            case PointerActionType::Drag:
                if (action.duration <= 0.0) {
                    _dragging = false;
                    _position = action.point;
                    input.Push({PointerEventKind::Move, ToPixels(_position)});
                } else {
                    _dragging = true;
                    // The start is wherever the pointer is now, which may be halfway along an
                    // earlier drag that this one replaces. The first move is pushed by the next
                    // Poll.
                    _dragFrom = _position;
                    _dragTo = action.point;
                    // The scheduled time is used, not now, so a late frame does not delay the end
                    // of the drag.
                    _dragStart = action.time;
                    _dragDuration = action.duration;
                }
                break;
            case PointerActionType::Release:
                _dragging = false;
                // The pointer is lifted where the last press or move left it; the action's own
                // point is not used.
                input.Push({PointerEventKind::Release, ToPixels(_position)});
                break;
        }
    }
}

InputRecorder::InputRecorder(Engine& engine)
    : _engine(engine), _hook(AddHook(engine, frame::kScriptedInput, [this] { Capture(); })) {
    engine.Service<InputSystem>();
}

InputRecorder::~InputRecorder() {
    // The hook's lambda holds this recorder's address, so it must be gone before the recorder is.
    // The engine therefore has to outlive the recorder.
    _engine.RemoveHook(_hook);
}

void InputRecorder::Capture() {
    const double now = _engine.GetClock().realTime;
    // One time is stored per call, with or without events, so the list has an entry for each
    // captured frame.
    _frameTimes.push_back(_engine.GetClock().unscaledDeltaTime);
    for (const PointerEvent& event : _engine.Service<InputSystem>().FrameEvents()) {
        PointerAction action;
        action.time = now;
        // The duration stays 0, so each recorded move replays as a jump to its exact position
        // instead of being interpolated.
        action.point = ToFraction(event.position);
        switch (event.kind) {
            case PointerEventKind::Press:
                action.type = PointerActionType::Press;
                _pressed = true;
                break;
            case PointerEventKind::Move:
                if (!_pressed)
                    continue;  // hovering does nothing in the game
                action.type = PointerActionType::Drag;
                break;
            case PointerEventKind::Release:
                action.type = PointerActionType::Release;
                _pressed = false;
                break;
        }
        _actions.push_back(action);
    }
}

bool InputRecorder::Save(const std::filesystem::path& path, std::string& error) const {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << ScriptedInput::Write(_actions, _frameTimes);
    // A stream that failed to open or write stays failed, so this one test covers opening, writing
    // and flushing. Without the flush, an error in the buffered rest would show only in the
    // destructor, where nobody sees it.
    if (!file.flush()) {
        error = path.string() + ": cannot be written";
        return false;
    }
    return true;
}

}  // namespace daub
