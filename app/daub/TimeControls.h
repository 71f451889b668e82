#pragma once
// Pause and time scale as the debug overlay and the pause key change them. Pausing sets the engine's time
// scale to zero and resuming gives back the scale it had, whoever set it; the scale is only written when
// someone changes it here, so game code that slows time keeps its say.
namespace daub::app {

class TimeControls {
public:
    bool Paused() const { return _paused; }
    void SetPaused(bool paused);
    void TogglePause() { SetPaused(!_paused); }
    // The scale that runs while not paused.
    float Scale() const;
    void SetScale(float scale);

private:
    bool _paused = false;
    float _resumeScale = 1.0f;
};

}  // namespace daub::app
