#pragma once

#include <functional>
#include <vector>

#include "engine/Notice.h"

namespace engine {

// The notices one behaviour listens to while it is active-and-enabled; the behaviour owns it
// and the object world drives it (Behaviour::ListenWhileEnabled).
//
// Each listen is a join: a function that subscribes and returns the token, and does nothing
// else (it adds no listens). A join may return an empty token (a link that is not installed
// yet, a part that is missing): it is then not joined this time and is tried again at the next
// JoinAll.
//
// - JoinAll calls every join in the order they were added and keeps the tokens; while joined,
//   a second JoinAll does nothing, so a listener is never subscribed twice.
// - LeaveAll resets every token; the notices stop calling at once, also in the middle of a raise
//   (a raise never calls a listener after it left, see Notice).
// - Add while joined joins the new listen at once; otherwise it waits for the next JoinAll.
// - Destruction leaves.
//
// The notices a join reaches must outlive the joins it may still make (static notices and the
// engine's own do). Main loop only.
class EnabledListeners {
  public:
    using Join = std::function<Subscription()>;

    EnabledListeners() = default;
    EnabledListeners(const EnabledListeners&) = delete;
    EnabledListeners& operator=(const EnabledListeners&) = delete;

    void Add(Join join);
    void JoinAll();
    void LeaveAll();

  private:
    struct Listen {
        Join join;
        Subscription token;
    };

    std::vector<Listen> listens_;
    bool joined_ = false;
};

}  // namespace engine
