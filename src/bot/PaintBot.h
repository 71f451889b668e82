#pragma once
// The bot: a pointer source that plays the game as a capable person would, through the same seam as a
// finger. It taps to start each level; in a fight it holds the screen and drags to aim the active weapon at
// a body part of the nearest living enemy in sight, holding until the part bursts and moving on to the next
// part or enemy; at the end of a level it presses the menu's next-level (or, after a defeat, restart)
// button once it has stopped moving.
//
// It sees what a player sees: objects' transforms, whether they are shown, the shapes of their colliders,
// the camera. It never reads health, blend weights or the game's internal flags. It acts on a target only
// after the target has been in sight for the reaction time, drags no faster than the limit and aims with
// seeded noise (BotHand.h), so a run with fixed frame times replays frame for frame.
#include <cstdint>
#include <optional>
#include <string_view>

#include "bot/AimInverse.h"
#include "bot/BotHand.h"
#include "platform/core/Ref.h"
#include "platform/input/InputSystem.h"
#include "ui/ButtonLookup.h"

namespace daub {

class BodyPart;
class Enemy;
class EventsManager;
class PlayerCombatController;

struct BotOptions {
    BotLimits limits;
    std::uint32_t seed = 1;
    bool fire = true;              // false: it never holds the screen to fire (taps and menu buttons still)
    bool drag = true;              // false: it fires without aiming
    float engageDistance = 30.0f;  // enemies farther from the player than this are left alone
};

class PaintBot : public PointerSource {
public:
    // Waits before the start tap of each level (real seconds after the level is on the screen).
    static constexpr double kStartDelay = 0.5;
    // A menu button must stay still this long before the bot presses it.
    static constexpr double kButtonSettle = 0.3;

    explicit PaintBot(BotOptions options = {});

    void Poll(InputSystem& input) override;
    // Lets go of the screen, e.g. when control goes back to a person.
    void LetGo(InputSystem& input);

    bool Holding() const { return _holding; }
    // The pointer where the bot put it last (pixels, origin bottom left).
    const Vector2& PointerAt() const { return _pointer; }
    // Where the current hold went down.
    const Vector2& HoldStart() const { return _holdStart; }
    // The enemy and part aimed at now; null between targets.
    Enemy* TargetEnemy() const { return _enemy.Get(); }
    BodyPart* TargetPart() const { return _part.Get(); }
    int Taps() const { return _taps; }
    int ButtonPresses() const { return _buttonPresses; }

private:
    struct Choice {
        Enemy* enemy = nullptr;
        BodyPart* part = nullptr;
        Vector3 point{0.0f};
    };

    void NewLevel(InputSystem& input);
    bool PressMenuButton(InputSystem& input, double now);
    void Tap(InputSystem& input, const Vector2& at);
    // Enemies whose parts lie farther than `reach` from the player are not fired at yet.
    std::optional<Choice> ChooseTarget(const PlayerCombatController& combat, float reach);
    void Fight(InputSystem& input, const PlayerCombatController& combat, const Choice& choice, float seconds);

    BotOptions _options;
    Sightings _sightings;
    AimNoise _noise;
    AimAngles _error;
    double _errorUntil = 0.0;

    Ref<EventsManager> _level;
    bool _started = false;
    double _tapAt = 0.0;
    bool _tapDown = false;  // a tap went down last poll and goes up in this one
    std::optional<Vector2> _button;
    double _buttonStill = 0.0;

    bool _holding = false;
    Vector2 _pointer{0.0f};
    Vector2 _holdStart{0.0f};
    Ref<Enemy> _enemy;
    Ref<BodyPart> _part;
    double _lastPoll = -1.0;
    int _taps = 0;
    int _buttonPresses = 0;
};

}  // namespace daub
