/*
 * Checks the saved pose asset at two levels: directly, through its setters, getters and
 * Problems(), and through pose files that ContentValidator::CheckAll reads. The direct tests spoil
 * one property of a good asset at a time and match the text of the resulting problem. The file
 * test writes a broken pose next to the standard ones and expects the same wording inside a single
 * error that names the file.
 */
#include <cmath>
#include <limits>

#include "RagdollTest.h"
#include "platform/math/Math.h"
#include "platform/scene/ContentValidator.h"
#include "ragdoll/SavedBonesData.h"

namespace daub::testing {
namespace {

TEST(SavedBonesDataTest, TheListsAreCopiesInAndOut) {
    SavedBonesData data;
    std::vector<Vector3> positions{{1, 2, 3}};
    data.SetAnimBonesPositions(positions);
    // Changing the caller's list after the call shows that the asset kept its own copy.
    positions[0] = Vector3(9.0f);
    EXPECT_EQ(data.AnimBonesPositions()[0], Vector3(1, 2, 3));
    const Quaternion q = Quat::Euler(10, 20, 30);
    data.SetAnimBonesRotations({q});
    EXPECT_NEAR(Quat::Angle(data.AnimBonesRotations()[0], q), 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(data._animBonesRotations[0][3], q.w) << "stored as x, y, z, w";
}

TEST(SavedBonesDataTest, AnAssetIsUsableOnlyWithAFiniteUnitEntryForEveryBone) {
    // Both lists get the same length, so a wrong count is reported twice, once for positions and
    // once for rotations.
    const auto make = [](std::size_t count) {
        SavedBonesData d;
        d.SetHeightToLift(1.1f);
        d.SetAnimBonesPositions(std::vector<Vector3>(count, Vector3(0, 0.2f, 0)));
        d.SetAnimBonesRotations(std::vector<Quaternion>(count, IdentityRotation()));
        return d;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::function<void(SavedBonesData&)> spoil;
        const char* problem;  // empty: usable
    };
    const Case cases[] = {
        {"complete", [](SavedBonesData&) {}, ""},
        {"longer", [&](SavedBonesData& d) { d = make(14); }, ""},
        {"short", [&](SavedBonesData& d) { d = make(11); }, "holds 11 entries for 12 bones"},
        {"not unit",
         [](SavedBonesData& d) {
             // The length becomes 1.01, so a deviation of one percent is already refused.
             d._animBonesRotations[3] = {0, 0, 0, 1.01f};
         },
         "_animBonesRotations[3] is not a unit quaternion"},
        {"nan position", [&](SavedBonesData& d) { d._animBonesPositions[2].y = nan; },
         "_animBonesPositions[2] is not finite"},
        {"nan height", [&](SavedBonesData& d) { d._heightToLift = nan; }, "_heightToLift"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SavedBonesData d = make(12);
        c.spoil(d);
        // Checked against 12 bones: 14 entries pass because a surplus is allowed, while 11 leave
        // the last bone without an entry.
        const std::vector<std::string> problems = d.Problems(12);
        if (std::string(c.problem).empty()) {
            EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
        } else {
            // Making one side a std::string compares the characters; two const char pointers would
            // compare addresses.
            ASSERT_EQ(problems.size(), c.name == std::string("short") ? 2u : 1u)
                << ::testing::PrintToString(problems);
            EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
        }
    }
}

class PoseFileTest : public RagdollTest {};

TEST_F(PoseFileTest, TheValidatorChecksPoseFilesAgainstTheSkeleton) {
    WriteStandardPoses();
    Pose bad = StandingPose(1.0f);
    // This rotation has length 2, and the pop_back below leaves 11 positions for 12 bones, so one
    // file carries two problems.
    bad.rotations[5] = Quaternion(2.0f, 0.0f, 0.0f, 0.0f);
    bad.positions.pop_back();
    WritePose("BrokenSavedBonesData", bad);
    const ContentReport report = ContentValidator::CheckAll(registry);
    // Problems are gathered per file: both land in this one error, and the standard poses add
    // none.
    ASSERT_EQ(report.errors.size(), 1u) << ::testing::PrintToString(report.errors);
    const std::string& e = report.errors[0];
    EXPECT_NE(e.find("Scripts/ScriptableObjects/BrokenSavedBonesData.json"), std::string::npos) << e;
    EXPECT_NE(e.find("_animBonesPositions holds 11 entries for 12 bones"), std::string::npos) << e;
    EXPECT_NE(e.find("_animBonesRotations[5] is not a unit quaternion"), std::string::npos) << e;
}

}  // namespace
}  // namespace daub::testing
