/*
 * Runs coroutines as a list of shared records kept in start order. Launch records a routine and
 * runs its first step through Resume; at each co_await, Await writes onto the record what the
 * routine waits for, and a later pass, or the end of the awaited routine, calls Resume again.
 * Finishing, failing and stopping go through End, which drops the running flag and frees the frame
 * unless a step is on the stack. Steps, conditions and destructors may call back into the
 * scheduler, so iterating_ and executingDepth_ hold Sweep off until the list can be compacted.
 */
#include "engine/RoutineScheduler.h"

#include <cmath>
#include <exception>
#include <iostream>
#include <utility>

#include "engine/Log.h"

namespace engine {

namespace {

using Kind = detail::RoutineWaitKind;

// A refused or odd request is a warning; a fault of the called code (it threw) an error.
void Report(const std::string& message, LogLevel level = LogLevel::Warning) {
    LogLine(level, "RoutineScheduler") << message;
}

std::string Describe(const detail::RoutineTask& task) {
    return task.named ? "routine \"" + task.name + "\"" : std::string("unnamed routine");
}

// An exception_ptr cannot be inspected directly, so the exception is thrown again and caught by
// type. The text is copied into the returned string before the exception can go away.
std::string Describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an exception that is not a std::exception";
    }
}

}  // namespace

RoutineScheduler::RoutineScheduler(Clock& clock) : clock_(clock) {}

RoutineScheduler::~RoutineScheduler() {
    // Set before any frame is destroyed, because Launch, Stop, StopWhere and Sweep test it to turn
    // calls from destructors away.
    tearingDown_ = true;
    for (const auto& task : tasks_)
        task->running = false;
    runningCount_ = 0;
    // Destroying a frame runs its locals' destructors, which may reach back here; every call
    // is inert by now, and the index loop tolerates records added meanwhile.
    for (std::size_t i = 0; i < tasks_.size(); ++i) {
        Task& task = *tasks_[i];
        if (task.frame && !task.executing)
            DestroyFrame(task);
        // A handle may keep the record alive longer than the scheduler; Stop on such a handle sees
        // null here and returns.
        task.scheduler = nullptr;
    }
}

RoutineHandle RoutineScheduler::Start(const std::shared_ptr<OwnerLife>& owner, std::string name,
                                      Routine routine) {
    return Launch(owner, std::move(name), true, std::move(routine));
}

RoutineHandle RoutineScheduler::Start(const std::shared_ptr<OwnerLife>& owner, Routine routine) {
    return Launch(owner, std::string(), false, std::move(routine));
}

RoutineHandle RoutineScheduler::Launch(const std::shared_ptr<OwnerLife>& owner, std::string name,
                                       bool named, Routine routine) {
    const auto refuse = [&](const char* why) {
        Report((named ? "StartCoroutine(\"" + name + "\")" : std::string("StartCoroutine")) + ": " +
               why + "; not started");
        return RoutineHandle();
    };
    if (tearingDown_)
        return refuse("the engine is shutting down");
    if (!routine)
        return refuse("no routine given (empty or already started)");
    if (!owner || !owner->alive)
        return refuse("the owner is destroyed");
    if (!owner->active)
        return refuse("the owner is inactive");

    // The local pointer keeps the record for the handle: a routine that ends within its first step
    // may already be dropped from tasks_ by the Sweep below, and its handle then reads as not
    // running.
    auto task = Record(owner, owner->activation, std::move(name), named, std::move(routine));
    Resume(*task);
    Sweep();
    return RoutineHandle(task);
}

std::shared_ptr<detail::RoutineTask> RoutineScheduler::Record(std::shared_ptr<OwnerLife> owner,
                                                              std::uint64_t activation,
                                                              std::string name, bool named,
                                                              Routine routine) {
    auto task = std::make_shared<Task>();
    task->scheduler = this;
    task->name = std::move(name);
    task->named = named;
    task->owner = std::move(owner);
    task->activation = activation;
    // From here the record owns the frame, and the promise points back at the record without
    // owning it. Both links must be in place before the first step, since a co_await finds its
    // routine through task_.
    task->frame = routine.Release();
    task->frame.promise().task_ = task.get();
    tasks_.push_back(task);
    ++runningCount_;
    return task;
}

