#include "platform/core/Engine.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Check.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/Log.h"

namespace daub {

Engine::Engine() : _previous(s_current), _routines(_clock), _scenes(*this) {
    s_current = this;
}

Engine::~Engine() {
    _scenes.UnloadAll();
    _routines.Collect();
    // Services go in reverse order of creation: later ones may use earlier ones.
    for (auto it = _serviceOrder.rbegin(); it != _serviceOrder.rend(); ++it)
        _services.erase(*it);
    s_current = _previous;
}

Engine& Engine::Current() {
    DAUB_CHECK(s_current != nullptr, "no engine is running: create a daub::Engine first");
    return *s_current;
}

void Engine::Step(float realDeltaSeconds) {
    if (!(realDeltaSeconds >= 0.0f))
        realDeltaSeconds = 0.0f;  // also refuses NaN
    _inFrame = true;
    _scenes.ProcessPendingLoad();

    ++_clock.frameCount;
    _clock.unscaledDeltaTime = realDeltaSeconds;
    _clock.deltaTime = std::min(realDeltaSeconds, _clock.maximumDeltaTime) * _clock.timeScale;
    _clock.realTime += realDeltaSeconds;
    _clock.time += _clock.deltaTime;

    RunHooks(EnginePhase::BeginFrame);
    FlushStarts();

    // A small tolerance keeps a frame time equal to the step from skipping steps to rounding.
    const double step = _clock.fixedDeltaTime;
    _accumulator += _clock.deltaTime;
    while (step > 0.0 && _accumulator + 1e-9 >= step) {
        _accumulator -= step;
        _clock.inFixedStep = true;
        _clock.fixedTime += step;
        ++_clock.fixedStepCount;
        RunUpdates(UpdateKind::Fixed);
        RunHooks(EnginePhase::FixedStep);
        _routines.ResumeFixed();
        _clock.inFixedStep = false;
        FlushStarts();
    }

    FlushStarts();
    RunUpdates(UpdateKind::Frame);
    _routines.ResumeFrame();
    RunHooks(EnginePhase::AfterUpdate);
    RunUpdates(UpdateKind::Late);
    RunHooks(EnginePhase::LateFrame);
    ProcessDestroys();
    RunHooks(EnginePhase::EndOfFrame);
    _routines.Collect();
    CompactLive();
    _inFrame = false;
    _scenes.ProcessPendingLoad();
}

void Engine::RunFrames(int frames, float frameSeconds) {
    for (int i = 0; i < frames; ++i)
        Step(frameSeconds);
}

void Engine::RunFor(double seconds, float frameSeconds) {
    // Counted in frames: a float frame time (0.02f is a little under 0.02) must not add one.
    if (!(frameSeconds > 0.0f) || !(seconds > 0.0))
        return;
    const auto frames = static_cast<long>(std::ceil(seconds / static_cast<double>(frameSeconds) - 1e-3));
    for (long i = 0; i < frames; ++i)
        Step(frameSeconds);
}

Engine::HookId Engine::AddHook(FrameSlot slot, std::function<void()> hook) {
    const HookId id = _nextHookId++;
    Hook entry{slot.phase, slot.order, id, std::move(hook)};
    auto pos = std::upper_bound(_hooks.begin(), _hooks.end(), entry, [](const Hook& a, const Hook& b) {
        return std::tie(a.phase, a.order) < std::tie(b.phase, b.order);
    });
    _hooks.insert(pos, std::move(entry));
    return id;
}

void Engine::RemoveHook(HookId id) {
    _hooks.erase(std::remove_if(_hooks.begin(), _hooks.end(), [id](const Hook& h) { return h.id == id; }),
                 _hooks.end());
}

void Engine::RunHooks(EnginePhase phase) {
    // A hook may add or remove hooks; run those present when the phase began. The id list is
    // reused so that a steady frame allocates nothing; a nested run gets a list of its own.
    std::vector<HookId> nested;
    std::vector<HookId>& ids = _hooksRunning > 0 ? nested : _hookIds;
    ids.clear();
    for (const auto& h : _hooks)
        if (h.phase == phase)
            ids.push_back(h.id);
    ++_hooksRunning;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const HookId id = ids[i];
        auto it = std::find_if(_hooks.begin(), _hooks.end(), [id](const Hook& h) { return h.id == id; });
        if (it == _hooks.end())
            continue;
        // A copy, because the hook may remove itself while it runs.
        auto fn = it->fn;
        fn();
    }
    --_hooksRunning;
}

