/*
 * Turns a held drag into a handle rotation, and a press or release into animator flags and
 * particle activity. A drag becomes a depth per axis and then an angle, measured from the start
 * point each time, so nothing accumulates between frames. The bubble gun adds its barrel and
 * bubbles to the common shot, while the pistols replace it with a coroutine that swaps two guns
 * until release stops it. Initialize must come before aiming, and Awake before the pistols shoot.
 */
#include "combat/Weapon.h"

#include <cmath>

#include "paint/PaintableParticles.h"
#include "platform/animation/Animator.h"
#include "platform/core/Transform.h"
#include "platform/input/Screen.h"
#include "platform/math/Math.h"
#include "platform/particles/ParticleSystem.h"

namespace daub {

namespace {

constexpr const char* kFiring = "Firing";

// Depth in [-1, 1] as a share of the clamp, toward the side the depth points to.
float AimAngle(float depth, float clamp) {
    if (depth > 0.0f)
        return Mathf::Lerp(0.0f, clamp, depth);
    if (depth < 0.0f)
        return Mathf::Lerp(0.0f, -clamp, -depth);
    return 0.0f;
}

}  // namespace

// Until this runs the screen counts as 1 by 1, so at the default sensitivity a drag of one pixel
// gives 1 / 1 * 0.3 * 10 = 3, which clamps to full depth.
void Weapon::Initialize(float horizontalSensivity, float verticalSensivity, float horizontalClamp,
                        float verticalClamp) {
    _horizontalAimSensitivity = horizontalSensivity;
    _verticalAimSensitivity = verticalSensivity;
    _horizontalAimClamp = horizontalClamp;
    _verticalAimClamp = verticalClamp;
    _screenSize = Vector2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
}

void Weapon::Aiming(const Vector2& inputPosition, const Vector2& startPosition) {
    // A broken input sample keeps the aim where it was instead of turning the handle to NaN.
    if (!std::isfinite(inputPosition.x) || !std::isfinite(inputPosition.y) ||
        !std::isfinite(startPosition.x) || !std::isfinite(startPosition.y))
        return;
    // A zero-sized screen would divide by zero; such a drag aims nowhere.
    auto depth = [](float drag, float size, float sensitivity) {
        // With sensitivity 0.3, 180 pixels along a 1080-pixel side give 180 / 1080 * 0.3 * 10 =
        // 0.5, so a clamp of 90 degrees yields 45.
        return size > 0.0f ? Mathf::Clamp(drag / size * sensitivity * 10.0f, -1.0f, 1.0f) : 0.0f;
    };
    _horizontalAimDepth = depth(inputPosition.x - startPosition.x, _screenSize.x, _horizontalAimSensitivity);
    _verticalAimDepth = depth(inputPosition.y - startPosition.y, _screenSize.y, _verticalAimSensitivity);
    const float yaw = AimAngle(_horizontalAimDepth, _horizontalAimClamp);
    const float pitch = AimAngle(_verticalAimDepth, _verticalAimClamp);
    // Screen y grows upward, so an upward drag has positive depth and becomes a negative turn
    // about X.
    if (Transform* handle = _handle.Get())
        handle->SetLocalRotation(Quat::Euler(-pitch, yaw, 0.0f));
}

void Weapon::Shooting(bool value) {
    if (Animator* animator = _animator.Get())
        animator->SetBool(kFiring, value);
    if (ShootPaints* shot = _shootParticles.Get())
        shot->SetParticlesActivity(value);
}

void Bubblegun::Shooting(bool value) {
    Weapon::Shooting(value);
    if (Animator* barrel = _barrelAnimator.Get())
        barrel->SetBool(kFiring, value);
    SetBubblesActivity(value);
}

void Bubblegun::SetBubblesActivity(bool value) {
    for (const Ref<ParticleSystem>& bubble : _bubbles) {
        if (ParticleSystem* system = bubble.Get()) {
            if (value)
                system->Play();
            else
                system->Stop();
        }
    }
}

void Pistols::Awake() {
    _shooting = std::make_unique<CustomCoroutine<>>(*this, [this] { return ShootingInTurn(); });
}

void Pistols::Shooting(bool value) {
    if (value)
        _shooting.Get()->Start();
    else
        StopShooting();
}

void Pistols::StopShooting() {
    // Stopping the routine leaves the gun whose turn it was still firing, so both are switched off
    // afterwards.
    _shooting.Get()->Stop();
    ShootLeftPistol(false);
    ShootRightPistol(false);
}

void Pistols::ShootLeftPistol(bool value) {
    _leftFiring = value;
    // The qualified call bypasses the override: a virtual Shooting(false) would come back here
    // through StopShooting without end.
    Weapon::Shooting(value);
}

void Pistols::ShootRightPistol(bool value) {
    _rightFiring = value;
    if (Animator* animator = _secondAnimator.Get())
        animator->SetBool(kFiring, value);
    if (ShootPaints* shot = _secondShootParticles.Get())
        shot->SetParticlesActivity(value);
}

// A delay of zero would not suspend and the turns would never yield to the frame: a turn lasts at
// least one frame.
Routine Pistols::Turn() {
    if (_delayBetweenShots > 0.0f)
        co_await Seconds{_delayBetweenShots};
    else
        co_await NextFrame{};
}

// One gun fires while the other rests, so at the default 0.2 s a full cycle takes 0.4 s. The loop
// has no exit of its own; StopShooting ends it.
Routine Pistols::ShootingInTurn() {
    while (true) {
        ShootRightPistol(true);
        ShootLeftPistol(false);
        co_await Turn();
        ShootRightPistol(false);
        ShootLeftPistol(true);
        co_await Turn();
    }
}

}  // namespace daub
