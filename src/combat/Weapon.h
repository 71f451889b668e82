#pragma once
// Weapons the player's combat controller drives: Initialize once, Shooting(true/false) on press and
// release, Aiming on each held frame. Aiming turns the handle by angles that follow the drag from where
// the finger went down; the full angle is reached after 1 / (10 × sensitivity) of the screen.
#include <memory>
#include <vector>

#include "game_flow/CustomCoroutine.h"
#include "paint/PaintableParticles.h"
#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Runtime.h"
#include "platform/math/Types.h"
#include "platform/particles/ParticleSystem.h"

namespace daub {

class Transform;

class Weapon : public Behaviour {
public:
    // Positions are screen pixels, origin bottom left.
    virtual void Aiming(const Vector2& inputPosition, const Vector2& startPosition);
    virtual void Shooting(bool value);
    // The screen size is taken now and never again.
    virtual void Initialize(float horizontalSensivity, float verticalSensivity, float horizontalClamp,
                            float verticalClamp);

    Transform* Handle() const { return _handle.Get(); }
    float HorizontalAimDepth() const { return _horizontalAimDepth; }
    float VerticalAimDepth() const { return _verticalAimDepth; }

    Ref<Transform> _handle;
    Ref<Animator> _animator;
    Ref<ShootPaints> _shootParticles;

protected:
    float _horizontalAimSensitivity = 0.3f;
    float _verticalAimSensitivity = 0.3f;
    float _horizontalAimClamp = 90.0f;
    float _verticalAimClamp = 90.0f;
    float _horizontalAimDepth = 0.0f;
    float _verticalAimDepth = 0.0f;
    Vector2 _screenSize{1.0f};
};

// The plain weapon; its spray pattern is emitter content.
class Shotgun : public Weapon {};

class Bubblegun : public Weapon {
public:
    void Shooting(bool value) override;

    Ref<Animator> _barrelAnimator;
    std::vector<Ref<ParticleSystem>> _bubbles;

private:
    void SetBubblesActivity(bool value);
};

// Two guns firing in turn, the right one first; the base animator and shot effect are the left pistol's.
class Pistols : public Weapon {
public:
    void Awake() override;
    void Shooting(bool value) override;

    bool RightFiring() const { return _rightFiring; }
    bool LeftFiring() const { return _leftFiring; }

    Ref<ShootPaints> _secondShootParticles;
    Ref<Animator> _secondAnimator;
    float _delayBetweenShots = 0.2f;

private:
    Routine ShootingInTurn();
    Routine Turn();
    void StopShooting();
    void ShootLeftPistol(bool value);
    void ShootRightPistol(bool value);

    Runtime<std::unique_ptr<CustomCoroutine<>>> _shooting;
    bool _rightFiring = false;
    bool _leftFiring = false;
};

}  // namespace daub
