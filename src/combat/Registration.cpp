/*
 * Tells the component registry which combat types content may name, which of their fields it may
 * set and within what ranges. RegisterCombatComponents is the entry point: it adds the
 * enumerations and the body-part record, then calls the Register method of each class and the
 * weapons helper. The quoted names are the link to content, so renaming a member in C++ is
 * harmless as long as its string stays, while changing a string breaks the content that uses it.
 * The group list needs its own field description, given first.
 */
#include "combat/Registration.h"

#include "combat/BodyPart.h"
#include "combat/CombatBorders.h"
#include "combat/EnemyCombatController.h"
#include "combat/Enemy.h"
#include "combat/MoveAndAnimSpeedRatio.h"
#include "combat/Player.h"
#include "combat/PlayerCombatController.h"
#include "combat/Target.h"
#include "combat/Weapon.h"
#include "paint/PaintableParticles.h"
#include "platform/animation/Animator.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Rigidbody.h"

namespace daub {

// Describes the group list to code that knows only untyped pointers. Each function casts the
// pointer back, so it must be given the address of an EditorGroupField and nothing else.
template <>
const FieldType& FieldTypeOf<EditorGroupField>() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid
    // and every caller gets the same description.
    static const FieldType type = [] {
        FieldType t{FieldKind::List, typeid(EditorGroupField)};
        t.element = &FieldTypeOf<Ref<Target>>();
        // Two steps lead to the data: the cast gives the field, and dereferencing the field gives
        // the list it holds. The functions below go the same way.
        t.size = [](const void* p) { return (*static_cast<const EditorGroupField*>(p))->size(); };
        t.resize = [](void* p, std::size_t n) { (*static_cast<EditorGroupField*>(p))->resize(n); };
        // Gives the address of the element itself, so that it can be filled in place. Ask for it
        // again after a resize, which may move the elements. The index is not checked.
        t.at = [](void* p, std::size_t i) -> void* { return &(**static_cast<EditorGroupField*>(p))[i]; };
        t.atConst = [](const void* p, std::size_t i) -> const void* {
            return &(**static_cast<const EditorGroupField*>(p))[i];
        };
        return t;
    }();
    return type;
}

namespace {

// Adds the three fields that all weapons share and returns the builder, so that a caller can chain
// the fields of its own type. A new kind of weapon should start from here to keep the shared names
// the same.
template <class W>
TypeBuilder<W, ComponentType> AddWeapon(ComponentRegistry& registry, std::string name) {
    return registry.Add<W>(std::move(name))
        .Field("_handle", &W::_handle)
        .Field("_animator", &W::_animator)
        .Field("_shootParticles", &W::_shootParticles);
}

void RegisterWeapons(ComponentRegistry& registry) {
    // The base is the plain weapon too, so that lists of weapons have a registered type to name.
    AddWeapon<Weapon>(registry, "Weapon");
    AddWeapon<Shotgun>(registry, "Shotgun");
    AddWeapon<Bubblegun>(registry, "Bubblegun")
        .Field("_barrelAnimator", &Bubblegun::_barrelAnimator)
        .Field("_bubbles", &Bubblegun::_bubbles);
    // The range leaves out zero itself, so the delay between the two pistols' shots has to be a
    // positive time.
    AddWeapon<Pistols>(registry, "Pistols")
        .Field("_secondShootParticles", &Pistols::_secondShootParticles)
        .Field("_secondAnimator", &Pistols::_secondAnimator)
        .Field("_delayBetweenShots", &Pistols::_delayBetweenShots, FieldRange::Above(0));
}

}  // namespace

// Kept apart from the classes' own files so that code which never loads content links without the registry.
void RegisterCombatComponents(ComponentRegistry& registry) {
    // Each name is paired with its constant, not with a position, so reordering a list here does
    // not change what content means. A new enumerator needs its own entry before content can name
    // it.
    registry.AddEnum<LegsState>(
        "LegsState",
        {{"TwoLegs", LegsState::TwoLegs}, {"OneLeg", LegsState::OneLeg}, {"NoLegs", LegsState::NoLegs}});
    registry.AddEnum<BodyPartType>("BodyPartType", {{"HandLeft", BodyPartType::HandLeft},
                                                    {"HandRight", BodyPartType::HandRight},
                                                    {"LegRight", BodyPartType::LegRight},
                                                    {"LegLeft", BodyPartType::LegLeft},
                                                    {"Head", BodyPartType::Head},
                                                    {"Torso", BodyPartType::Torso}});
    // The lower bound of 1 keeps the rule that a part takes at least one hit to swell fully.
    // Radius and knockdown time may be zero but not negative; the force has no range, so either
    // sign is possible.
    registry.AddStruct<BodyPartInfo>("BodyPartInfo")
        .Field("Type", &BodyPartInfo::Type)
        .Field("Health", &BodyPartInfo::Health, FieldRange::Between(1, 10000))
        .Field("BlowRadius", &BodyPartInfo::BlowRadius, FieldRange::AtLeast(0))
        .Field("BlowForce", &BodyPartInfo::BlowForce)
        .Field("KnockdownTime", &BodyPartInfo::KnockdownTime, FieldRange::AtLeast(0));
    Target::Register(registry);
    Enemy::Register(registry);
    Player::Register(registry);
    RegisterWeapons(registry);
    PlayerCombatController::Register(registry);
    CombatBorders::Register(registry);
    MoveAndAnimSpeedRatio::Register(registry);
}

// Registered without fields: a plain target has nothing to set, yet content can still place one,
// and a group may hold it without it counting as an enemy.
void Target::Register(ComponentRegistry& registry) {
    registry.Add<Target>("Target");
}

