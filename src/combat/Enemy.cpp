/*
 * Connects an enemy's body, faces and fighting. Init hooks the face changes to the ragdoll's
 * events and looks up the player; from then on Update switches the body parts on or off by
 * visibility and distance. CallReaction and CallRush pass orders on to the attack controller while
 * the enemy lives. Die detaches the enemy from its group and its target before it tells the rest
 * of the game.
 */
#include "combat/Enemy.h"

#include <algorithm>

#include "combat/BodyPart.h"
#include "combat/EnemyCombatController.h"
#include "game_flow/EventsManager.h"
#include "platform/core/Clock.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"

namespace daub {

void Enemy::Init() {
    if (!_bodyMesh)
        _bodyMesh = GetComponentInChildren<SkinnedMeshRenderer>(true);
    Character::Init();
    if (class CombatRagdoll* ragdoll = CombatRagdoll()) {
        ragdoll->OnRagdolled.Subscribe(this, &Enemy::SetRagdolledFace);
        ragdoll->OnGotUp.Subscribe(this, &Enemy::SetDefaultFace);
    }
    _player = FindObjectOfType<Player>();
}

void Enemy::Update() {
    CheckVisibility();
}

bool Enemy::IsVisible() const {
    const SkinnedMeshRenderer* mesh = _bodyMesh.Get();
    return mesh && mesh->IsVisible();
}

// Frames that only add time return early: with 0.03 s frames the timer reaches 0.12 after four,
// and the fifth does the check. A missing player counts as out of range.
void Enemy::CheckVisibility() {
    if (_timer < kCheckFrequency) {
        _timer += Time::DeltaTime();
        return;
    }
    _timer = 0.0f;
    const Player* player = _player.Get();
    const bool shown =
        IsVisible() && player &&
        glm::distance(GetTransform().Position(), player->GetTransform().Position()) < kDistanceToRender;
    // Parts are touched only on a change, which relies on _isActive starting true while the parts
    // start enabled.
    if (shown == _isActive)
        return;
    for (BodyPart* part : BodyParts())
        part->SetEnabled(shown);
    _isActive = shown;
}

// The face is the material at index 1, so a mesh with fewer than two materials is left alone, and
// a null texture keeps the current face.
void Enemy::ShowFace(const std::shared_ptr<const Texture2D>& face) {
    SkinnedMeshRenderer* mesh = _bodyMesh.Get();
    if (!mesh || !face || mesh->SharedMaterials().size() < 2)
        return;
    mesh->GetMaterial(1).SetTexture("_MainTex", std::const_pointer_cast<Texture2D>(face));
}

void Enemy::SetRagdolledFace() {
    ShowFace(_ragdollFace);
}

// The wound is read at the moment of getting up; SetWounded by itself does not change the face
// shown.
void Enemy::SetDefaultFace() {
    ShowFace(_isWounded ? _woundedFace : _defaultFace);
}

void Enemy::Die() {
    Character::Die();
    TargetList& group = *TargetsGroup();
    // The player's combat controller counts enemies in this same list, so a late removal would
    // make the last enemy still count and the fight would not end.
    auto it = std::find(group.begin(), group.end(), Ref<Target>(this));
    if (it != group.end())
        group.erase(it);
    if (EnemyCombatController* controller = _attackController.Get())
        controller->SetTargetTransform(nullptr);
    // Listeners of OnEnemyDie see the group without this enemy.
    if (auto* hub = EventsManager::Instance())
        hub->EnemyDeathAction();
}

void Enemy::CallReaction(Player* target) {
    if (IsDead())
        return;
    if (EnemyCombatController* controller = _attackController.Get())
        controller->SetTargetTransform(target);
}

void Enemy::CallRush(const Vector3& targetPos) {
    if (IsDead())
        return;
    (void)targetPos;  // the rush runs at the target, not at this point
    if (EnemyCombatController* controller = _attackController.Get())
        controller->Rush();
}

}  // namespace daub
