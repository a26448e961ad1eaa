#include "engine/DelayedCalls.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <iostream>
#include <utility>

#include "engine/Log.h"

namespace engine {

namespace {

// A refused or odd request is a warning; a fault of the called code (it threw) an error.
void Report(const std::string& message, LogLevel level = LogLevel::Warning) {
    LogLine(level, "DelayedCalls") << message;
}

template <typename E>
bool Before(const E& a, const E& b) {
    return a.due < b.due || (a.due == b.due && a.seq < b.seq);
}

// Heap order for the standard heap algorithms: the earliest entry on top.
struct Later {
    template <typename E>
    bool operator()(const E& a, const E& b) const {
        return Before(b, a);
    }
};

}  // namespace

DelayedCalls::DelayedCalls(Clock& clock) : clock_(clock) {}

DelayedCalls::~DelayedCalls() {
    dispatching_ = true;
    // Callables are destroyed while every structure is still whole: their captures may own
    // objects whose destructors come back here.
    std::vector<std::function<void()>> doomed;
    for (std::uint32_t slot = 0; slot < slotCount_; ++slot) {
        if (At(slot).fn)
            doomed.push_back(std::move(At(slot).fn));
    }
    doomed.clear();
}

bool DelayedCalls::Invoke(const std::shared_ptr<OwnerLife>& owner, std::string name, double delay,
                          std::function<void()> fn) {
    return Schedule(owner, std::move(name), delay, false, 0.0, std::move(fn), "Invoke");
}

bool DelayedCalls::InvokeRepeating(const std::shared_ptr<OwnerLife>& owner, std::string name,
                                   double firstDelay, double interval, std::function<void()> fn) {
    return Schedule(owner, std::move(name), firstDelay, true, interval, std::move(fn),
                    "InvokeRepeating");
}

bool DelayedCalls::Schedule(const std::shared_ptr<OwnerLife>& owner, std::string name, double delay,
                            bool repeating, double interval, std::function<void()> fn,
                            const char* what) {
    const auto refuse = [&](const char* why) {
        Report(std::string(what) + "(\"" + name + "\"): " + why + "; nothing scheduled");
        return false;
    };
    if (!fn)
        return refuse("no function to call");
    if (!owner || !owner->alive)
        return refuse("the owner is destroyed");
    if (std::isnan(delay) || std::isnan(interval))
        return refuse("the delay or interval is not a number");

    auto [it, inserted] = owners_.try_emplace(owner.get());
    if (inserted)
        it->second.life = owner;
    const std::uint32_t slot = Allocate();
    Call& call = At(slot);
    call.fn = std::move(fn);
    NameAt(slot) = std::move(name);
    call.repeating = repeating;
    call.interval = interval > 0.0 ? interval : 0.0;
    call.armedFrame = clock_.FrameCount();
    call.cancelled = false;
    Link(slot, it->second);
    Push({clock_.Time() + (delay > 0.0 ? delay : 0.0), nextSeq_++, slot});
    return true;
}

void DelayedCalls::Cancel(const OwnerLife& owner, std::string_view name) {
    CancelWhere(owner, [&](std::uint32_t slot) { return NameAt(slot) == name; });
}

void DelayedCalls::CancelAll(const OwnerLife& owner) {
    CancelWhere(owner, [](std::uint32_t) { return true; });
}

template <typename Match>
void DelayedCalls::CancelWhere(const OwnerLife& owner, Match match) {
    const auto it = owners_.find(&owner);
    if (it == owners_.end())
        return;
    OwnerCalls* calls = &it->second;
    // Callables die after the bookkeeping is consistent again: their destructors may schedule
    // or cancel. The running one stays until it returns.
    std::vector<std::function<void()>> doomed;
    for (const std::uint32_t slot : calls->slots) {
        Call& call = At(slot);
        if (call.owner != calls || !match(slot))
            continue;
        Unlink(call);
        call.cancelled = true;
        if (slot != running_) {
            ++stale_;
            doomed.push_back(std::move(call.fn));
            call.fn = nullptr;
        }
    }
    EraseIfEmpty(calls);
    if (!dispatching_)
        Compact();
}

bool DelayedCalls::IsPending(const OwnerLife& owner, std::string_view name) const {
    const auto it = owners_.find(&owner);
    if (it == owners_.end())
        return false;
    const OwnerCalls& calls = it->second;
    return std::any_of(calls.slots.begin(), calls.slots.end(), [&](std::uint32_t slot) {
        const Call& call = At(slot);
        return call.owner == &calls && NameAt(slot) == name;
    });
}

void DelayedCalls::Dispatch() {
    if (dispatching_)
        return;
    dispatching_ = true;
    const double now = clock_.Time();
    const std::int64_t frame = clock_.FrameCount();
    // Entries pushed while dispatching sort after every entry already due (their due time is
    // not earlier than now and their sequence is newer), so a due prefix of the run, once
    // found, is walked without consulting the heap again.
    std::size_t dueRunEnd = runHead_;
    for (;;) {
        Entry entry;
        if (runHead_ < dueRunEnd) {
            entry = run_[runHead_++];
        } else if ((dueRunEnd = DueRunEnd(now)) > runHead_) {
            entry = run_[runHead_++];
        } else if (!heap_.empty() && heap_.front().due <= now) {
            entry = heap_.front();
            std::pop_heap(heap_.begin(), heap_.end(), Later());
            heap_.pop_back();
        } else {
            break;
        }
        Call& call = At(entry.slot);
        if (call.cancelled) {
            --stale_;
            Release(call, entry.slot);
            continue;
        }
        if (call.armedFrame >= frame) {
            deferred_.push_back(entry);  // armed during this frame: the next one at the earliest
            continue;
        }
        OwnerCalls* owner = call.owner;
        if (!owner->life->alive) {
            // Destroyed without telling this service (no engine was current): drop them all.
            const auto life = owner->life;
            CancelAll(*life);
            --stale_;
            Release(call, entry.slot);
            continue;
        }
        const bool repeating = call.repeating;
        if (!repeating) {
            Unlink(call);
            EraseIfEmpty(owner);
        }

        running_ = entry.slot;
        try {
            call.fn();
        } catch (const std::exception& e) {
            Report("delayed call \"" + NameAt(entry.slot) + "\" threw: " + e.what(),
                   LogLevel::Error);
        } catch (...) {
            Report("delayed call \"" + NameAt(entry.slot) + "\" threw an exception",
                   LogLevel::Error);
        }
        running_ = kNone;

        if (!repeating || call.cancelled) {
            Release(call, entry.slot);
            continue;
        }
        double next = entry.due + call.interval;
        if (!(next > now))
            next = now + call.interval;
        call.armedFrame = frame;
        Push({next, nextSeq_++, entry.slot});
    }
    dispatching_ = false;
    for (const Entry& waiting : deferred_)
        Push(waiting);
    deferred_.clear();
    TrimRun();
    Compact();
}

std::uint32_t DelayedCalls::Allocate() {
    if (freeSlots_ != kNone) {
        const std::uint32_t slot = freeSlots_;
        freeSlots_ = At(slot).nextFree;
        return slot;
    }
    if (slotCount_ == chunks_.size() * kChunkSize)
        chunks_.push_back(std::make_unique<Chunk>());
    return slotCount_++;
}

inline void DelayedCalls::Release(Call& call, std::uint32_t slot) {
    // Its pending state ended before (owner already cleared); it is in no queue either, so the
    // callable's destructor may re-enter.
    call.cancelled = false;
    call.fn = nullptr;
    call.nextFree = freeSlots_;
    freeSlots_ = slot;
}

void DelayedCalls::Link(std::uint32_t slot, OwnerCalls& owner) {
    if (owner.slots.size() >= 2 * owner.live + 16) {
        std::erase_if(owner.slots,
                      [&](std::uint32_t listed) { return At(listed).owner != &owner; });
        std::sort(owner.slots.begin(), owner.slots.end());
        owner.slots.erase(std::unique(owner.slots.begin(), owner.slots.end()), owner.slots.end());
    }
    At(slot).owner = &owner;
    owner.slots.push_back(slot);
    ++owner.live;
    ++pending_;
}

void DelayedCalls::Unlink(Call& call) {
    --call.owner->live;
    --pending_;
    call.owner = nullptr;
}

void DelayedCalls::EraseIfEmpty(OwnerCalls* owner) {
    if (owner->live == 0)
        owners_.erase(owner->life.get());
}

void DelayedCalls::Push(const Entry& entry) {
    // A dispatch walks the run by index, so it is only reshaped between dispatches.
    if (!dispatching_)
        TrimRun();
    if (runHead_ == run_.size() || !Before(entry, run_.back())) {
        run_.push_back(entry);
        return;
    }
    heap_.push_back(entry);
    std::push_heap(heap_.begin(), heap_.end(), Later());
}

void DelayedCalls::TrimRun() {
    if (runHead_ == run_.size()) {
        run_.clear();
        runHead_ = 0;
    } else if (runHead_ >= 1024 && runHead_ * 2 >= run_.size()) {
        run_.erase(run_.begin(), run_.begin() + static_cast<std::ptrdiff_t>(runHead_));
        runHead_ = 0;
    }
}

std::size_t DelayedCalls::DueRunEnd(double now) const {
    std::size_t end = runHead_;
    if (heap_.empty()) {
        while (end < run_.size() && run_[end].due <= now)
            ++end;
    } else {
        const Entry& heapTop = heap_.front();
        while (end < run_.size() && run_[end].due <= now && Before(run_[end], heapTop))
            ++end;
    }
    return end;
}

void DelayedCalls::Compact() {
    // Lazy deletion keeps cancelled entries queued until their due time; once they are the
    // majority of a sizeable queue, drop them in one sweep.
    if (stale_ < 64 || stale_ * 2 < Queued())
        return;
    const auto drop = [&](const Entry& entry) {
        Call& call = At(entry.slot);
        if (!call.cancelled)
            return false;
        Release(call, entry.slot);
        return true;
    };
    std::erase_if(heap_, drop);
    std::make_heap(heap_.begin(), heap_.end(), Later());
    run_.erase(run_.begin(), run_.begin() + static_cast<std::ptrdiff_t>(runHead_));
    runHead_ = 0;
    std::erase_if(run_, drop);
    stale_ = 0;
}

}  // namespace engine
