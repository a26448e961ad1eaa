#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// The run-time listener list of a UI element's event (a click, a changed value). Listeners
// run synchronously inside Invoke, in the order they were added. Invoke walks the list as it
// was when the call began: a listener added meanwhile runs from the next Invoke on, one
// removed meanwhile is not called any more. Listeners are plain callables the caller owns
// the captures of; they are never copied to clones of the element.
template <typename... Args>
class UiEvent {
  public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = std::uint64_t;

    UiEvent() = default;
    UiEvent(const UiEvent&) = delete;
    UiEvent& operator=(const UiEvent&) = delete;

    // An empty function is ignored (id 0).
    ListenerId AddListener(Listener listener) {
        if (!listener)
            return 0;
        auto slot = std::make_shared<Slot>();
        slot->id = ++lastId_;
        slot->fn = std::move(listener);
        slots_.push_back(std::move(slot));
        return lastId_;
    }
    void RemoveListener(ListenerId id) {
        for (auto it = slots_.begin(); it != slots_.end(); ++it) {
            if ((*it)->id == id) {
                (*it)->alive = false;
                slots_.erase(it);
                return;
            }
        }
    }
    void RemoveAllListeners() {
        for (auto& slot : slots_)
            slot->alive = false;
        slots_.clear();
    }
    std::size_t ListenerCount() const { return slots_.size(); }

    void Invoke(Args... args) const {
        const std::vector<std::shared_ptr<Slot>> snapshot = slots_;
        for (const auto& slot : snapshot) {
            if (slot->alive)
                slot->fn(args...);
        }
    }

  private:
    struct Slot {
        ListenerId id = 0;
        bool alive = true;
        Listener fn;
    };
    std::vector<std::shared_ptr<Slot>> slots_;
    ListenerId lastId_ = 0;
};

}  // namespace engine