// Also registers the body part and the attack controller, which RegisterCombatComponents does not
// add by itself. The first four fields are inherited, so they are not declared in Enemy.
void Enemy::Register(ComponentRegistry& registry) {
    registry.Add<Enemy>("Enemy")
        .Field("_ragdoll", &Enemy::_ragdoll)
        .Field("_combatRagdoll", &Enemy::_combatRagdoll)
        .Field("_bodyPartsInfo", &Enemy::_bodyPartsInfo)
        .Field("_legs", &Enemy::_legs)
        .Field("_attackController", &Enemy::_attackController)
        .Field("_bodyMesh", &Enemy::_bodyMesh)
        .Field("_defaultFace", &Enemy::_defaultFace)
        .Field("_ragdollFace", &Enemy::_ragdollFace)
        .Field("_woundedFace", &Enemy::_woundedFace);
    registry.Add<BodyPart>("BodyPart")
        .Field("_bodyRenderer", &BodyPart::_bodyRenderer)
        .Field("_blendMaxValue", &BodyPart::_blendMaxValue, FieldRange::Above(0))
        .Field("_type", &BodyPart::_type)
        .Field("_isLethalPart", &BodyPart::_isLethalPart)
        .Field("_physicalBlowAtDeath", &BodyPart::_physicalBlowAtDeath)
        .Field("_parentPart", &BodyPart::_parentPart)
        .Field("_blowPoints", &BodyPart::_blowPoints);
    // The multipliers stay between 0.05 and 2, so at rush speed 1 an enemy on two legs or none has
    // a speed from 5 to 200. A rush speed of zero is within range and leaves it without a push.
    // Attack is registered by name for the animation's event, so the string must match the one in
    // the event.
    registry.Add<EnemyCombatController>("EnemyCombatController")
        .Field("_selfEntity", &EnemyCombatController::_selfEntity)
        .Field("_animator", &EnemyCombatController::_animator)
        .Field("_generalRB", &EnemyCombatController::_generalRB)
        .Field("_combatRagdoll", &EnemyCombatController::_combatRagdoll)
        .Field("_animSpeedRation", &EnemyCombatController::_animSpeedRation)
        .Field("_rotationSpeed", &EnemyCombatController::_rotationSpeed, FieldRange::AtLeast(0))
        .Field("_rushSpeed", &EnemyCombatController::_rushSpeed, FieldRange::AtLeast(0))
        .Field("_twoLegsSpeedMult", &EnemyCombatController::_twoLegsSpeedMult, FieldRange::Between(0.05, 2))
        .Field("_oneLegSpeedMult", &EnemyCombatController::_oneLegSpeedMult, FieldRange::Between(0.05, 2))
        .Field("_noLegsSpeedMult", &EnemyCombatController::_noLegsSpeedMult, FieldRange::Between(0.05, 2))
        .Field("_attackRange", &EnemyCombatController::_attackRange, FieldRange::AtLeast(0))
        .Field("_twoLegsAnimPrefix", &EnemyCombatController::_twoLegsAnimPrefix)
        .Field("_oneLegsAnimPrefix", &EnemyCombatController::_oneLegsAnimPrefix)
        .Field("_noLegsAnimPrefix", &EnemyCombatController::_noLegsAnimPrefix)
        .Method("Attack", &EnemyCombatController::Attack);
}

void Player::Register(ComponentRegistry& registry) {
    registry.Add<Player>("Player");
    // Enemies look the player up in Init; in a level without one, their first visibility check
    // would switch their body parts off.
    registry.RequireInLevels("Player", "player");
}

// Sensitivities start at 0.01, so a drag cannot be set to have no effect at all. A return speed of
// 0 is allowed and leaves the handle where the last aim put it.
void PlayerCombatController::Register(ComponentRegistry& registry) {
    registry.Add<PlayerCombatController>("PlayerCombatController")
        .Field("_weapons", &PlayerCombatController::_weapons)
        .Field("_player", &PlayerCombatController::_player)
        .Field("_horizontalAimSensitivity", &PlayerCombatController::_horizontalAimSensitivity,
               FieldRange::Between(0.01, 2))
        .Field("_verticalAimSensitivity", &PlayerCombatController::_verticalAimSensitivity,
               FieldRange::Between(0.01, 2))
        .Field("_horizontalAimClamp", &PlayerCombatController::_horizontalAimClamp, FieldRange::AtLeast(0))
        .Field("_verticalAimClamp", &PlayerCombatController::_verticalAimClamp, FieldRange::AtLeast(0))
        .Field("_returnWeaponSpeed", &PlayerCombatController::_returnWeaponSpeed, FieldRange::AtLeast(0));
}

// Both fields are references into the scene: the controller whose fights are followed and the
// bodies that act as barriers.
void CombatBorders::Register(ComponentRegistry& registry) {
    registry.Add<CombatBorders>("CombatBorders")
        .Field("_playerCombatController", &CombatBorders::_playerCombatController)
        .Field("_borders", &CombatBorders::_borders);
}

// The ratio is a divisor, so its range stops short of zero. At a ratio of 2, a travel speed of 3
// plays the animation at 1.5; at the smallest ratio, 0.001, the same speed gives 3000, large but
// still finite.
void MoveAndAnimSpeedRatio::Register(ComponentRegistry& registry) {
    registry.Add<MoveAndAnimSpeedRatio>("MoveAndAnimSpeedRatio")
        .Field("_movementSpeedRatio", &MoveAndAnimSpeedRatio::_movementSpeedRatio, FieldRange::AtLeast(0.001));
}

}  // namespace daub
