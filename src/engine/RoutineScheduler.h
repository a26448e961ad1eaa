#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Clock.h"
#include "engine/OwnerLife.h"
#include "engine/Routine.h"

namespace engine {

namespace detail {

// One started routine. The scheduler owns its coroutine frame; handles and waiting routines
// hold only this record, which outlives the frame.
struct RoutineTask : std::enable_shared_from_this<RoutineTask> {
    RoutineScheduler* scheduler = nullptr;
    std::string name;
    bool named = false;
    std::shared_ptr<OwnerLife> owner;
    std::uint64_t activation = 0;  // the owner's activation at start; any change ends it
    Routine::Handle frame;         // null once destroyed
    bool running = true;           // false from the moment it finished, failed or was stopped
    bool executing = false;        // a step is on the call stack: the frame must stay

    RoutineWaitKind waitKind = RoutineWaitKind::None;
    std::int64_t armedFrame = 0;       // frame during which the wait began
    std::uint64_t endOfFramePass = 0;  // end-of-frame passes begun before the wait began
    double until = 0.0;
    std::function<bool()> condition;
    std::shared_ptr<AsyncOperation> operation;
    std::shared_ptr<RoutineTask> awaited;
    bool awaitedIsChild = false;  // a nested routine: it ends together with this one
    std::vector<std::weak_ptr<RoutineTask>> waiters;
};

}  // namespace detail

// Runs routines (C++20 coroutines) for their owners: routine passes in Engine phase 5
// (ResumeDue) and phase 8 (ResumeEndOfFrame).
//
// Timing:
// - Start runs the first step inside the call, up to the first wait.
// - A wait that begins during frame N (or between frames N and N+1) ends at the earliest in
//   frame N+1, except an end-of-frame wait begun before the end-of-frame pass of frame N.
// - Within a pass, routines resume in the order they were started.
// - When a routine finishes (or ends by an exception), the routines waiting for it continue
//   at once, in the same pass, right after its last step: a chain of nested routines unwinds
//   in one step. When it is stopped instead, they continue in the next routine pass, from
//   the frame after they began waiting.
//
// Ending:
// - A routine stops for good when its owner is deactivated or destroyed, even if the owner is
//   activated again; stopping a routine stops the nested routine it waits for.
// - A routine stopped while one of its steps runs (from inside itself, or its owner hidden or
//   destroyed from inside it) finishes that step up to its next wait; then its frame is
//   destroyed and nothing resumes. No frame is ever destroyed while it executes.
// - An exception escaping a routine is reported in the log with its name and ends it alone.
// - Names are per owner: a stop by name reaches only routines started on that owner (a
//   routine started on a host object is stopped through the host or by its handle). A stop
//   by handle works from anywhere.
//
// Frames that remain are destroyed with the scheduler.
class RoutineScheduler {
  public:
    explicit RoutineScheduler(Clock& clock);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Starts `routine` as the owner's and runs its first step. Starting a name never stops a
    // routine of that name already running. Refused with a message in the log (an empty,
    // never-running handle) for an empty routine or an owner that is inactive or destroyed.
    RoutineHandle Start(const std::shared_ptr<OwnerLife>& owner, std::string name, Routine routine);
    // As above, without a name: only a handle or the owner's end stops it.
    RoutineHandle Start(const std::shared_ptr<OwnerLife>& owner, Routine routine);

    // Every running routine of that name on that owner.
    void Stop(const OwnerLife& owner, std::string_view name);
    void Stop(const RoutineHandle& handle);
    void StopAll(const OwnerLife& owner);

    // Routines started and not yet ended, nested ones included.
    std::size_t RunningCount() const { return runningCount_; }

    // Engine only: phase 5 (timed, frame, condition, operation and routine waits).
    void ResumeDue();
    // Engine only: phase 8 (end-of-frame waits).
    void ResumeEndOfFrame();

  private:
    friend class RoutineWait;
    using Task = detail::RoutineTask;

    RoutineHandle Launch(const std::shared_ptr<OwnerLife>& owner, std::string name, bool named,
                         Routine routine);
    std::shared_ptr<Task> Record(std::shared_ptr<OwnerLife> owner, std::uint64_t activation,
                                 std::string name, bool named, Routine routine);
    // The awaiting side of co_await: records the wait; false continues the routine at once.
    bool Await(Task& task, RoutineWait& wait);
    bool AwaitChild(Task& task, Routine child);
    bool AwaitRoutine(Task& task, const RoutineHandle& target);
    double Sanitize(const Task& task, double seconds) const;

    void Resume(Task& task);
    bool Ready(const Task& task) const;
    void Complete(Task& task);
    void End(Task& task, bool resumeWaiters);
    void DestroyFrame(Task& task);
    static bool OwnerAllows(const Task& task);
    template <typename Match>
    void StopWhere(Match match);
    // Drops the records of ended routines when no pass iterates and no step runs.
    void Sweep();

    Clock& clock_;
    std::vector<std::shared_ptr<Task>> tasks_;  // in start order
    std::size_t runningCount_ = 0;
    int executingDepth_ = 0;
    int iterating_ = 0;
    std::uint64_t endOfFramePasses_ = 0;
    bool ended_ = false;  // records to sweep
    bool tearingDown_ = false;
};

}  // namespace engine