void RoutineScheduler::Stop(const OwnerLife& owner, std::string_view name) {
    StopWhere([&](const Task& task) {
        return task.owner.get() == &owner && task.named && task.name == name;
    });
}

void RoutineScheduler::StopAll(const OwnerLife& owner) {
    StopWhere([&](const Task& task) { return task.owner.get() == &owner; });
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    const auto task = handle.task_.lock();
    if (!task || !task->running || !task->scheduler)
        return;
    // A handle may belong to another scheduler, whose counters and list must be the ones updated,
    // so the call is passed on.
    if (task->scheduler != this) {
        task->scheduler->Stop(handle);
        return;
    }
    if (tearingDown_)
        return;
    // Waiters are not resumed here. They stay suspended until a later ResumeDue, where Ready sees
    // that the awaited routine no longer runs.
    End(*task, false);
    Sweep();
}

template <typename Match>
void RoutineScheduler::StopWhere(Match match) {
    if (tearingDown_)
        return;
    // End destroys frames, and their destructors may start or stop routines. Holding Sweep off
    // keeps the indices valid meanwhile; the reference below points at the record, not at the
    // vector slot, so it survives growth of the list.
    ++iterating_;
    for (std::size_t i = 0; i < tasks_.size(); ++i) {
        Task& task = *tasks_[i];
        if (task.running && match(task))
            End(task, false);
    }
    --iterating_;
    Sweep();
}

void RoutineScheduler::ResumeDue() {
    const std::int64_t frame = clock_.FrameCount();
    ++iterating_;
    // Records are only appended while iterating (Sweep waits), so indices stay valid; routines
    // started during the pass wait from this frame and are not due yet.
    for (std::size_t i = 0; i < tasks_.size(); ++i) {
        Task& task = *tasks_[i];
        // A wait armed in frame 10 is skipped while the frame count is 10 and first examined at
        // 11, whatever its kind. The None test skips routines without a recorded wait.
        if (!task.running || task.executing || task.armedFrame >= frame ||
            task.waitKind == Kind::None || task.waitKind == Kind::EndOfFrame)
            continue;
        // Checked before Ready, so that a condition is not called on behalf of an owner that has
        // been deactivated or destroyed.
        if (!OwnerAllows(task)) {
            End(task, false);
            continue;
        }
        bool ready = false;
        try {
            ready = Ready(task);
        } catch (...) {
            Report(
                Describe(task) + " ended: its wait failed: " + Describe(std::current_exception()),
                LogLevel::Error);
            // A wait that throws counts as a failure, not a stop, so routines waiting for this one
            // continue now.
            End(task, true);
            continue;
        }
        if (ready)
            Resume(task);
    }
    --iterating_;
    Sweep();
}

void RoutineScheduler::ResumeEndOfFrame() {
    // Counted up before the loop. If the counter was 4, a wait begun earlier stored 4 and runs in
    // pass 5, while one begun during this pass stores 5 and is left for pass 6.
    const std::uint64_t pass = ++endOfFramePasses_;
    ++iterating_;
    for (std::size_t i = 0; i < tasks_.size(); ++i) {
        Task& task = *tasks_[i];
        if (!task.running || task.executing || task.waitKind != Kind::EndOfFrame ||
            task.endOfFramePass >= pass)
            continue;
        if (OwnerAllows(task))
            Resume(task);
        else
            End(task, false);
    }
    --iterating_;
    Sweep();
}

bool RoutineScheduler::Ready(const Task& task) const {
    switch (task.waitKind) {
        case Kind::ScaledSeconds:
            return clock_.Time() >= task.until;
        case Kind::RealtimeSeconds:
            return clock_.RealtimeSinceStartup() >= task.until;
        case Kind::NextFrame:
            return true;
        case Kind::Until:
            return task.condition();
        case Kind::While:
            return !task.condition();
        case Kind::Operation:
            return task.operation->IsDone();
        case Kind::Child:
        case Kind::Routine:
            // A finished routine resumes its waiters itself; this catches a stopped one.
            return !task.awaited || !task.awaited->running;
        case Kind::None:
        case Kind::EndOfFrame:
            break;
    }
    return false;
}

