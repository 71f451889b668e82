#pragma once
// Enemy: the concrete character. The player's combat controller sets it on the player (CallReaction,
// CallRush); its death takes it out of its group before OnEnemyDie is raised.
#include "combat/Character.h"
#include "combat/EnemyCombatController.h"
#include "combat/ICallReaction.h"
#include "combat/Player.h"
#include "platform/core/Ref.h"
#include "platform/math/Types.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/Texture2D.h"

namespace daub {

class ComponentRegistry;

class Enemy : public Character, public ICallReaction {
public:
    static void Register(ComponentRegistry& registry);

    void Init() override;
    void Update() override;
    void Die() override;

    // Both do nothing once the enemy is dead.
    void CallReaction(Player* target) override;
    void CallRush(const Vector3& targetPos);

    bool IsWounded() const { return _isWounded; }
    void SetWounded(bool value) { _isWounded = value; }
    Player* GetPlayer() const { return _player.Get(); }
    // The body mesh was drawn by a camera in the last frame.
    bool IsVisible() const;
    // Whether its body parts are enabled (changed only by the check every 0.1 s).
    bool PartsActive() const { return _isActive; }

    static constexpr float kCheckFrequency = 0.1f;
    static constexpr float kDistanceToRender = 25.0f;

    Ref<EnemyCombatController> _attackController;
    Ref<SkinnedMeshRenderer> _bodyMesh;
    std::shared_ptr<const Texture2D> _defaultFace;
    std::shared_ptr<const Texture2D> _ragdollFace;
    std::shared_ptr<const Texture2D> _woundedFace;

private:
    void SetDefaultFace();
    void SetRagdolledFace();
    void ShowFace(const std::shared_ptr<const Texture2D>& face);
    void CheckVisibility();

    Ref<Player> _player;
    bool _isWounded = false;
    bool _isActive = true;
    float _timer = 0.0f;
};

}  // namespace daub
