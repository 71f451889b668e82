#pragma once
// Routines: resumable procedures on C++20 coroutines, advanced by the frame loop.
//
//   Routine Blink() { while (true) { Toggle(); co_await Seconds{0.5f}; } }
//   handle = StartRoutine(Blink());
//
// A routine waits with co_await NextFrame{}, FixedStep{}, Seconds{s} (game time),
// RealSeconds{s} (unscaled time), or another Routine, which is started at once and which the
// waiting routine resumes after, as soon as it has ended. A wait of zero seconds or less does not
// suspend.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace daub {

struct NextFrame {};
struct FixedStep {};
struct Seconds {
    float seconds;
};
struct RealSeconds {
    float seconds;
};

struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

namespace detail {
struct RoutineRun;
enum class WaitKind { None, Frame, Fixed, GameTime, RealTime };
void RecordWait(RoutineRun* run, std::coroutine_handle<> leaf, WaitKind kind, double amount);
bool RunCancelled(const RoutineRun* run);
}  // namespace detail

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    template <class Wait>
    struct WaitAwaiter {
        detail::WaitKind kind;
        double amount;
        promise_type* promise;
        bool await_ready() const noexcept {
            return !detail::RunCancelled(promise->run) &&
                   (kind == detail::WaitKind::GameTime || kind == detail::WaitKind::RealTime) &&
                   amount <= 0.0;
        }
        void await_suspend(Handle h) noexcept { detail::RecordWait(promise->run, h, kind, amount); }
        void await_resume() const noexcept {}
    };

    struct NestedAwaiter;
    friend struct NestedAwaiter;

    struct promise_type {
        detail::RoutineRun* run = nullptr;
        std::coroutine_handle<> continuation;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }

        WaitAwaiter<NextFrame> await_transform(NextFrame) { return {detail::WaitKind::Frame, 0.0, this}; }
        WaitAwaiter<FixedStep> await_transform(FixedStep) { return {detail::WaitKind::Fixed, 0.0, this}; }
        WaitAwaiter<Seconds> await_transform(Seconds s) {
            return {detail::WaitKind::GameTime, s.seconds, this};
        }
        WaitAwaiter<RealSeconds> await_transform(RealSeconds s) {
            return {detail::WaitKind::RealTime, s.seconds, this};
        }
        NestedAwaiter await_transform(Routine nested);
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(_handle); }
    bool Done() const { return !_handle || _handle.done(); }
    Handle Raw() const { return _handle; }

private:
    explicit Routine(Handle h) : _handle(h) {}
    void Reset() {
        if (_handle)
            _handle.destroy();
        _handle = {};
    }
    Handle _handle;
};

// Starts the nested routine within the waiting routine's step.
struct Routine::NestedAwaiter {
    Routine nested;
    promise_type* parent;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Handle parentHandle) noexcept;
    void await_resume() const noexcept {}
};

inline Routine::NestedAwaiter Routine::promise_type::await_transform(Routine nested) {
    return NestedAwaiter{std::move(nested), this};
}

}  // namespace daub