bool RoutineScheduler::OwnerAllows(const Task& task) {
    const OwnerLife& owner = *task.owner;
    // Comparing activations catches an owner that went off and on again between two checks: a
    // routine started under activation 3 is refused once the owner is at 4, although it is active.
    return owner.alive && owner.active && owner.activation == task.activation;
}

void RoutineScheduler::Resume(Task& task) {
    if (!task.running || task.executing || !task.frame)
        return;
    // The step may stop this routine or drop other references to it, so the record is held until
    // the function returns.
    const auto keep = task.shared_from_this();
    if (!OwnerAllows(task)) {
        End(task, false);
        return;
    }
    // The state of the wait that just ended is released after the step, never inside it.
    auto condition = std::move(task.condition);
    auto operation = std::move(task.operation);
    auto awaited = std::move(task.awaited);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly; the
    // moved-from shared pointers are already null.
    task.condition = nullptr;
    task.awaitedIsChild = false;
    task.waitKind = Kind::None;

    task.executing = true;
    // A depth rather than a flag, because steps nest: a child's first step runs inside its
    // parent's co_await.
    ++executingDepth_;
    task.frame.resume();
    --executingDepth_;
    task.executing = false;

    // Tested before running, so a routine that was stopped during its last step still goes through
    // Complete, which reports its exception and resumes its waiters.
    if (task.frame.done())
        Complete(task);
    else if (!task.running)
        DestroyFrame(task);
}

void RoutineScheduler::Complete(Task& task) {
    if (const std::exception_ptr error = task.frame.promise().exception_)
        Report(Describe(task) + " ended by an exception: " + Describe(error), LogLevel::Error);
    End(task, true);
}

void RoutineScheduler::End(Task& task, bool resumeWaiters) {
    // End can reach the same record twice: once from a stop during a step, which must leave the
    // frame alone, and again from Complete. This test keeps runningCount_ from dropping twice.
    if (task.running) {
        task.running = false;
        --runningCount_;
        ended_ = true;
        // Only a nested child ends with its parent; a routine awaited through a handle runs on.
        if (task.awaitedIsChild && task.awaited) {
            const auto child = task.awaited;
            End(*child, false);
        }
    }
    if (!task.executing && task.frame)
        DestroyFrame(task);
    if (!resumeWaiters)
        return;
    // Taken out of the record first, since resuming a waiter runs code that may change the list.
    const auto waiters = std::move(task.waiters);
    task.waiters.clear();
    for (const auto& weak : waiters) {
        const auto waiter = weak.lock();
        // Skips entries whose waiter has since moved on to another wait. A parent still inside
        // AwaitChild is executing and is skipped too; AwaitChild continues it by returning false.
        if (waiter && waiter->running && !waiter->executing && waiter->awaited.get() == &task)
            Resume(*waiter);
    }
}

void RoutineScheduler::DestroyFrame(Task& task) {
    // Cleared first: the frame's locals may reach back into the scheduler while they go.
    const Routine::Handle frame = std::exchange(task.frame, {});
    frame.destroy();
}

bool RoutineScheduler::Await(Task& task, RoutineWait& wait) {
    if (!task.running)
        return true;  // stopped during this step: suspend for good, the frame goes next
    task.armedFrame = clock_.FrameCount();
    task.endOfFramePass = endOfFramePasses_;
    switch (wait.kind_) {
        case Kind::ScaledSeconds:
            // With Time at 12.0 and 0.5 seconds, the wait is due in the first pass where Time
            // reaches 12.5. Zero seconds is due at once by this value, but armedFrame still holds
            // it until the next frame.
            task.until = clock_.Time() + Sanitize(task, wait.seconds_);
            break;
        case Kind::RealtimeSeconds:
            task.until = clock_.RealtimeSinceStartup() + Sanitize(task, wait.seconds_);
            break;
        case Kind::NextFrame:
        case Kind::EndOfFrame:
            break;
        case Kind::Until:
        case Kind::While:
            if (!wait.condition_) {
                Report(Describe(task) + ": waited on an empty condition; continuing at once");
                return false;
            }
            task.condition = std::move(wait.condition_);
            break;
        case Kind::Operation:
            if (!wait.operation_) {
                Report(Describe(task) + ": waited on no operation; continuing at once");
                return false;
            }
            task.operation = std::move(wait.operation_);
            break;
        case Kind::Child:
            return AwaitChild(task, std::move(wait.child_));
        case Kind::Routine:
            return AwaitRoutine(task, wait.target_);
        case Kind::None:
            return false;
    }
    task.waitKind = wait.kind_;
    return true;
}

