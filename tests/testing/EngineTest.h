#pragma once
// A fresh engine per test, a log capture, and a driver with a fixed frame time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Objects.h"
#include "platform/core/Scene.h"

namespace daub::testing {

class EngineTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.02f;  // one physics step per frame by default

    // Components hear OnDestroy while the test's own members still exist.
    void TearDown() override { engine.Scenes().UnloadAll(); }

    void Step(int frames = 1) { engine.RunFrames(frames, kFrame); }
    void RunFor(double seconds) { engine.RunFor(seconds, kFrame); }
    GameObject& Create(std::string name = "GameObject", Transform* parent = nullptr) {
        return CreateGameObject(std::move(name), parent);
    }

    // Any object of the loaded scenes by name, active or not.
    GameObject* Named(std::string_view name) {
        for (Scene* scene : engine.Scenes().Loaded())
            for (const auto& o : scene->Objects())
                if (o->Name() == name)
                    return o.get();
        return nullptr;
    }

    LogCapture log;
    Engine engine;
};

// An ordered list of what happened, for asserting on call order.
class Journal {
public:
    void Add(std::string entry) { _entries.push_back(std::move(entry)); }
    const std::vector<std::string>& Entries() const { return _entries; }
    void Clear() { _entries.clear(); }
    // Index of the first entry equal to `entry`, or -1.
    int IndexOf(const std::string& entry) const;
    int Count(const std::string& entry) const;

private:
    std::vector<std::string> _entries;
};

}  // namespace daub::testing
