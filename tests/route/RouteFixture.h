/*
 * Load hands a test's callback to the scene manager as a one-entry build list and loads it at
 * once, so pointers the callback fills are set when Load returns. The static helpers are meant to
 * be called inside that callback, where fields can still be set before the components wake.
 * AddPlayer comes after the waypoints, as it needs the one to start from. Tap works only in a
 * scene that got a hub.
 */
#pragma once
// Route scenes for tests: built in one go as a scene file is (every object exists before any wakes),
// with a player rig carrying the runner and its controllers.
#include <functional>
#include <string>

#include "combat/MoveAndAnimSpeedRatio.h"
#include "combat/Player.h"
#include "combat/PlayerCombatController.h"
#include "game_flow/EventsManager.h"
#include "platform/animation/Animator.h"
#include "platform/particles/ParticleSystem.h"
#include "route/PlayerMovementController.h"
#include "route/PlayerRotateController.h"
#include "route/Waypoint.h"
#include "route/WaypointsHandler.h"
#include "testing/EngineTest.h"

namespace daub::testing {

// Plain pointers into the loaded scene, null until AddPlayer fills them; the rig owns nothing and
// must not be used after that scene is gone.
struct PlayerRig {
    GameObject* root = nullptr;
    WaypointsHandler* runner = nullptr;
    PlayerMovementController* movement = nullptr;
    PlayerRotateController* rotate = nullptr;
    PlayerCombatController* combat = nullptr;
    Player* player = nullptr;
    Animator* animator = nullptr;
    MoveAndAnimSpeedRatio* ratio = nullptr;

    // Reads the root, which moves and turns; the model is its child and follows.
    Vector3 Position() const { return root->GetTransform().Position(); }
    Quaternion Rotation() const { return root->GetTransform().Rotation(); }
};

class RouteTest : public EngineTest {
protected:
    void Load(std::function<void(Scene&)> build) {
        // The callback is copied into the build list's entry, so it does not depend on the
        // parameter outliving this call.
        engine.Scenes().SetBuildList({{"route", [build](Scene& scene, std::string&) {
                                           build(scene);
                                           return true;
                                       }}});
        engine.Scenes().LoadNow(0);
    }

    static Waypoint& AddWaypoint(Scene& scene, const std::string& name, const Vector3& position) {
        GameObject& object = scene.CreateGameObject(name);
        object.GetTransform().SetPosition(position);
        return object.AddComponent<Waypoint>();
    }
    static Transform& AddPoint(Scene& scene, const std::string& name, const Vector3& position) {
        Transform& t = scene.CreateGameObject(name).GetTransform();
        t.SetPosition(position);
        return t;
    }
    // An emitter that plays only when told to.
    static ParticleSystem& AddConfetti(Scene& scene, Waypoint& w, const std::string& name,
                                       bool active = true) {
        GameObject& object = scene.CreateGameObject(name);
        auto& confetti = object.AddComponent<ParticleSystem>();
        // Switched off while the scene is still being built, because waking would otherwise start
        // the emitter.
        confetti.Main().playOnAwake = false;
        object.SetActive(active);
        w._confetti.emplace_back(&confetti);
        return confetti;
    }
    // Links the waypoints into a route, in order.
    static void Chain(std::initializer_list<Waypoint*> route) {
        // The last waypoint's link is left untouched, so the route ends there. Naming the first
        // one again closes a loop: {a, b, a} links a to b and b to a.
        Waypoint* previous = nullptr;
        for (Waypoint* w : route) {
            if (previous)
                previous->_nextWaypoint = w;
            previous = w;
        }
    }

    // The player, its runner and controllers on one root object, as the game's player is set up.
    PlayerRig AddPlayer(Scene& scene, Waypoint* start, float speed = 5.0f, float acceleration = 4.0f) {
        PlayerRig rig;
        rig.root = &scene.CreateGameObject("player");
        // The animator sits on a child object, so the controllers cannot find it on the root and
        // get it assigned below.
        GameObject& model = scene.CreateGameObject("model", &rig.root->GetTransform());
        rig.animator = &model.AddComponent<Animator>();
        rig.ratio = &rig.root->AddComponent<MoveAndAnimSpeedRatio>();
        // The ratio and the default speed get the same value, so the animator's "Speed" is 1 at
        // cruising speed: 0.4 / 5 gives 0.08.
        rig.ratio->_movementSpeedRatio = speed;
        rig.player = &rig.root->AddComponent<Player>();
        rig.combat = &rig.root->AddComponent<PlayerCombatController>();
        rig.combat->_player = rig.player;
        rig.movement = &rig.root->AddComponent<PlayerMovementController>();
        rig.movement->_viewAnimator = rig.animator;
        rig.movement->_speedAnimRatio = rig.ratio;
        rig.movement->_defaultSpeed = speed;
        rig.movement->_acceleration = acceleration;
        rig.rotate = &rig.root->AddComponent<PlayerRotateController>();
        // The runner and the rotate controller must share the same movement and combat
        // controllers; otherwise the facing would follow a speed, direction or fight that the
        // runner does not drive.
        rig.rotate->_movementController = rig.movement;
        rig.rotate->_attackController = rig.combat;
        rig.runner = &rig.root->AddComponent<WaypointsHandler>();
        rig.runner->_movementController = rig.movement;
        rig.runner->_rotateController = rig.rotate;
        rig.runner->_attackController = rig.combat;
        rig.runner->_startWaypoint = start;
        return rig;
    }
    static EventsManager& AddHub(Scene& scene) {
        return scene.CreateGameObject("hub").AddComponent<EventsManager>();
    }

    // The first tap of the level.
    static void Tap() {
        // Both events go through the hub's instance, movement first and then the game start, so
        // AddHub must have been part of the scene.
        EventsManager::Instance()->StartMoving();
        EventsManager::Instance()->StartGame();
    }
};

}  // namespace daub::testing
