#pragma once
// Timed pointer actions fed to the input system: press at a point, drag to a point (over a
// duration), release. Times are seconds of the engine's real time; points are fractions
// of the screen (0..1, origin bottom left), so a script plays the same on any screen size.
//
//   {"actions": [{"time": 1.0, "type": "press", "x": 0.5, "y": 0.3},
//                {"time": 1.2, "type": "drag", "x": 0.7, "y": 0.3, "duration": 0.5},
//                {"time": 2.0, "type": "release"}],
//    "frameTimes": [0.016, 0.025, 0.021]}
//
// A recording also keeps the real seconds each frame of the recorded run took ("frameTimes", first frame
// first; optional), so that a replay steps the same frames wherever it runs.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/input/InputSystem.h"

namespace daub {

enum class PointerActionType { Press, Drag, Release };

struct PointerAction {
    double time = 0.0;
    PointerActionType type = PointerActionType::Press;
    Vector2 point{0.5f};  // fractions of the screen
    double duration = 0.0;
};

struct InputRecording {
    std::vector<PointerAction> actions;
    std::vector<float> frameTimes;  // empty: the script does not say
};

class ScriptedInput : public PointerSource {
public:
    explicit ScriptedInput(std::vector<PointerAction> actions);

    // A frame of a recording lasts at most this long.
    static constexpr double kLongestFrame = 3600.0;
    // Parses a script; false with an error naming the file, the entry and what was expected.
    static bool Parse(const std::string& text, const std::string& fileName, InputRecording& out,
                      std::string& error);
    static bool Parse(const std::string& text, const std::string& fileName, std::vector<PointerAction>& out,
                      std::string& error);
    // Scripts are read from regular files of at most this size.
    static constexpr std::size_t kMaxScriptBytes = std::size_t{16} << 20;
    static bool Load(const std::filesystem::path& path, InputRecording& out, std::string& error);
    static bool Load(const std::filesystem::path& path, std::vector<PointerAction>& out, std::string& error);
    static std::string Write(const std::vector<PointerAction>& actions,
                             const std::vector<float>& frameTimes = {});

    void Poll(InputSystem& input) override;
    bool Finished() const { return _next >= _actions.size() && !_dragging; }

private:
    std::vector<PointerAction> _actions;
    std::size_t _next = 0;
    Vector2 _position{0.5f};
    bool _dragging = false;
    Vector2 _dragFrom{0.0f}, _dragTo{0.0f};
    double _dragStart = 0.0, _dragDuration = 0.0;
};

// Writes down the pointer actions and the frame times of a run, for replay with ScriptedInput.
class InputRecorder {
public:
    explicit InputRecorder(Engine& engine);
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    const std::vector<PointerAction>& Actions() const { return _actions; }
    const std::vector<float>& FrameTimes() const { return _frameTimes; }
    bool Save(const std::filesystem::path& path, std::string& error) const;

private:
    void Capture();

    Engine& _engine;
    Engine::HookId _hook;
    std::vector<PointerAction> _actions;
    std::vector<float> _frameTimes;
    bool _pressed = false;
};

}  // namespace daub
