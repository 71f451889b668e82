#pragma once
// The engine of one run: the frame loop, the clock, the scenes, the routine scheduler, the
// pending destroys and the services (physics world, renderer, ...). One engine is current at a
// time; game code reaches it through the static facades (Time, SceneManager, Objects.h).
//
// One frame: pending scene load; BeginFrame hooks (input); Start of new behaviours; fixed steps
// (FixedUpdate, then the FixedStep hooks: physics and its callbacks, particles, routines waiting for
// a step); Update; routines waiting for a frame or for time; AfterUpdate hooks (animation);
// LateUpdate; LateFrame hooks (rendering); pending destroys; pending scene load.
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Ref.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/SceneSystem.h"

namespace daub {

enum class EnginePhase { BeginFrame, FixedStep, AfterUpdate, LateFrame, EndOfFrame };

// Where a hook runs: a phase and an order within it, lower first. Every slot is named in FrameOrder.h.
struct FrameSlot {
    EnginePhase phase;
    int order;
};

// A service of the engine, made on first use and destroyed after the scenes.
class EngineService {
public:
    virtual ~EngineService() = default;
};

class Engine {
public:
    using HookId = std::uint64_t;

    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* TryCurrent() { return s_current; }

    Clock& GetClock() { return _clock; }
    const Clock& GetClock() const { return _clock; }
    RoutineScheduler& Routines() { return _routines; }
    SceneSystem& Scenes() { return _scenes; }

    // Advances one frame that took `realDeltaSeconds` of real time.
    void Step(float realDeltaSeconds);
    void RunFrames(int frames, float frameSeconds);
    // Runs as many frames as `seconds` holds (rounded up).
    void RunFor(double seconds, float frameSeconds);
    bool InFrame() const { return _inFrame; }

    // Hooks of one slot run in the order they were added.
    HookId AddHook(FrameSlot slot, std::function<void()> hook);
    void RemoveHook(HookId id);

    template <class T>
    T& Service();
    template <class T>
    T* FindService() const;

    // Deferred destruction, carried out at the end of the frame.
    void RequestDestroy(GameObject& object);
    void RequestDestroy(Component& component);
    void ProcessDestroys();

    // Update lists; the lifecycle keeps them.
    void AddLive(Behaviour& behaviour);
    void RemoveLive(Behaviour& behaviour);
    void QueueStart(Behaviour& behaviour);
    void FlushStarts();

private:
    struct Hook {
        EnginePhase phase;
        int order;
        HookId id;
        std::function<void()> fn;
    };
    enum class UpdateKind { Fixed, Frame, Late };
    void RunHooks(EnginePhase phase);
    void RunUpdates(UpdateKind kind);
    void CompactLive();

    static inline Engine* s_current = nullptr;
    Engine* _previous;
    Clock _clock;
    RoutineScheduler _routines;
    SceneSystem _scenes;
    double _accumulator = 0.0;
    bool _inFrame = false;

    std::vector<Hook> _hooks;
    std::vector<HookId> _hookIds;
    int _hooksRunning = 0;
    HookId _nextHookId = 1;

    std::vector<Behaviour*> _live;
    std::size_t _liveHoles = 0;
    std::vector<Ref<Behaviour>> _pendingStarts;
    std::vector<Ref<GameObject>> _destroyObjects;
    std::vector<Ref<Component>> _destroyComponents;

    std::unordered_map<std::type_index, std::unique_ptr<EngineService>> _services;
    std::vector<std::type_index> _serviceOrder;
};

template <class T>
T& Engine::Service() {
    static_assert(std::is_base_of_v<EngineService, T>);
    auto it = _services.find(typeid(T));
    if (it != _services.end())
        return static_cast<T&>(*it->second);
    auto service = std::make_unique<T>(*this);
    T& ref = *service;
    _services.emplace(typeid(T), std::move(service));
    _serviceOrder.emplace_back(typeid(T));
    return ref;
}

template <class T>
T* Engine::FindService() const {
    auto it = _services.find(typeid(T));
    return it == _services.end() ? nullptr : static_cast<T*>(it->second.get());
}

}  // namespace daub
