/*
 * Manages the lifetime of coroutine frames and turns what a routine awaits into a RoutineWait for
 * the scheduler. Each builder tags the wait with a kind and stores the data for that kind;
 * await_suspend then passes it to the scheduler of the routine's task. A Routine owns its frame
 * and destroys it, while a RoutineHandle only observes a task.
 */
#include "engine/Routine.h"

#include "engine/RoutineScheduler.h"

namespace engine {

using Kind = detail::RoutineWaitKind;

bool RoutineHandle::IsRunning() const {
    const auto task = task_.lock();
    return task && task->running;
}

// Compares ownership rather than the locked pointers, so handles to one task stay equal after it
// is gone, handles to different ended tasks stay distinct, and two empty handles are equal.
bool operator==(const RoutineHandle& a, const RoutineHandle& b) {
    return !a.task_.owner_before(b.task_) && !b.task_.owner_before(a.task_);
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (frame_)
            frame_.destroy();
        // Emptying the source leaves one owner, so the frame is destroyed once.
        frame_ = std::exchange(other.frame_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (frame_)
        frame_.destroy();
}

// The wait takes over the child's frame, unlike the overload below, which refers to a routine
// through its handle.
RoutineWait Routine::promise_type::await_transform(Routine child) const {
    RoutineWait wait(Kind::Child);
    wait.child_ = std::move(child);
    return wait;
}

RoutineWait Routine::promise_type::await_transform(RoutineHandle target) const {
    RoutineWait wait(Kind::Routine);
    wait.target_ = std::move(target);
    return wait;
}

bool RoutineWait::await_suspend(Routine::Handle frame) {
    detail::RoutineTask* task = frame.promise().task_;
    // Returning false resumes the coroutine at once, so without a task or scheduler the wait is
    // skipped.
    if (!task || !task->scheduler)
        return false;
    return task->scheduler->Await(*task, *this);
}

RoutineWait WaitForSeconds(double seconds) {
    RoutineWait wait(Kind::ScaledSeconds);
    wait.seconds_ = seconds;
    return wait;
}

RoutineWait WaitForSecondsRealtime(double seconds) {
    RoutineWait wait(Kind::RealtimeSeconds);
    wait.seconds_ = seconds;
    return wait;
}

RoutineWait NextFrame() {
    return RoutineWait(Kind::NextFrame);
}

RoutineWait WaitForEndOfFrame() {
    return RoutineWait(Kind::EndOfFrame);
}

RoutineWait WaitUntil(std::function<bool()> condition) {
    RoutineWait wait(Kind::Until);
    wait.condition_ = std::move(condition);
    return wait;
}

RoutineWait WaitWhile(std::function<bool()> condition) {
    RoutineWait wait(Kind::While);
    wait.condition_ = std::move(condition);
    return wait;
}

RoutineWait WaitFor(std::shared_ptr<AsyncOperation> operation) {
    RoutineWait wait(Kind::Operation);
    wait.operation_ = std::move(operation);
    return wait;
}

}  // namespace engine
