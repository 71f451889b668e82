/*
 * Builds a whole level overlay in code, loads it through the scene system and gives tests pointers
 * to its parts. BuildOverlay creates the objects and fills in the fields that link them; BuildList
 * puts it behind a manager scene. A launch function sets that list, loads a scene, steps the
 * engine and then calls Find, so the pointers are ready when it returns. The animators share one
 * controller that has triggers but no transitions, which lets tests read a trigger long after it
 * was set.
 */
#include "ui/OverlayFixture.h"

#include "game_flow/Registration.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/SceneSystem.h"
#include "platform/io/Settings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "ui/Registration.h"

namespace daub::testing {

namespace {

// Built on the first call and shared from then on. It has a single state and no transitions, so
// nothing uses up a trigger: it stays set until ClearTriggers resets it.
std::shared_ptr<const AnimatorController> TriggerController() {
    static const std::shared_ptr<const AnimatorController> controller = [] {
        AnimatorControllerSettings settings;
        settings.name = "Triggers";
        // Declares the names that SetTriggers and ClearTriggers also walk through, so a trigger
        // missing from kOverlayTriggers would be unknown to all three.
        for (const std::string& name : kOverlayTriggers)
            settings.parameters.push_back({name, AnimatorParameterType::Trigger});
        AnimatorStateSettings still;
        still.name = "Still";
        std::string error;
        still.clip = ShareClip(AnimationClip("Still", 1.0f, true), error);
        settings.states.push_back(still);
        return AnimatorController::Create(std::move(settings), error);
    }();
    return controller;
}

// Creates an object with an Image at the given place and size. Buttons and tap areas get their
// further components from the caller.
GameObject& Widget(Scene& scene, const std::string& name, Transform* parent, Vector2 centre, Vector2 size) {
    GameObject& object = scene.CreateGameObject(name, parent);
    RectTransform& rect = RectTransform::Of(object);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(centre);
    object.AddComponent<Image>();
    return object;
}

// Leaves the sprite, number and text of the call at their defaults, for operations that are found
// by name and need no values.
UiCall Call(Component& target, std::string method) {
    return {Ref<Component>(&target), std::move(method)};
}

// Creates the parts from the bottom up, so that a component such as MenusController, added last,
// can be given pointers to finished objects. Names matter here, because Find and the tests look
// objects up by them.
bool BuildOverlay(Scene& scene) {
    scene.CreateGameObject("Hub").AddComponent<EventsManager>();
    auto& buttons = scene.CreateGameObject("Buttons").AddComponent<ButtonsActions>();
    // The combat tutorial's tests start and end fights through this player's combat controller, so
    // the scene needs one even though it shows no player.
    GameObject& playerObject = scene.CreateGameObject("Player");
    auto& player = playerObject.AddComponent<Player>();
    playerObject.AddComponent<PlayerCombatController>()._player = &player;

    GameObject& canvasObject = scene.CreateGameObject("Overlay");
    canvasObject.AddComponent<Canvas>();
    Transform* root = &canvasObject.GetTransform();

    GameObject& tap = Widget(scene, "TapArea", root, Vector2(0.0f), Vector2(1080.0f, 1920.0f));
    // An alpha of 0 hides the area, but it stays a raycast target, unlike the two hints below, and
    // so still receives taps.
    tap.GetComponent<Image>()->SetColor(Color(1, 1, 1, 0));
    tap.AddComponent<TapHandler>();

    GameObject& levelLine = Widget(scene, "LevelLine", root, Vector2(0.0f, 800.0f), Vector2(600.0f, 100.0f));
    auto& levelText = levelLine.AddComponent<Text>();
    GameObject& state = Widget(scene, "StateTitle", root, Vector2(0.0f, 500.0f), Vector2(800.0f, 160.0f));
    auto& stateText = state.AddComponent<Text>();
    Animator& stateAnimator = AddTriggerAnimator(state);
    // Starts hidden; the tests expect the title to become active only once the level has ended.
    state.SetActive(false);
    auto& title = canvasObject.AddComponent<LevelTitle>();
    title._levelNumber = &levelText;
    title._stateName = &stateText;
    title._stateNameAnimator = &stateAnimator;

    GameObject& pausePanel = Widget(scene, "PausePanel", root, Vector2(0.0f), Vector2(700.0f, 600.0f));
    Animator& pausePanelAnimator = AddTriggerAnimator(pausePanel);
    pausePanel.SetActive(false);
    auto& pause = canvasObject.AddComponent<PauseMenu>();
    pause._panel = &pausePanelAnimator;

    GameObject& home = Widget(scene, "PauseButton", root, Vector2(400.0f, 820.0f), Vector2(160.0f, 160.0f));
    Animator& homeAnimator = AddTriggerAnimator(home);
    // The button finds Pause by name when clicked, so the name must match one in the registry that
    // SetUp fills.
    home.AddComponent<CustomButton>()._actions = {Call(pause, "Pause")};
    home.SetActive(false);

    GameObject& hint = Widget(scene, "TapHint", root, Vector2(0.0f, -500.0f), Vector2(700.0f, 160.0f));
    // The hint lies over the tap area, so it must let taps through to it.
    hint.GetComponent<Image>()->SetRaycastTarget(false);
    Animator& hintAnimator = AddTriggerAnimator(hint);

    GameObject& blackoutObject = Widget(scene, "Blackout", root, Vector2(0.0f), Vector2(1080.0f, 1920.0f));
    Animator& blackoutAnimator = AddTriggerAnimator(blackoutObject);
    blackoutObject.SetActive(false);

    // The menus live on their holders so that activating a menu's object shows it.
    GameObject& victoryHolder = scene.CreateGameObject("VictoryMenu", root);
    RectTransform::Of(victoryHolder);
    auto& victoryOnHolder = victoryHolder.AddComponent<VictoryMenu>();
    GameObject& defeatHolder = scene.CreateGameObject("DefeatMenu", root);
    RectTransform::Of(defeatHolder);
    auto& defeatOnHolder = defeatHolder.AddComponent<DefeatMenu>();
    // Gives a menu its panel, animator and button, with names taken from the holder: "VictoryMenu"
    // yields "VictoryMenuPanel" and "VictoryMenuButton". Renaming a holder would therefore break
    // the lookups in Find.
    auto panelFor = [&](GameObject& holder, Menu& menu, const std::string& method) {
        GameObject& panel = Widget(scene, holder.Name() + "Panel", &holder.GetTransform(),
                                   Vector2(0.0f, -300.0f), Vector2(800.0f, 500.0f));
        Animator& animator = AddTriggerAnimator(panel);
        GameObject& button = Widget(scene, holder.Name() + "Button", &panel.GetTransform(),
                                    Vector2(0.0f, -100.0f), Vector2(500.0f, 160.0f));
        button.AddComponent<CustomButton>()._actions = {Call(buttons, method)};
        // Despite its name, the field gets the animator of the panel, not one on the button inside
        // it.
        menu._button = &animator;
        // Panel and holder are switched off separately, so showing a menu takes both being
        // activated. The panel is switched off while its holder is still active.
        panel.SetActive(false);
        holder.SetActive(false);
    };
    panelFor(victoryHolder, victoryOnHolder, "NextLevel");
    panelFor(defeatHolder, defeatOnHolder, "RestartLevel");

    GameObject& combatHint =
        Widget(scene, "CombatHint", root, Vector2(0.0f, -200.0f), Vector2(700.0f, 120.0f));
    combatHint.GetComponent<Image>()->SetRaycastTarget(false);
    Animator& combatHintAnimator = AddTriggerAnimator(combatHint);
    // The text is an object of its own, switched off apart from the hint's animator, so tests can
    // check the text and the triggers separately.
    GameObject& combatHintText = scene.CreateGameObject("CombatHintText", &combatHint.GetTransform());
    combatHintText.SetActive(false);
    auto& tutorial = canvasObject.AddComponent<CombatTutorial>();
    tutorial._combatTutorial = &combatHintAnimator;
    tutorial._text = &combatHintText;

    // Added after the menus, the title and the animators, because its fields point to them.
    auto& menus = canvasObject.AddComponent<MenusController>();
    menus._defeatMenu = &defeatOnHolder;
    menus._victoryMenu = &victoryOnHolder;
    menus._levelTitle = &title;
    menus._homeButton = &homeAnimator;
    menus._tutorial = &hintAnimator;
    menus._blackout = &blackoutAnimator;
    return true;
}

// Puts the manager at index 0 and the levels from index 1, so a level's number equals its build
// index. The level scenes are identical and differ only in name and index.
std::vector<SceneEntry> BuildList(int levels, int launchLevel) {
    std::vector<SceneEntry> list;
    list.push_back(
        {"Manager", [launchLevel](Scene& scene, std::string&) {
             scene.CreateGameObject("LevelManager").AddComponent<LevelManager>()._loadSpecificLevel =
                 launchLevel;
             return true;
         }});
    for (int i = 1; i <= levels; ++i)
        list.push_back(
            {"Level" + std::to_string(i), [](Scene& scene, std::string&) { return BuildOverlay(scene); }});
    return list;
}

// Passes a null object on as a null pointer, so a missing name does not crash Find. It must stay
// below Call, because from here on its name hides the type Component.
template <class T>
T* Component(GameObject* object) {
    return object ? object->GetComponent<T>() : nullptr;
}

}  // namespace

Animator& AddTriggerAnimator(GameObject& object) {
    Animator& animator = object.AddComponent<Animator>();
    animator.SetController(TriggerController());
    return animator;
}

// Joins the names of the set triggers with single spaces, in the order of kOverlayTriggers and not
// in the order they were set. Comparing with one name thus also proves that no other listed
// trigger is set.
std::string SetTriggers(const Animator& animator) {
    std::string out;
    for (const std::string& name : kOverlayTriggers)
        if (animator.IsTriggerSet(name))
            out += (out.empty() ? "" : " ") + name;
    return out;
}

void ClearTriggers(Animator& animator) {
    for (const std::string& name : kOverlayTriggers)
        animator.ResetTrigger(name);
}

void OverlayFixture::SetUp() {
    UiTest::SetUp();
    // The buttons' call lists name operations of the registry loads use.
    RegisterGameFlowComponents(ComponentRegistry::Of(engine));
    RegisterGameUiComponents(ComponentRegistry::Of(engine));
    // Keeps what the game stores during a test in the fixture's temporary folder.
    Settings::SetFolder(data.Path());
}

// Starts at the manager scene, as a full launch does. It steps twice, one more than
// LaunchLevelAlone, because the manager has to bring up the level before Find can look for its
// objects.
void OverlayFixture::LaunchFromManager(int launchLevel, int levels) {
    engine.Scenes().SetBuildList(BuildList(levels, launchLevel));
    engine.Scenes().LoadNow(0);
    Step(2);
    Find();
}

// Loads a level scene directly, so no LevelManager is created; the 0 goes to the manager scene,
// which is not loaded here.
void OverlayFixture::LaunchLevelAlone(int buildIndex, int levels) {
    engine.Scenes().SetBuildList(BuildList(levels, 0));
    engine.Scenes().LoadNow(buildIndex);
    Step();
    Find();
}

// Fetches the pointers anew for the scene just loaded. They belong to that scene's objects, so a
// test that unloads it must launch again before using them.
void OverlayFixture::Find() {
    hub = EventsManager::Instance();
    menus = FindObjectOfType<MenusController>();
    title = FindObjectOfType<LevelTitle>();
    combat = FindObjectOfType<PlayerCombatController>();
    tutorial = FindObjectOfType<CombatTutorial>();
    pause = FindObjectOfType<PauseMenu>();
    homeButton = Component<Animator>(Named("PauseButton"));
    hint = Component<Animator>(Named("TapHint"));
    blackout = Component<Animator>(Named("Blackout"));
    titleAnimator = Component<Animator>(Named("StateTitle"));
    victoryPanel = Component<Animator>(Named("VictoryMenuPanel"));
    defeatPanel = Component<Animator>(Named("DefeatMenuPanel"));
    combatHint = Component<Animator>(Named("CombatHint"));
    pausePanel = Component<Animator>(Named("PausePanel"));
    nextButton = Named("VictoryMenuButton");
}

// Corners 0 and 2 lie diagonally opposite, so their midpoint is the centre even of a turned
// rectangle. The result is used directly as a pointer position. The const_cast is there because
// RectTransform::Of takes a non-const object.
Vector2 OverlayFixture::CentreOf(const GameObject& object) const {
    const auto corners = RectTransform::Of(const_cast<GameObject&>(object)).WorldCorners();
    return (Vector2(corners[0]) + Vector2(corners[2])) * 0.5f;
}

// Press and release each get a step of their own, so the interface sees the pointer down in one
// frame and up in the next. The point is worked out once, so a button that sinks while held is
// still released at the same spot.
void OverlayFixture::Click(const GameObject& object) {
    const Vector2 at = CentreOf(object);
    Press(at);
    Step();
    Release(at);
    Step();
}

}  // namespace daub::testing
