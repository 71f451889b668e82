/*
 * Answers time queries from the clock of the current engine, looked up anew on each call. During a
 * fixed step, DeltaTime and GameTime switch to the physics step's values, so the same game code
 * works in both places. The setters log a value out of range and leave the clock as it was.
 */
#include "platform/core/Clock.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace daub {

namespace {
const Clock& C() {
    return Engine::Current().GetClock();
}
}  // namespace

float Time::DeltaTime() {
    return C().inFixedStep ? C().fixedDeltaTime : C().deltaTime;
}
float Time::UnscaledDeltaTime() {
    return C().unscaledDeltaTime;
}
float Time::FixedDeltaTime() {
    return C().fixedDeltaTime;
}
float Time::TimeScale() {
    return C().timeScale;
}
float Time::GameTime() {
    return static_cast<float>(C().inFixedStep ? C().fixedTime : C().time);
}
float Time::RealTimeSinceStartup() {
    return static_cast<float>(C().realTime);
}
std::uint64_t Time::FrameCount() {
    return C().frameCount;
}
bool Time::InFixedStep() {
    return C().inFixedStep;
}

void Time::SetTimeScale(float scale) {
    // Written as a negated comparison so that NaN, for which every comparison is false, is refused
    // too. Zero is accepted.
    if (!(scale >= 0.0f) || scale > 100.0f) {
        Log::Error("Time::SetTimeScale: " + std::to_string(scale) + " is outside 0..100");
        return;
    }
    Engine::Current().GetClock().timeScale = scale;
}

void Time::SetFixedDeltaTime(float step) {
    if (!(step >= 0.0001f) || step > 1.0f) {
        Log::Error("Time::SetFixedDeltaTime: " + std::to_string(step) + " is outside 0.0001..1");
        return;
    }
    Engine::Current().GetClock().fixedDeltaTime = step;
}

}  // namespace daub
