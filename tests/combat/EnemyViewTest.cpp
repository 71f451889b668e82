#include <gtest/gtest.h>

#include "FightFixture.h"
#include "platform/math/Math.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Texture2D.h"
#include "ragdoll/CombatRagdoll.h"

namespace daub::testing {
namespace {

// The enemy as the player sees it: whether its parts work (the check every 0.1 s) and which face it shows.
class EnemyViewTest : public FightTest {
protected:
    void SetUp() override {
        FightTest::SetUp();
        GameObject& eye = Create("camera");
        eye.GetTransform().SetPosition(enemyObject->GetTransform().Position() + Vector3(0.0f, 0.0f, -6.0f));
        camera = &eye.AddComponent<Camera>();
        // A body with some size, so that the camera has something to see; the parts' swelling shapes stay.
        auto mesh = std::make_shared<Mesh>();
        const std::vector<Vector3> corners{{-0.4f, -1.0f, -0.2f}, {0.4f, 1.0f, 0.2f}, {0.4f, -1.0f, 0.2f}};
        mesh->SetVertices(corners);
        mesh->SetTriangles({0, 1, 2});
        for (const char* shape : {"HandLeft", "HandRight", "LegRight", "LegLeft", "Head", "Torso"})
            mesh->AddBlendShapeFrame(shape, std::vector<Vector3>(corners.size(), Vector3(0.1f)));
        body->SetSharedMesh(mesh);
        body->SetSharedMaterials({Material::Create("Daub/Lit"), Material::Create("Daub/Lit")});
        hand = &AddPart("hand", BodyPartType::HandRight, {0.4f, 0.3f, 0.0f});
        head = &AddPart("head", BodyPartType::Head, {0.0f, 0.8f, 0.0f});
    }
    void PlacePlayerAt(float distance) {
        player->GetTransform().SetPosition(enemyObject->GetTransform().Position() +
                                           Vector3(0.0f, 0.0f, -distance));
    }
    bool PartsEnabled() const { return hand->Enabled() && head->Enabled(); }
    // Frames until the parts' state differs from `from`, at most `limit`; -1 if it never does.
    int FramesUntilParts(bool from, int limit) {
        for (int i = 1; i <= limit; ++i) {
            Step();
            if (PartsEnabled() != from) {
                EXPECT_EQ(enemy->PartsActive(), PartsEnabled());
                return i;
            }
        }
        return -1;
    }

    Camera* camera = nullptr;
    BodyPart* hand = nullptr;
    BodyPart* head = nullptr;
};

TEST_F(EnemyViewTest, PartsWorkOnlyWhileSeenAndNearerThanTwentyFiveUnitsCheckedEveryTenthOfASecond) {
    PlacePlayerAt(10.0f);
    Step(10);
    ASSERT_TRUE(body->IsVisible());
    ASSERT_TRUE(PartsEnabled());

    // Exactly at the distance counts as far.
    PlacePlayerAt(25.0f);
    int frames = FramesUntilParts(true, 7);
    EXPECT_GE(frames, 1);
    ASSERT_FALSE(PartsEnabled());

    // The check comes every 0.1 s (five frames of 0.02 s), not every frame.
    PlacePlayerAt(24.9f);
    frames = FramesUntilParts(false, 7);
    EXPECT_GE(frames, 5) << "the next check is a tenth of a second after the last";
    EXPECT_TRUE(PartsEnabled());

    // Just after a check, a trip away undone before the next one is never seen.
    PlacePlayerAt(40.0f);
    Step(2);
    PlacePlayerAt(10.0f);
    EXPECT_EQ(FramesUntilParts(true, 12), -1);

    // Near, but out of the camera's sight.
    camera->GetTransform().SetRotation(Quat::LookRotation(Vector3(0.0f, 0.0f, -1.0f)));
    frames = FramesUntilParts(true, 7);
    EXPECT_GE(frames, 5);
    EXPECT_FALSE(PartsEnabled());
    EXPECT_FALSE(body->IsVisible());

    // A disabled part does no per-frame work: its wobble leaves the weight where it is.
    SetWeight(*head, 12.0f);
    Step(20);
    EXPECT_FLOAT_EQ(Weight(*head), 12.0f);

    camera->GetTransform().SetRotation(Quat::LookRotation(Vector3(0.0f, 0.0f, 1.0f)));
    EXPECT_GE(FramesUntilParts(false, 8), 1);
    EXPECT_TRUE(PartsEnabled());
}

TEST_F(EnemyViewTest, TheRagdollFaceShowsWhileDownAndTheWoundedFaceAfterAnyGetUpThatFollowsABurst) {
    auto& knockDown = enemyObject->AddComponent<CombatRagdoll>();
    enemy->_combatRagdoll = &knockDown;
    auto own = std::make_shared<Texture2D>(2, 2);
    auto normal = std::make_shared<Texture2D>(2, 2);
    auto down = std::make_shared<Texture2D>(2, 2);
    auto hurt = std::make_shared<Texture2D>(2, 2);
    enemy->_defaultFace = normal;
    enemy->_ragdollFace = down;
    enemy->_woundedFace = hurt;
    body->GetMaterial(1).SetTexture("_MainTex", own);
    Step();
    const auto face = [&] { return body->GetMaterial(1).GetTexture("_MainTex"); };
    EXPECT_EQ(face(), own) << "nothing sets the face at start";

    knockDown.OnRagdolled.Raise();
    EXPECT_EQ(face(), down);
    knockDown.OnGotUp.Raise();
    EXPECT_EQ(face(), normal);

    enemy->SetWounded(true);  // as a burst it survives leaves it
    EXPECT_EQ(face(), normal) << "the wounded face waits for the next get-up";
    knockDown.OnRagdolled.Raise();
    EXPECT_EQ(face(), down) << "wounded or not, a body on the ground shows the ragdoll face";
    knockDown.OnGotUp.Raise();
    EXPECT_EQ(face(), hurt);
    EXPECT_EQ(body->GetMaterial(0).GetTexture("_MainTex"), nullptr)
        << "the body's own material keeps no face";
}

}  // namespace
}  // namespace daub::testing
