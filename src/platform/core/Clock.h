#pragma once
// The frame loop's clock. Game time is scaled by the time scale; real time is not.
#include <cstdint>

namespace daub {

struct Clock {
    std::uint64_t frameCount = 0;
    std::uint64_t fixedStepCount = 0;
    double time = 0.0;       // game time at the start of the current frame
    double fixedTime = 0.0;  // game time of the current or last physics step
    double realTime = 0.0;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.0f;
    float maximumDeltaTime = 1.0f / 3.0f;
    bool inFixedStep = false;
};

// Read access for game code; the engine of the running loop answers.
class Time {
public:
    // Scaled frame time; the physics step inside fixed steps.
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float FixedDeltaTime();
    static float TimeScale();
    // Scaled time since the loop started (the physics step's time inside fixed steps).
    static float GameTime();
    static float RealTimeSinceStartup();
    static std::uint64_t FrameCount();
    static bool InFixedStep();

    static void SetTimeScale(float scale);
    static void SetFixedDeltaTime(float step);
};

}  // namespace daub
