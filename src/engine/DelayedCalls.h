#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Clock.h"
#include "engine/OwnerLife.h"

namespace engine {

// Delayed calls by owner and name, in scaled game time, run once per frame by Dispatch
// (Engine phase 4).
//
// Timing:
// - A call scheduled during frame N, or between frames N and N+1, runs at the earliest in
//   frame N+1, never inside the scheduling call. A zero or negative delay means the next frame.
// - Due calls run in due-time order, equal due times in scheduling order; a repeating call
//   takes its place in that order anew each time it is re-armed.
// - A repeating call fires at most once per frame. Its next due time is the previous one plus
//   the interval; when that is not after the current game time (a long frame), it is re-based
//   to now plus the interval, so a stall never fires a burst. An interval <= 0 means every
//   frame. Game time itself is capped per frame and stands still in the background (Clock).
//
// Owners:
// - Calls of an inactive owner keep running; calls of a destroyed owner are dropped and never
//   run, also when the destruction happens earlier in the same dispatch.
// - Scheduling a name that is pending adds a second call; nothing cancels implicitly.
// - A single call stops being pending when it starts to run (inside it, IsPending sees only
//   other calls, and it may schedule itself again); a repeating call is pending until
//   cancelled.
//
// A running call may schedule, cancel (itself included), query or destroy its owner; a call
// cancelled before its turn never runs. A call that throws is reported in the log with its
// name; a repeating one keeps its cadence. Bad arguments are refused with a message in the log.
class DelayedCalls {
  public:
    explicit DelayedCalls(Clock& clock);
    ~DelayedCalls();
    DelayedCalls(const DelayedCalls&) = delete;
    DelayedCalls& operator=(const DelayedCalls&) = delete;

    // False (nothing scheduled) for an empty function, a destroyed owner or a delay or
    // interval that is not a number.
    bool Invoke(const std::shared_ptr<OwnerLife>& owner, std::string name, double delay,
                std::function<void()> fn);
    bool InvokeRepeating(const std::shared_ptr<OwnerLife>& owner, std::string name,
                         double firstDelay, double interval, std::function<void()> fn);

    // Every pending call of that name on that owner, single or repeating.
    void Cancel(const OwnerLife& owner, std::string_view name);
    void CancelAll(const OwnerLife& owner);
    bool IsPending(const OwnerLife& owner, std::string_view name) const;
    std::size_t PendingCount() const { return pending_; }

    // Engine only: runs the calls that are due.
    void Dispatch();

  private:
    static constexpr std::uint32_t kNone = 0xffffffffu;
    static constexpr std::uint32_t kChunkBits = 8;
    static constexpr std::uint32_t kChunkSize = 1u << kChunkBits;

    struct OwnerCalls {
        std::shared_ptr<OwnerLife> life;
        // Slots of the owner's pending calls, kept lazily: a slot counts only while its call
        // points back here (a slot may be listed twice after reuse). Compacted on growth.
        std::vector<std::uint32_t> slots;
        std::size_t live = 0;
    };
    // Everything a dispatch touches, in one cache line; the name lives apart (Chunk).
    struct alignas(64) Call {
        std::function<void()> fn;
        OwnerCalls* owner = nullptr;  // set while pending
        std::int64_t armedFrame = 0;  // frame during which it was (re-)armed
        double interval = 0.0;
        std::uint32_t nextFree = kNone;
        bool repeating = false;
        bool cancelled = false;  // its queued entry is stale
    };
    // Slots are allocated in chunks so that records never move.
    struct Chunk {
        Call calls[kChunkSize];
        std::string names[kChunkSize];
    };
    // A queued run of a call. Slots are released only when their entry leaves the queue, so
    // an entry always refers to the call it was made for.
    struct Entry {
        double due;
        std::uint64_t seq;
        std::uint32_t slot;
    };

    bool Schedule(const std::shared_ptr<OwnerLife>& owner, std::string name, double delay,
                  bool repeating, double interval, std::function<void()> fn, const char* what);
    Call& At(std::uint32_t slot) {
        return chunks_[slot >> kChunkBits]->calls[slot & (kChunkSize - 1)];
    }
    const Call& At(std::uint32_t slot) const {
        return chunks_[slot >> kChunkBits]->calls[slot & (kChunkSize - 1)];
    }
    std::string& NameAt(std::uint32_t slot) {
        return chunks_[slot >> kChunkBits]->names[slot & (kChunkSize - 1)];
    }
    const std::string& NameAt(std::uint32_t slot) const {
        return chunks_[slot >> kChunkBits]->names[slot & (kChunkSize - 1)];
    }
    std::uint32_t Allocate();
    void Release(Call& call, std::uint32_t slot);
    void Link(std::uint32_t slot, OwnerCalls& owner);
    // Ends the call's pending state; the caller erases the owner's record once it is empty.
    void Unlink(Call& call);
    void EraseIfEmpty(OwnerCalls* owner);
    // `match` is called with a slot of the owner's pending calls.
    template <typename Match>
    void CancelWhere(const OwnerLife& owner, Match match);
    void Push(const Entry& entry);
    void TrimRun();
    // End of the run's prefix that is due and precedes the heap's top.
    std::size_t DueRunEnd(double now) const;
    std::size_t Queued() const { return heap_.size() + (run_.size() - runHead_); }
    void Compact();

    Clock& clock_;
    std::vector<std::unique_ptr<Chunk>> chunks_;
    std::uint32_t slotCount_ = 0;
    std::uint32_t freeSlots_ = kNone;  // released slots, linked through Call::nextFree
    // The queue is a binary min-heap on (due, seq) plus a run of entries appended in
    // ascending order (the common zero-delay case), merged when popping.
    std::vector<Entry> heap_;
    std::vector<Entry> run_;
    std::size_t runHead_ = 0;
    std::vector<Entry> deferred_;
    std::unordered_map<const OwnerLife*, OwnerCalls> owners_;
    std::uint64_t nextSeq_ = 0;
    std::size_t pending_ = 0;
    std::size_t stale_ = 0;  // cancelled entries still queued
    std::uint32_t running_ = kNone;
    bool dispatching_ = false;
};

}  // namespace engine
