#pragma once

#include <concepts>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class RoutineScheduler;
class RoutineWait;

namespace detail {
struct RoutineTask;

enum class RoutineWaitKind {
    None,
    ScaledSeconds,
    RealtimeSeconds,
    NextFrame,
    EndOfFrame,
    Until,
    While,
    Operation,
    Child,
    Routine,
};
}  // namespace detail

// Work that completes outside the frame loop (a web request, a scene load), shared between
// whoever drives it and the routines that wait for it. A waiting routine polls IsDone() once
// per routine pass, from the frame after it began waiting.
class AsyncOperation {
  public:
    virtual ~AsyncOperation() = default;
    virtual bool IsDone() const = 0;
    // Completion from 0 to 1, for display; the scheduler never reads it.
    virtual float Progress() const = 0;
};

// Refers to one started routine; copies refer to the same one. Safe to keep after the
// routine ended and after its scheduler is gone (it then reads as not running).
class RoutineHandle {
  public:
    RoutineHandle() = default;

    // From the start call until the routine finishes, fails or is stopped.
    bool IsRunning() const;

    // Equal when both refer to the same start; all empty handles are equal.
    friend bool operator==(const RoutineHandle& a, const RoutineHandle& b);

  private:
    friend class RoutineScheduler;
    explicit RoutineHandle(std::weak_ptr<detail::RoutineTask> task) : task_(std::move(task)) {}

    std::weak_ptr<detail::RoutineTask> task_;
};

// Return type of a routine body, a C++20 coroutine:
//
//     Routine Fade(Image& image) {
//         co_await WaitForSeconds(0.5);
//         ...
//     }
//
// Calling the function runs nothing: the body starts when the object is handed to
// Owner::StartCoroutine (first step inside that call) or awaited by another routine (nested,
// first step inside the co_await). Only the waits below can be awaited in a body. A Routine
// dropped without being started destroys its body unrun. Move-only.
class Routine {
  public:
    class promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : frame_(std::exchange(other.frame_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // False once handed over, moved from or default-constructed.
    explicit operator bool() const { return static_cast<bool>(frame_); }

  private:
    friend class RoutineScheduler;
    explicit Routine(Handle frame) : frame_(frame) {}
    Handle Release() { return std::exchange(frame_, {}); }

    Handle frame_;
};

class Routine::promise_type {
  public:
    Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
    // Lazy: the scheduler runs the first step once it has recorded the routine.
    std::suspend_always initial_suspend() const noexcept { return {}; }
    // The scheduler destroys the frame after the last step returns.
    std::suspend_always final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    // Reported by the scheduler with the routine's name; ends this routine only.
    void unhandled_exception() noexcept { exception_ = std::current_exception(); }

    RoutineWait await_transform(RoutineWait wait) const noexcept;
    // Runs `child` as a nested routine of the same owner and name, and waits for its end.
    RoutineWait await_transform(Routine child) const;
    // Waits for a running routine to end; continues at once when it already has.
    RoutineWait await_transform(RoutineHandle target) const;
    template <typename Operation>
    requires std::derived_from<Operation, AsyncOperation> RoutineWait
    await_transform(std::shared_ptr<Operation> operation)
    const;

  private:
    friend class RoutineScheduler;
    friend class RoutineWait;

    detail::RoutineTask* task_ = nullptr;  // set by the scheduler before the first step
    std::exception_ptr exception_;
};

// One wait of a routine, made by the functions below and consumed by co_await.
class RoutineWait {
  public:
    RoutineWait(RoutineWait&&) noexcept = default;
    RoutineWait& operator=(RoutineWait&&) noexcept = default;

    // Every wait goes through the scheduler, which continues at once when there is nothing
    // to wait for (a nested routine that ended in its first step, an awaited routine that
    // already ended, an empty condition or operation).
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle frame);
    void await_resume() const noexcept {}

  private:
    friend class RoutineScheduler;
    friend class Routine::promise_type;
    friend RoutineWait WaitForSeconds(double seconds);
    friend RoutineWait WaitForSecondsRealtime(double seconds);
    friend RoutineWait NextFrame();
    friend RoutineWait WaitForEndOfFrame();
    friend RoutineWait WaitUntil(std::function<bool()> condition);
    friend RoutineWait WaitWhile(std::function<bool()> condition);
    friend RoutineWait WaitFor(std::shared_ptr<AsyncOperation> operation);

    explicit RoutineWait(detail::RoutineWaitKind kind) : kind_(kind) {}

    detail::RoutineWaitKind kind_;
    double seconds_ = 0.0;
    std::function<bool()> condition_;
    std::shared_ptr<AsyncOperation> operation_;
    Routine child_;
    RoutineHandle target_;
};

// Scaled game seconds (Clock::Time). Zero or negative: the next frame.
RoutineWait WaitForSeconds(double seconds);
// Real seconds (Clock::RealtimeSinceStartup), unaffected by the time scale and running on
// through background gaps; polled once per frame.
RoutineWait WaitForSecondsRealtime(double seconds);
// The routine pass of the next frame.
RoutineWait NextFrame();
// The end-of-frame pass (after layout): of this frame when the wait begins before that pass,
// otherwise of the next frame.
RoutineWait WaitForEndOfFrame();
// Tested once per routine pass from the next frame on, with no time-out. Make a wait whose
// condition captures anything with a destructor as a named value and await it moved
// (`RoutineWait w = WaitUntil(...); co_await std::move(w);`): GCC 12 destroys a capturing
// lambda written inside the co_await expression twice, releasing what it captured too early.
RoutineWait WaitUntil(std::function<bool()> condition);
RoutineWait WaitWhile(std::function<bool()> condition);
// Until the operation reports IsDone(); also `co_await operation` directly.
RoutineWait WaitFor(std::shared_ptr<AsyncOperation> operation);

inline RoutineWait Routine::promise_type::await_transform(RoutineWait wait) const noexcept {
    return wait;
}

template <typename Operation>
requires std::derived_from<Operation, AsyncOperation> RoutineWait
Routine::promise_type::await_transform(std::shared_ptr<Operation> operation)
const {
    return WaitFor(std::move(operation));
}

}  // namespace engine