bool RoutineScheduler::AwaitChild(Task& task, Routine child) {
    if (!child) {
        Report(Describe(task) + ": awaited an empty routine; continuing at once");
        return false;
    }
    // Linked before its first step, so that a stop during that step reaches both.
    const auto nested =
        Record(task.owner, task.activation, task.name, task.named, std::move(child));
    task.awaited = nested;
    task.awaitedIsChild = true;
    task.waitKind = Kind::Child;
    nested->waiters.push_back(task.weak_from_this());
    Resume(*nested);
    // The child's step may have stopped the parent. Returning true suspends it, and the Resume
    // that is running its step then destroys the frame.
    if (!task.running)
        return true;
    if (nested->running)
        return true;
    // Ended within its first step: the parent goes on in the same step.
    task.awaited.reset();
    task.awaitedIsChild = false;
    task.waitKind = Kind::None;
    return false;
}

bool RoutineScheduler::AwaitRoutine(Task& task, const RoutineHandle& target) {
    const auto other = target.task_.lock();
    if (!other || !other->running)
        return false;
    if (other->scheduler != this) {
        Report(Describe(task) + ": awaited a routine of another engine; continuing at once");
        return false;
    }
    // Follows what the target itself waits for. If A awaits B and B awaits C, then C awaiting A
    // walks A, B, C, meets itself and is refused. Refusing every such loop also keeps this walk
    // finite.
    for (const Task* link = other.get(); link; link = link->awaited.get()) {
        if (link == &task) {
            Report(Describe(task) + ": awaiting " + Describe(*other) +
                   " would wait for itself; continuing at once");
            return false;
        }
    }
    auto& waiters = other->waiters;
    // Entries of stopped waiters are not removed when they end, so a long-running target would
    // collect them. They are cleared out once the list has eight or more.
    if (waiters.size() >= 8) {
        std::erase_if(waiters, [&](const std::weak_ptr<Task>& weak) {
            const auto waiter = weak.lock();
            return !waiter || !waiter->running || waiter->awaited != other;
        });
    }
    task.awaited = other;
    task.awaitedIsChild = false;
    task.waitKind = Kind::Routine;
    waiters.push_back(task.weak_from_this());
    return true;
}

double RoutineScheduler::Sanitize(const Task& task, double seconds) const {
    // A comparison with NaN is false, so a NaN deadline would never be reached.
    if (std::isnan(seconds)) {
        Report(Describe(task) + ": waited NaN seconds; waiting until the next frame");
        return 0.0;
    }
    return seconds < 0.0 ? 0.0 : seconds;
}

void RoutineScheduler::Sweep() {
    if (!ended_ || executingDepth_ > 0 || iterating_ > 0 || tearingDown_)
        return;
    // Cleared before anything is released, so that routines ended by the destructors below ask for
    // a new sweep.
    ended_ = false;
    std::vector<std::shared_ptr<Task>> gone;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < tasks_.size(); ++i) {
        if (!tasks_[i]->running && !tasks_[i]->frame)
            gone.push_back(std::move(tasks_[i]));
        else if (kept++ != i)
            tasks_[kept - 1] = std::move(tasks_[i]);
    }
    tasks_.resize(kept);
    // `gone` releases conditions and operations here, after the list is whole again: their
    // destructors may start routines.
}

}  // namespace engine
