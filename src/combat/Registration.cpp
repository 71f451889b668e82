#include "combat/Registration.h"

#include "combat/CombatBorders.h"
#include "combat/Enemy.h"
#include "combat/MoveAndAnimSpeedRatio.h"
#include "combat/Player.h"
#include "combat/PlayerCombatController.h"
#include "combat/Target.h"
#include "platform/physics/Rigidbody.h"

namespace daub {

template <>
const FieldType& FieldTypeOf<EditorGroupField>() {
    static const FieldType type = [] {
        FieldType t{FieldKind::List, typeid(EditorGroupField)};
        t.element = &FieldTypeOf<Ref<Target>>();
        t.size = [](const void* p) { return (*static_cast<const EditorGroupField*>(p))->size(); };
        t.resize = [](void* p, std::size_t n) { (*static_cast<EditorGroupField*>(p))->resize(n); };
        t.at = [](void* p, std::size_t i) -> void* { return &(**static_cast<EditorGroupField*>(p))[i]; };
        t.atConst = [](const void* p, std::size_t i) -> const void* {
            return &(**static_cast<const EditorGroupField*>(p))[i];
        };
        return t;
    }();
    return type;
}

// Kept apart from the classes' own files so that code which never loads content links without the registry.
void RegisterCombatComponents(ComponentRegistry& registry) {
    registry.AddEnum<LegsState>(
        "LegsState",
        {{"TwoLegs", LegsState::TwoLegs}, {"OneLeg", LegsState::OneLeg}, {"NoLegs", LegsState::NoLegs}});
    registry.AddEnum<BodyPartType>("BodyPartType", {{"HandLeft", BodyPartType::HandLeft},
                                                    {"HandRight", BodyPartType::HandRight},
                                                    {"LegRight", BodyPartType::LegRight},
                                                    {"LegLeft", BodyPartType::LegLeft},
                                                    {"Head", BodyPartType::Head},
                                                    {"Torso", BodyPartType::Torso}});
    registry.AddStruct<BodyPartInfo>("BodyPartInfo")
        .Field("Type", &BodyPartInfo::Type)
        .Field("Health", &BodyPartInfo::Health, FieldRange::Between(1, 10000))
        .Field("BlowRadius", &BodyPartInfo::BlowRadius, FieldRange::AtLeast(0))
        .Field("BlowForce", &BodyPartInfo::BlowForce)
        .Field("KnockdownTime", &BodyPartInfo::KnockdownTime, FieldRange::AtLeast(0));
    Target::Register(registry);
    Enemy::Register(registry);
    Player::Register(registry);
    PlayerCombatController::Register(registry);
    CombatBorders::Register(registry);
    MoveAndAnimSpeedRatio::Register(registry);
}

void Target::Register(ComponentRegistry& registry) {
    registry.Add<Target>("Target");
}

void Enemy::Register(ComponentRegistry& registry) {
    registry.Add<Enemy>("Enemy").Field("_bodyPartsInfo", &Enemy::_bodyPartsInfo);
}

void Player::Register(ComponentRegistry& registry) {
    registry.Add<Player>("Player");
    registry.RequireInLevels("Player", "player");
}

void PlayerCombatController::Register(ComponentRegistry& registry) {
    registry.Add<PlayerCombatController>("PlayerCombatController")
        .Field("_player", &PlayerCombatController::_player);
}

void CombatBorders::Register(ComponentRegistry& registry) {
    registry.Add<CombatBorders>("CombatBorders")
        .Field("_playerCombatController", &CombatBorders::_playerCombatController)
        .Field("_borders", &CombatBorders::_borders);
}

void MoveAndAnimSpeedRatio::Register(ComponentRegistry& registry) {
    registry.Add<MoveAndAnimSpeedRatio>("MoveAndAnimSpeedRatio")
        .Field("_movementSpeedRatio", &MoveAndAnimSpeedRatio::_movementSpeedRatio, FieldRange::AtLeast(0.001));
}

}  // namespace daub
