/*
 * Loads scenes from JSON text through the component registry, the way content reaches the game,
 * instead of building them in code. One test checks that fields, references and enum names arrive
 * in the components and that waking the scene then samples the path and groups the enemies. The
 * other checks that a bad value stops the load with an error naming its field.
 */
#include <gtest/gtest.h>

#include "combat/Enemy.h"
#include "combat/Registration.h"
#include "platform/scene/SceneFile.h"
#include "route/Registration.h"
#include "route/RouteFixture.h"

namespace daub::testing {
namespace {

class RouteRegistrationTest : public RouteTest {
protected:
    // Enemies come from the combat registration and waypoints from the route one; the scene texts
    // use both types, so both are registered before a load.
    void SetUp() override {
        RegisterCombatComponents(registry);
        RegisterRouteComponents(registry);
    }
    bool LoadText(const std::string& text) {
        // Errors are cleared first, so after a call the list describes only that text.
        errors.clear();
        // The text is captured by value because the build list keeps the callback beyond this
        // statement.
        engine.Scenes().SetBuildList({{"file", [this, text](Scene& scene, std::string& error) {
                                           const bool ok = SceneFile::LoadText(text, "route.json", scene,
                                                                               nullptr, registry, errors);
                                           if (!ok)
                                               error = "route.json did not load";
                                           return ok;
                                       }}});
        return engine.Scenes().LoadNow(0);
    }

    ComponentRegistry registry;
    std::vector<std::string> errors;
};

TEST_F(RouteRegistrationTest, AWaypointReadFromAFileSamplesItsPathAndGroupsItsEnemies) {
    // The first object refers to ids that are defined further down, so references have to be
    // resolved after all objects have been read.
    ASSERT_TRUE(LoadText(R"({"kind": "scene", "objects": [
      {"id": "a", "name": "A", "components": [{"type": "Waypoint", "fields": {
         "_nextWaypoint": {"ref": "b"}, "_trajectory": "JumpCurve", "_jumpAngle": 40,
         "_extraLookOption": "SpecialPoint", "_specialLookPoint": {"ref": "look"},
         "_startCombatThreshold": 0.7, "_enemies": [{"ref": "e1"}, {"ref": "e2"}]}}]},
      {"id": "b", "name": "B", "transform": {"position": [0, 1, 9]}, "components": [{"type": "Waypoint"}]},
      {"id": "look", "name": "Look"},
      {"id": "e1", "name": "E1", "components": [{"type": "Enemy", "fields": {
         "_bodyPartsInfo": [{"Type": "LegLeft", "Health": 3, "BlowRadius": 2, "BlowForce": 50, "KnockdownTime": 1}]}}]},
      {"id": "e2", "name": "E2", "components": [{"type": "Enemy"}]}]})"))
        << ::testing::PrintToString(errors);
    const Waypoint& a = *Named("A")->GetComponent<Waypoint>();
    EXPECT_EQ(a.NextWaypoint(), Named("B")->GetComponent<Waypoint>());
    EXPECT_EQ(a.Trajectory(), TrajectoryType::JumpCurve);
    EXPECT_EQ(a.AddLookOption(), ExtraLookOption::SpecialPoint);
    EXPECT_EQ(a.SpecialLookPoint(), &Named("Look")->GetTransform());
    EXPECT_FLOAT_EQ(a.StartCombatThreshold(), 0.7f);
    // A direct segment has just its two ends; more than two samples prove that the trajectory was
    // already set when sampling ran.
    EXPECT_GT(a.PathToNext().size(), 2u);  // sampled at creation, after the fields were set
    auto* e1 = Named("E1")->GetComponent<Enemy>();
    auto* e2 = Named("E2")->GetComponent<Enemy>();
    // The group keeps the order of the file's list.
    EXPECT_EQ(*a.Enemies(), (TargetList{e1, e2}));
    // These compare the group itself, not its contents: the waypoint and both enemies share one
    // list, so a change made through one is seen by the others.
    EXPECT_EQ(e1->TargetsGroup(), a.Enemies());
    EXPECT_EQ(e2->TargetsGroup(), a.Enemies());
    ASSERT_EQ(e1->_bodyPartsInfo.size(), 1u);
    EXPECT_EQ(e1->_bodyPartsInfo[0].Type, BodyPartType::LegLeft);
    EXPECT_EQ(e1->_bodyPartsInfo[0].Health, 3);
}

TEST_F(RouteRegistrationTest, ValuesOutsideTheirRangesAreRefusedByName) {
    struct Case {
        const char* fields;
        const char* field;
    };
    // One case each for a fraction above 1, a time step of zero, a count outside its range and a
    // name that is no trajectory.
    const Case cases[] = {
        {R"("_stopMovementThreshold": 1.5)", "_stopMovementThreshold"},
        {R"("_trajectoryTimeStep": 0)", "_trajectoryTimeStep"},
        {R"("_bezierPointsCount": 6)", "_bezierPointsCount"},
        {R"("_trajectory": "Teleport")", "_trajectory"},
    };
    for (const Case& c : cases) {
        // The field is spliced into an otherwise valid waypoint, so the load can fail only because
        // of it.
        EXPECT_FALSE(LoadText(std::string(R"({"kind": "scene", "objects": [{"name": "A", "components": [
            {"type": "Waypoint", "fields": {)") +
                              c.fields + "}}]}]}"));
        // Has to be fatal, since front() on an empty vector is undefined.
        ASSERT_FALSE(errors.empty()) << c.field;
        EXPECT_NE(errors.front().find(c.field), std::string::npos) << errors.front();
    }
}

}  // namespace
}  // namespace daub::testing
