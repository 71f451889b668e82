/*
 * Builds the scene shared by the fight tests and offers shortcuts for adding parts, hitting them
 * and reading or setting their fill. SetUp() makes an enemy without parts; AddPart() then supplies
 * a bone and its table row together. The fill lives in the blend shape weights of the one body
 * mesh, indexed by part type.
 */
#pragma once
// An enemy on a small ragdoll: one bone per body part with a collider on the blast layer, a body mesh
// with the six swelling shapes, the hub, and a shooter object whose contacts are the hits.
#include <map>
#include <memory>
#include <string>

#include "combat/BodyPart.h"
#include "combat/Enemy.h"
#include "combat/Player.h"
#include "game_flow/EventsManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Mesh.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "ragdoll/RagdollBone.h"
#include "ragdoll/RagdollController.h"
#include "testing/EngineTest.h"

namespace daub::testing {

class FightTest : public EngineTest {
protected:
    static constexpr int kBlastLayer = 6;

    void SetUp() override {
        hub = &Create("hub").AddComponent<EventsManager>();
        player = &Create("player").AddComponent<Player>();
        shooter = &Create("shooter");
        enemyObject = &Create("enemy");
        enemyObject->GetTransform().SetPosition({3.0f, 0.5f, -2.0f});
        enemy = &enemyObject->AddComponent<Enemy>();
        enemy->SetGroupList(group);
        group->emplace_back(enemy);
        ragdoll = &enemyObject->AddComponent<RagdollController>();
        enemy->_ragdoll = ragdoll;
        body = &Create("body", &enemyObject->GetTransform()).AddComponent<SkinnedMeshRenderer>();
        auto mesh = std::make_shared<Mesh>();
        mesh->SetVertices({Vector3(0.0f)});
        // The order matters: a shape's index is its place in this list, and Weight() and
        // SetWeight() cast the part type to that index.
        for (const char* shape : {"HandLeft", "HandRight", "LegRight", "LegLeft", "Head", "Torso"})
            mesh->AddBlendShapeFrame(shape, {Vector3(0.1f)});
        body->SetSharedMesh(mesh);
        enemy->_bodyMesh = body;
    }

    // A part on a new bone `offset` from the enemy's root; a table row of its type with `health`.
    BodyPart& AddPart(const std::string& name, BodyPartType type, Vector3 offset, int health = 5,
                      BodyPart* parent = nullptr) {
        // With a parent the bone hangs under the parent's bone and the offset counts from there:
        // 0.7 under an arm at 0.4 lies 1.1 from the root in x.
        GameObject& bone = Create(name, parent ? &parent->GetTransform() : &enemyObject->GetTransform());
        bone.GetTransform().SetLocalPosition(offset);
        bone.SetLayer(kBlastLayer);
        bone.AddComponent<SphereCollider>().SetRadius(0.1f);
        // Kinematic bones stay where they were placed while the tests step the physics.
        bone.AddComponent<Rigidbody>().SetKinematic(true);
        auto& ragdollBone = bone.AddComponent<RagdollBone>();
        ragdoll->_ragdollBones.emplace_back(&ragdollBone);
        auto& part = bone.AddComponent<BodyPart>();
        part._type = type;
        part._bodyRenderer = body;
        part._parentPart = parent;
        part._blowPoints.emplace_back(&Create(name + " point", &bone.GetTransform()).GetTransform());
        // Each call appends a row, even for a type already in the table. The last matching row
        // applies, so two parts of one type would both follow the later call's health.
        enemy->_bodyPartsInfo.push_back({type, health, 2.0f, 10.0f, 1.5f});
        return part;
    }
    // Calls the collision handler directly, without particles. No frame passes between repeated
    // hits.
    void Hit(BodyPart& part, int times = 1) {
        for (int i = 0; i < times; ++i)
            part.OnParticleCollision(*shooter);
    }
    float Weight(const BodyPart& part) const { return body->GetBlendShapeWeight(static_cast<int>(part.Type())); }
    void SetWeight(const BodyPart& part, float w) { body->SetBlendShapeWeight(static_cast<int>(part.Type()), w); }

    EventsManager* hub = nullptr;
    Player* player = nullptr;
    GameObject* shooter = nullptr;
    GameObject* enemyObject = nullptr;
    Enemy* enemy = nullptr;
    RagdollController* ragdoll = nullptr;
    SkinnedMeshRenderer* body = nullptr;
    TargetGroup group = std::make_shared<TargetList>();
};

}  // namespace daub::testing
