#pragma once

namespace engine {

// Where one instance is current: each thread has its own, or the process has one.
enum class CurrentScope { Thread, Process };

// The instance of T that is current on this thread (or, for Process, in the process): the most
// recently constructed one still alive that made itself current. A class whose instances stand for
// "the" service of a thread keeps one as its last member, made from `this`:
//
//     class Toast {
//       public:
//         static Toast* Current() { return engine::CurrentInstance<Toast>::Get(); }
//       private:
//         engine::CurrentInstance<Toast> current_{this};
//     };
//
// When the current one ends, the newest of the others still alive is current again; one that
// ends while a newer one is current changes nothing, and is never made current again. The
// instances are kept newest first; each is made and ended on its own thread (for Process, on
// the main thread), so no lock is needed.
template <class T, CurrentScope Scope = CurrentScope::Thread>
class CurrentInstance {
  public:
    // Makes `instance` current on this thread; with `makeCurrent` false it is a private
    // instance and changes nothing, now or when it ends.
    explicit CurrentInstance(T* instance, bool makeCurrent = true)
        : instance_(instance), linked_(makeCurrent) {
        if (!linked_)
            return;
        older_ = Newest();
        if (older_ != nullptr)
            older_->newer_ = this;
        Newest() = this;
    }
    ~CurrentInstance() {
        if (!linked_)
            return;
        if (newer_ != nullptr)
            newer_->older_ = older_;
        else if (Newest() == this)
            Newest() = older_;
        if (older_ != nullptr)
            older_->newer_ = newer_;
    }
    CurrentInstance(const CurrentInstance&) = delete;
    CurrentInstance& operator=(const CurrentInstance&) = delete;

    // The current instance, or null.
    static T* Get() {
        const CurrentInstance* newest = Newest();
        return newest != nullptr ? newest->instance_ : nullptr;
    }

  private:
    static CurrentInstance*& Newest() {
        if constexpr (Scope == CurrentScope::Thread) {
            static thread_local CurrentInstance* newest = nullptr;
            return newest;
        } else {
            static CurrentInstance* newest = nullptr;
            return newest;
        }
    }

    T* instance_;
    bool linked_;
    CurrentInstance* older_ = nullptr;
    CurrentInstance* newer_ = nullptr;
};

}  // namespace engine
