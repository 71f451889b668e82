#pragma once
// CustomCoroutine: the restartable holder of one routine of its owner. Start always restarts
// cleanly, Stop is always safe, IsProcessing tells whether a run is under way, and Finished is
// raised when a run reaches its natural end (never on Stop or on a restart).
#include <functional>
#include <tuple>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace daub {

class CustomCoroutineBase {
public:
    explicit CustomCoroutineBase(Behaviour& owner) : _owner(owner) {}
    virtual ~CustomCoroutineBase();
    CustomCoroutineBase(const CustomCoroutineBase&) = delete;
    CustomCoroutineBase& operator=(const CustomCoroutineBase&) = delete;

    bool IsProcessing() const { return static_cast<bool>(_coroutine); }
    void Stop();

    Event<> Finished;

protected:
    // Stops any run and runs `routine` as the new one; its first step runs before this returns.
    void Begin(Routine routine);

private:
    Routine Process(Routine routine);

    Behaviour& _owner;
    RoutineHandle _coroutine;
};

template <class... Args>
class CustomCoroutine : public CustomCoroutineBase {
public:
    using Factory = std::function<Routine(Args...)>;

    CustomCoroutine(Behaviour& owner, Factory routine)
        : CustomCoroutineBase(owner), _routine(std::move(routine)) {}

    // The arguments are copied now; the routine sees these values whatever the caller does later.
    void Start(Args... args) {
        Stop();
        Begin(Make(std::make_tuple(std::move(args)...)));
    }

private:
    Routine Make(std::tuple<Args...> args) { return std::apply(_routine, std::move(args)); }

    Factory _routine;
};

}  // namespace daub
