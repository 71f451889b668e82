// A save at victory that fails at any step: the stored file stays byte for byte, the failure is logged,
// the game goes on to the next level, and the next save on a healthy disk lands.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "../platform/io/FileHelpers.h"
#include "game_flow/ButtonsActions.h"
#include "game_flow/LevelManager.h"
#include "platform/core/Log.h"
#include "platform/io/Files.h"
#include "platform/io/Settings.h"
#include "platform/io/SettingsStore.h"
#include "testing/EngineTest.h"
#include "testing/TempDir.h"

namespace daub::testing {
namespace {

class WriteFaultTest : public EngineTest {
protected:
    void SetUp() override { Settings::SetFolder(data.Path()); }
    void TearDown() override { Settings::SetFolder({}); }

    void Launch(int levels) {
        std::vector<SceneEntry> list;
        list.push_back({"Manager", [](Scene& scene, std::string&) {
                            scene.CreateGameObject("LevelManager").AddComponent<LevelManager>();
                            return true;
                        }});
        for (int i = 1; i <= levels; ++i)
            list.push_back({"Level" + std::to_string(i), [](Scene& scene, std::string&) {
                                scene.CreateGameObject("Buttons").AddComponent<ButtonsActions>();
                                return true;
                            }});
        engine.Scenes().SetBuildList(std::move(list));
        engine.Scenes().LoadNow(0);
        Step(2);
    }
    void NextLevel() {
        FindObjectOfType<ButtonsActions>()->NextLevel();
        Step();
    }
    std::string Stored() { return ReadText(data.Path() / "settings.json"); }

    TempDir data;
};

TEST_F(WriteFaultTest, AFailedSaveAtVictoryKeepsTheFileAndTheGamePlaysOn) {
    const struct {
        Files::Call call;
        const char* path;
        int errnum;
    } cases[] = {{Files::Call::Open, ".json.tmp", EACCES},
                 {Files::Call::Write, ".json.tmp", ENOSPC},
                 {Files::Call::Write, ".json.bak.tmp", ENOSPC},
                 {Files::Call::Fsync, ".json.tmp", EIO},
                 {Files::Call::Rename, ".json", EXDEV}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + std::strerror(c.errnum));
        std::filesystem::remove_all(data.Path());
        Settings::Reload();
        Launch(4);
        LevelManager::Instance()->SaveProgress();  // the first victory lands: level 2
        NextLevel();
        const std::string before = Stored();
        ASSERT_NE(before.find("\"CurrentLevel\": 2"), std::string::npos) << before;

        log.Clear();
        {
            Files::ScopedFault fault(c.call, c.errnum, 1, c.path);
            LevelManager::Instance()->SaveProgress();
            EXPECT_TRUE(fault.Fired());
        }
        EXPECT_EQ(Stored(), before);
        EXPECT_EQ(log.Count(LogLevel::Error, std::strerror(c.errnum)), 1)
            << ::testing::PrintToString(log.Texts(LogLevel::Error));
        // The won level counts in this run: the next one is played.
        NextLevel();
        EXPECT_EQ(SceneManager::GetActiveScene().BuildIndex(), 3);
        EXPECT_EQ(LevelManager::Instance()->CurrentLevel(), 3);

        LevelManager::Instance()->SaveProgress();  // the disk is healthy again
        EXPECT_EQ(SettingsStore(data.Path()).GetInt("CurrentLevel"), 4);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
    }
}

}  // namespace
}  // namespace daub::testing
