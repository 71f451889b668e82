/*
 * Turns a level number into a scene load. The number comes from an in-memory counter in a test
 * launch and from the stored setting otherwise. LoadLevel reads it through CurrentLevel and has
 * SelectLevel map it to a build index, while SaveProgress and SetProgress only change the number
 * that the following load will use.
 */
#include "game_flow/LevelManager.h"

#include <climits>

#include "platform/core/Log.h"
#include "platform/core/Objects.h"
#include "platform/io/Settings.h"
#include "platform/math/Random.h"

namespace daub {

void LevelManager::Awake() {
    s_instance = this;
    DontDestroyOnLoad(GetGameObject());
}

void LevelManager::Start() {
    if (_loadSpecificLevel >= 1)
        _currentTestLevel = _loadSpecificLevel;
    LoadLevel();
}

int LevelManager::CurrentLevel() const {
    if (_loadSpecificLevel > 0)
        return _currentTestLevel;
    if (!Settings::Has(_saveLevelKey))
        return 1;
    // A damaged or hand-edited value below 1 would name the manager scene.
    const int stored = Settings::GetInt(_saveLevelKey);
    return stored < 1 ? 1 : stored;
}

void LevelManager::LoadLevel() {
    if (_loadSpecificLevel < 0)
        Settings::SetInt(_saveLevelKey, 1);
    // Only reports the bad value; CurrentLevel does the clamping and leaves the setting as it is.
    if (_loadSpecificLevel <= 0 && Settings::Has(_saveLevelKey) && Settings::GetInt(_saveLevelKey) < 1)
        Log::Warning("Сохранённый номер уровня " + std::to_string(Settings::GetInt(_saveLevelKey)) +
                     " меньше 1, загружается уровень 1.");
    const int scene = SelectLevel(CurrentLevel());
    if (scene < 1)
        return;
    SceneManager::LoadScene(scene);
}

void LevelManager::SaveProgress() {
    // Saturates instead of overflowing past the largest level number.
    if (_loadSpecificLevel > 0) {
        if (_currentTestLevel < INT_MAX)
            ++_currentTestLevel;
        return;
    }
    const int current = CurrentLevel();
    Settings::SetInt(_saveLevelKey, current < INT_MAX ? current + 1 : current);
}

void LevelManager::SetProgress(int level) {
    level = level < 1 ? 1 : level;
    if (_loadSpecificLevel > 0)
        _currentTestLevel = level;
    else
        Settings::SetInt(_saveLevelKey, level);
}

int LevelManager::SelectLevel(int number) const {
    const int count = SceneManager::SceneCountInBuildSettings();
    // Index 0 is the manager scene, so a level exists only from two scenes up. The -1 makes
    // LoadLevel return and the current scene stays.
    if (count < 2) {
        Log::Error("В сборке нет ни одной сцены уровня, загрузить уровень " + std::to_string(number) +
                   " невозможно.");
        return -1;
    }
    // With 5 scenes in the build, levels 1 to 4 are their own build indices. Level 5 seeds the
    // generator with 5 - 5 + 1 = 1 and level 6 with 2, and the draw starts at 1 to leave out the
    // manager scene.
    if (number <= count - 1)
        return number;
    // Seeded by the number, so the same number always gives the same scene.
    Random::InitState(number - count + 1);
    return Random::Range(1, count);
}

}  // namespace daub
