#pragma once
// Keeps the player's progress (the stored setting "CurrentLevel"), maps level numbers to scenes
// and loads them. Lives in the manager scene (build index 0) and survives every later load.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace daub {

class LevelManager : public Behaviour {
public:
    static LevelManager* Instance() { return s_instance.Get(); }

    void Awake() override;
    void Start() override;

    int CurrentLevel() const;
    void LoadLevel();
    void SaveProgress();
    // The level the next load plays (below 1 counts as 1); a test launch keeps it to itself.
    void SetProgress(int level);

    // Launch mode: above 0 a test launch at that level, 0 normal play, below 0 reset to level 1.
    int _loadSpecificLevel = 0;

private:
    int SelectLevel(int number) const;

    static inline Ref<LevelManager> s_instance;
    int _currentTestLevel = 0;
    const std::string _saveLevelKey = "CurrentLevel";
};

}  // namespace daub
