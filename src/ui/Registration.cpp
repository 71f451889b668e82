/*
 * Binds the names used in content to the fields and methods of the interface and camera
 * components. Each component is added under a string name, followed by its exposed members and,
 * for some numbers, an allowed range. The strings are separate from the C++ identifiers, so
 * renaming a member does not rename it for content, while changing a string breaks the content
 * that uses it.
 */
#include "ui/Registration.h"

#include "ui/CameraController.h"
#include "ui/CameraRig.h"
#include "ui/CombatTutorial.h"
#include "ui/CustomButton.h"
#include "ui/LevelCalls.h"
#include "ui/LevelTitle.h"
#include "ui/Menu.h"
#include "ui/MenusController.h"
#include "ui/PauseMenu.h"
#include "ui/RotateToCamera.h"
#include "ui/SafeArea.h"
#include "ui/SwapWeaponButton.h"
#include "ui/UiCall.h"

namespace daub {

namespace {
// Both menu kinds add no members of their own, so one template exposes the Menu base's members
// under either name.
template <class M>
void RegisterMenu(ComponentRegistry& registry, const char* name) {
    registry.Add<M>(name)
        .Field("_button", &Menu::_button)
        .Method("EnableMenu", &Menu::EnableMenu)
        .Method("DisableMenu", &Menu::DisableMenu);
}
}  // namespace

// Kept apart from the classes' own files so that code which never loads content links without the registry.
void RegisterGameUiComponents(ComponentRegistry& registry) {
    // The element type of the call lists in CustomButton and LevelCalls. One struct carries the
    // arguments for every kind of call, and each receiving method reads only the ones it needs:
    // the locked weapon button takes sprite and number, the animator trigger takes text.
    registry.AddStruct<UiCall>("UiCall")
        .Field("target", &UiCall::target)
        .Field("method", &UiCall::method)
        .Field("sprite", &UiCall::sprite)
        .Field("number", &UiCall::number, FieldRange::Between(0, 1000000))
        .Field("text", &UiCall::text);
    RegisterMenu<VictoryMenu>(registry, "VictoryMenu");
    RegisterMenu<DefeatMenu>(registry, "DefeatMenu");
    // SetLevelNumber is not exposed to content; the level line is filled in by Start.
    registry.Add<LevelTitle>("LevelTitle")
        .Field("_levelNumber", &LevelTitle::_levelNumber)
        .Field("_stateName", &LevelTitle::_stateName)
        .Field("_stateNameAnimator", &LevelTitle::_stateNameAnimator)
        .Field("_levelName", &LevelTitle::_levelName)
        .Field("_defeatName", &LevelTitle::_defeatName)
        .Field("_victoryName", &LevelTitle::_victoryName)
        .Method("EnableVictoryTitle", &LevelTitle::EnableVictoryTitle)
        .Method("EnableDefeatTitle", &LevelTitle::EnableDefeatTitle)
        .Method("DisableTitle", &LevelTitle::DisableTitle);
    // No methods are listed: the handlers are driven by the event hub, and content supplies only
    // the references.
    registry.Add<MenusController>("MenusController")
        .Field("_defeatMenu", &MenusController::_defeatMenu)
        .Field("_victoryMenu", &MenusController::_victoryMenu)
        .Field("_levelTitle", &MenusController::_levelTitle)
        .Field("_homeButton", &MenusController::_homeButton)
        .Field("_tutorial", &MenusController::_tutorial)
        .Field("_blackout", &MenusController::_blackout);
    registry.Add<CustomButton>("CustomButton")
        .Field("_clickedSprite", &CustomButton::_clickedSprite)
        .Field("_pressingDepth", &CustomButton::_pressingDepth)
        .Field("_actions", &CustomButton::_actions);
    // The three method names bind to the FromCall forms, which take a whole UiCall and unpack it.
    // Content therefore writes "SetLockedButton" but reaches SetLockedFromCall.
    registry.Add<SwapWeaponButton>("SwapWeaponButton")
        .Field("_button", &SwapWeaponButton::_button)
        .Field("_animator", &SwapWeaponButton::_animator)
        .Field("_buttonImage", &SwapWeaponButton::_buttonImage)
        .Field("_weaponIcon", &SwapWeaponButton::_weaponIcon)
        .Field("_lockText", &SwapWeaponButton::_lockText)
        .Field("_lockedButtonColor", &SwapWeaponButton::_lockedButtonColor)
        .Field("_lockedIconColor", &SwapWeaponButton::_lockedIconColor)
        .Method("SetUnlockedButton", &SwapWeaponButton::SetUnlockedFromCall)
        .Method("SetLockedButton", &SwapWeaponButton::SetLockedFromCall)
        .Method("AnimatorTrigger", &SwapWeaponButton::AnimatorTriggerFromCall);
    // With the lowest _level, 1, a game at level 1 or above always runs _fromLevel.
    registry.Add<LevelCalls>("LevelCalls")
        .Field("_level", &LevelCalls::_level, FieldRange::Between(1, 1000000))
        .Field("_belowLevel", &LevelCalls::_belowLevel)
        .Field("_fromLevel", &LevelCalls::_fromLevel);
    // The combat controller is absent here because Start finds it in the scene.
    registry.Add<CombatTutorial>("CombatTutorial")
        .Field("_combatTutorial", &CombatTutorial::_combatTutorial)
        .Field("_text", &CombatTutorial::_text);
    // Has no fields: the anchors come entirely from the screen.
    registry.Add<SafeArea>("SafeArea");
    registry.Add<CameraController>("CameraController")
        .Field("_animator", &CameraController::_animator)
        .Method("DefeatCamera", &CameraController::DefeatCamera);
    registry.Add<RotateToCamera>("RotateToCamera");
    registry.Add<PauseMenu>("PauseMenu")
        .Field("_panel", &PauseMenu::_panel)
        .Method("Pause", &PauseMenu::Pause)
        .Method("Resume", &PauseMenu::Resume);
    // Sharpness must not be negative, or the closing share would be negative too and the rig would
    // drift away from its target: -5 at dt 0.02 gives about -0.105. Zero is allowed and freezes
    // the position or heading after the initial snap. The field of view stays below 180 degrees,
    // where a perspective projection breaks down.
    registry.Add<CameraRig>("CameraRig")
        .Field("_target", &CameraRig::_target)
        .Field("_camera", &CameraRig::_camera)
        .Field("_offset", &CameraRig::_offset)
        .Field("_lookOffset", &CameraRig::_lookOffset)
        .Field("_followSharpness", &CameraRig::_followSharpness, FieldRange::AtLeast(0))
        .Field("_turnSharpness", &CameraRig::_turnSharpness, FieldRange::AtLeast(0))
        .Field("_fieldOfView", &CameraRig::_fieldOfView, FieldRange::Between(1, 179))
        .Field("_skyColor", &CameraRig::_skyColor);
}

}  // namespace daub
