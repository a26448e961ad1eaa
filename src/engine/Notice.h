#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {

namespace detail {

struct NoticeSlotBase {
    virtual ~NoticeSlotBase() = default;
    std::atomic<bool> alive{true};
};

struct NoticeListBase {
    virtual ~NoticeListBase() = default;
    virtual void Remove(const NoticeSlotBase* slot) = 0;
};

}  // namespace detail

// RAII token of one listener. Destroying or resetting it leaves the notice; it is safe to
// outlive the notice. Movable, not copyable.
class Subscription {
  public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::NoticeListBase> list,
                 std::shared_ptr<detail::NoticeSlotBase> slot)
        : list_(std::move(list)), slot_(std::move(slot)) {}
    Subscription(Subscription&& other) noexcept = default;
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            list_ = std::move(other.list_);
            slot_ = std::move(other.slot_);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    bool IsActive() const { return slot_ && slot_->alive.load(); }

    void Reset() {
        if (!slot_)
            return;
        slot_->alive.store(false);
        if (auto list = list_.lock())
            list->Remove(slot_.get());
        slot_.reset();
        list_.reset();
    }

  private:
    std::weak_ptr<detail::NoticeListBase> list_;
    std::shared_ptr<detail::NoticeSlotBase> slot_;
};

// Synchronous multicast callback list.
//
// Listeners are called in subscription order, inside Raise. A raise walks the snapshot of
// listeners taken when it starts: a listener that leaves during a raise is not called after
// it left; one that joins is called from the next raise on; one joined twice is called twice.
//
// Joining and leaving swap an immutable listener list under a short lock (raises only copy
// the list pointer), so a listener may join on the main loop while the notice is raised on
// another thread. Listeners raised off the main loop must only hand work to it
// (MainLoop::Post).
template <typename... Args>
class Notice {
  public:
    using Listener = std::function<void(Args...)>;

    Notice() : state_(std::make_shared<State>()) {}
    Notice(const Notice&) = delete;
    Notice& operator=(const Notice&) = delete;

    [[nodiscard]] Subscription Subscribe(Listener listener) {
        auto slot = std::make_shared<Slot>();
        slot->fn = std::move(listener);
        {
            std::lock_guard lock(state_->mutex);
            auto next = std::make_shared<List>(*state_->list);
            next->push_back(slot);
            state_->list = std::move(next);
        }
        return Subscription(std::weak_ptr<detail::NoticeListBase>(state_), slot);
    }

    void Raise(Args... args) const {
        const auto snapshot = state_->Snapshot();
        for (const auto& slot : *snapshot) {
            if (slot->alive.load())
                slot->fn(args...);
        }
    }

    bool HasListeners() const {
        const auto snapshot = state_->Snapshot();
        for (const auto& slot : *snapshot) {
            if (slot->alive.load())
                return true;
        }
        return false;
    }

    std::size_t ListenerCount() const {
        std::size_t n = 0;
        for (const auto& slot : *state_->Snapshot())
            n += slot->alive.load() ? 1 : 0;
        return n;
    }

  private:
    struct Slot : detail::NoticeSlotBase {
        Listener fn;
    };
    using List = std::vector<std::shared_ptr<Slot>>;

    struct State : detail::NoticeListBase {
        std::mutex mutex;
        std::shared_ptr<const List> list = std::make_shared<const List>();

        std::shared_ptr<const List> Snapshot() {
            std::lock_guard lock(mutex);
            return list;
        }

        void Remove(const detail::NoticeSlotBase* slot) override {
            std::lock_guard lock(mutex);
            auto next = std::make_shared<List>();
            next->reserve(list->size());
            for (const auto& s : *list) {
                if (s.get() != slot)
                    next->push_back(s);
            }
            list = std::move(next);
        }
    };

    std::shared_ptr<State> state_;
};

}  // namespace engine
