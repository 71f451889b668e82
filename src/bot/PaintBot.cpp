#include "bot/PaintBot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "combat/BodyPart.h"
#include "combat/Enemy.h"
#include "combat/PlayerCombatController.h"
#include "combat/Weapon.h"
#include "game_flow/EventsManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Transform.h"
#include "platform/input/Screen.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

namespace daub {

namespace {

// Heads first: a person goes for the part that ends the fight soonest, then for what slows the enemy.
constexpr std::array kPartOrder{BodyPartType::Head,     BodyPartType::Torso,    BodyPartType::LegLeft,
                                BodyPartType::LegRight, BodyPartType::HandLeft, BodyPartType::HandRight};

int Rank(BodyPartType type) {
    for (std::size_t i = 0; i < kPartOrder.size(); ++i)
        if (kPartOrder[i] == type)
            return static_cast<int>(i);
    return static_cast<int>(kPartOrder.size());
}

// The middle of the limb as its shape shows it; the bone's own origin sits at its joint.
Vector3 PartPoint(const BodyPart& part) {
    if (const auto* shape = part.GetGameObject().GetComponent<Collider>())
        return shape->GetBounds().center;
    return part.GetTransform().Position();
}

bool OnScreen(const Camera& camera, const Vector3& point) {
    const Vector3 screen = camera.WorldToScreenPoint(point);
    return screen.z > camera.NearClipPlane() && screen.x >= 0.0f && screen.y >= 0.0f &&
           screen.x <= static_cast<float>(Screen::Width()) &&
           screen.y <= static_cast<float>(Screen::Height());
}

Vector2 ScreenSize() {
    return {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
}

// Where the finger goes down to fire: the middle of the screen, where the tap area is and no button sits,
// with room to drag the full angle every way.
Vector2 RestPoint() {
    return ScreenSize() * 0.5f;
}

// How the active weapon's paint flies, as a player learns it by watching the spray: its speed, how fast it
// falls and how far it goes.
struct Flight {
    float speed = 0.0f;
    float fall = 0.0f;  // downward acceleration
    float reach = std::numeric_limits<float>::infinity();
};

Flight FlightOf(const Weapon* weapon) {
    if (!weapon || !weapon->_shootParticles)
        return {};
    const ParticleSystem* spray = weapon->_shootParticles->_mainParticleSystem.Get();
    if (!spray)
        return {};
    const MainModule& main = spray->Main();
    Flight flight;
    flight.speed = (main.startSpeed.min + main.startSpeed.max) * 0.5f;
    flight.fall = -main.gravityModifier * Physics::Gravity().y;
    if (flight.speed > 0.0f)
        flight.reach = flight.speed * (main.startLifetime.min + main.startLifetime.max) * 0.5f;
    return flight;
}

// The point to aim at so that paint falling on its way reaches `target` from `muzzle`.
Vector3 Lead(const Flight& flight, const Vector3& muzzle, const Vector3& target) {
    if (flight.speed <= 0.0f)
        return target;
    const float t = glm::length(target - muzzle) / flight.speed;
    return target + Vector3(0.0f, 0.5f * flight.fall * t * t, 0.0f);
}

}  // namespace

PaintBot::PaintBot(BotOptions options) : _options(options), _noise(options.seed) {}

void PaintBot::Poll(InputSystem& input) {
    const double now = input.GetEngine().GetClock().realTime;
    const float seconds = _lastPoll < 0.0 ? 0.0f : static_cast<float>(now - _lastPoll);
    _lastPoll = now;

    if (_tapDown) {
        input.Push({PointerEventKind::Release, _pointer});
        _tapDown = false;
        return;
    }
    EventsManager* hub = EventsManager::Instance();
    if (hub != _level.Get()) {
        _level = hub;
        NewLevel(input);
        _tapAt = now + kStartDelay;
    }
    if (!hub)
        return;
    if (PressMenuButton(input, now))
        return;
    if (!_started) {
        if (now + 1e-9 >= _tapAt) {
            Tap(input, RestPoint());
            _started = true;
        }
        return;
    }
    const auto* combat = FindObjectOfType<PlayerCombatController>();
    _sightings.BeginLook(now);
    const std::optional<Choice> choice =
        combat ? ChooseTarget(*combat, FlightOf(combat->ActiveWeapon()).reach) : std::nullopt;
    if (!choice) {
        _enemy = nullptr;
        _part = nullptr;
        LetGo(input);
        return;
    }
    if (choice->enemy != _enemy.Get() || choice->part != _part.Get() || now >= _errorUntil) {
        _error = _noise.Draw(_options.limits.noiseDegrees);
        _errorUntil = now + _options.limits.noiseHoldSeconds;
    }
    _enemy = choice->enemy;
    _part = choice->part;
    Fight(input, *combat, *choice, seconds);
}

void PaintBot::LetGo(InputSystem& input) {
    if (!_holding && !_tapDown)
        return;
    input.Push({PointerEventKind::Release, _pointer});
    _holding = false;
    _tapDown = false;
}

void PaintBot::NewLevel(InputSystem& input) {
    LetGo(input);
    _started = false;
    _sightings.Clear();
    _enemy = nullptr;
    _part = nullptr;
    _button.reset();
}

bool PaintBot::PressMenuButton(InputSystem& input, double now) {
    std::optional<Vector2> centre = FindButtonRunning("NextLevel");
    if (!centre)
        centre = FindButtonRunning("RestartLevel");
    if (!centre) {
        _button.reset();
        return false;
    }
    if (_holding) {
        LetGo(input);
        return true;
    }
    if (!_button || std::abs(centre->x - _button->x) > 0.5f || std::abs(centre->y - _button->y) > 0.5f) {
        _button = centre;
        _buttonStill = now;
        return true;
    }
    if (now - _buttonStill + 1e-9 < kButtonSettle)
        return true;
    Tap(input, *centre);
    ++_buttonPresses;
    _button.reset();
    return true;
}

void PaintBot::Tap(InputSystem& input, const Vector2& at) {
    _pointer = at;
    input.Push({PointerEventKind::Press, at});
    _tapDown = true;
    ++_taps;
}

std::optional<PaintBot::Choice> PaintBot::ChooseTarget(const PlayerCombatController& combat, float reach) {
    const Camera* camera = Camera::Main();
    if (!camera)
        return std::nullopt;
    const Vector3 me = combat.GetTransform().Position();
    std::optional<Choice> best, kept;
    float bestDistance = 0.0f;
    std::vector<BodyPart*> parts;
    for (Enemy* enemy : FindObjectsOfType<Enemy>()) {
        parts.clear();
        enemy->GetGameObject().GetComponentsInChildren<BodyPart>(parts);
        std::optional<Choice> sighted;
        for (BodyPart* part : parts) {
            const Vector3 point = PartPoint(*part);
            if (!OnScreen(*camera, point))
                continue;
            // The part aimed at stays the choice while it shows; otherwise the best-ranked part in sight.
            const bool current = part == _part.Get();
            if (!sighted || current ||
                (sighted->part != _part.Get() && Rank(part->Type()) < Rank(sighted->part->Type())))
                sighted = Choice{enemy, part, point};
        }
        if (!sighted)
            continue;
        const bool ready =
            _sightings.See(enemy->GetGameObject().InstanceId(), _options.limits.reactionSeconds);
        // Out of the paint's reach it waits: firing would only paint the ground between.
        const float distance = glm::length(sighted->point - me);
        if (!ready || distance > std::min(_options.engageDistance, reach))
            continue;
        // The enemy under fire stays the target while it lives and shows: no flicking between two.
        if (enemy == _enemy.Get())
            kept = sighted;
        if (!best || distance < bestDistance) {
            best = sighted;
            bestDistance = distance;
        }
    }
    return kept ? kept : best;
}

void PaintBot::Fight(InputSystem& input, const PlayerCombatController& combat, const Choice& choice,
                     float seconds) {
    if (!_options.fire)
        return;
    if (!_holding) {
        _holdStart = RestPoint();
        _pointer = _holdStart;
        input.Push({PointerEventKind::Press, _pointer});
        _holding = true;
        return;
    }
    Vector2 goal = _holdStart;
    const Weapon* weapon = combat.ActiveWeapon();
    if (_options.drag && weapon && weapon->Handle()) {
        const Transform& handle = *weapon->Handle();
        const Vector3 muzzle =
            weapon->_shootParticles ? weapon->_shootParticles->GetTransform().Position() : handle.Position();
        Vector3 direction = Lead(FlightOf(weapon), muzzle, choice.point) - muzzle;
        if (const Transform* parent = handle.Parent())
            direction = parent->InverseTransformDirection(direction);
        AimAngles angles = AnglesToward(direction);
        angles.yaw += _error.yaw;
        angles.pitch += _error.pitch;
        // The rule's numbers are the controller's tuning, which a player's hand learns by feel.
        const AimRule rule{ScreenSize(), combat._horizontalAimSensitivity, combat._verticalAimSensitivity,
                           combat._horizontalAimClamp, combat._verticalAimClamp};
        goal = _holdStart + DragFor(rule, angles);
    }
    const Vector2 size = ScreenSize();
    goal = glm::clamp(goal, Vector2(0.0f), size - Vector2(1.0f));
    _pointer = DragToward(_pointer, goal, _options.limits.dragHeightsPerSecond * size.y * seconds);
    input.Push({PointerEventKind::Move, _pointer});
}

}  // namespace daub