void Engine::AddLive(Behaviour& behaviour) {
    behaviour._updateSlot = _live.size();
    _live.push_back(&behaviour);
}

void Engine::RemoveLive(Behaviour& behaviour) {
    const std::size_t slot = behaviour._updateSlot;
    if (slot < _live.size() && _live[slot] == &behaviour) {
        _live[slot] = nullptr;
        ++_liveHoles;
    }
}

void Engine::CompactLive() {
    if (_liveHoles == 0)
        return;
    std::size_t out = 0;
    for (Behaviour* b : _live) {
        if (!b)
            continue;
        b->_updateSlot = out;
        _live[out++] = b;
    }
    _live.resize(out);
    _liveHoles = 0;
}

void Engine::RunUpdates(UpdateKind kind) {
    // Behaviours made live during this pass wait for the next one.
    const std::size_t count = _live.size();
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* b = _live[i];
        if (!b || !b->_started)
            continue;
        switch (kind) {
            case UpdateKind::Fixed:
                b->FixedUpdate();
                break;
            case UpdateKind::Frame:
                b->Update();
                break;
            case UpdateKind::Late:
                b->LateUpdate();
                break;
        }
    }
}

void Engine::QueueStart(Behaviour& behaviour) {
    if (behaviour._startQueued)
        return;
    behaviour._startQueued = true;
    _pendingStarts.emplace_back(&behaviour);
}

void Engine::FlushStarts() {
    // Start may create behaviours; they start in the same flush.
    while (!_pendingStarts.empty()) {
        auto batch = std::move(_pendingStarts);
        _pendingStarts.clear();
        for (auto& ref : batch) {
            Behaviour* b = ref.Get();
            if (!b)
                continue;
            b->_startQueued = false;
            if (b->_started || !b->_live)
                continue;  // an inactive one is queued again when enabled
            b->_started = true;
            b->Start();
        }
    }
}

void Engine::RequestDestroy(GameObject& object) {
    if (object._destroyRequested)
        return;
    _destroyObjects.emplace_back(&object);
}

void Engine::RequestDestroy(Component& component) {
    if (component._destroyRequested)
        return;
    if (dynamic_cast<Transform*>(&component)) {
        Log::Error("Destroy: the Transform of '" + component.Name() +
                   "' cannot be destroyed on its own; destroy the GameObject instead");
        return;
    }
    _destroyComponents.emplace_back(&component);
}

void Engine::ProcessDestroys() {
    // OnDestroy may ask for more destroys; they are carried out in the same pass.
    while (!_destroyObjects.empty() || !_destroyComponents.empty()) {
        auto components = std::move(_destroyComponents);
        _destroyComponents.clear();
        for (auto& ref : components) {
            Component* c = ref.Get();
            if (!c || c->_destroyRequested)
                continue;
            c->_destroyRequested = true;
            Lifecycle::TearDownComponent(*c);
            auto& list = c->GetGameObject()._components;
            list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }),
                       list.end());
        }
        auto objects = std::move(_destroyObjects);
        _destroyObjects.clear();
        for (auto& ref : objects) {
            GameObject* o = ref.Get();
            if (!o || o->_destroyRequested)
                continue;
            Lifecycle::TearDownTree(*o);
            // Detach now so the parent's child list never holds a doomed object.
            o->GetTransform().SetParent(nullptr, true);
        }
        for (Scene* scene : _scenes.Loaded())
            scene->RemoveDestroyed();
    }
}

}  // namespace daub
