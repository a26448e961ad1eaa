/*
 * Stores join functions and runs them in the order added on JoinAll, holding each returned token
 * until LeaveAll resets it; one added while joined runs at once.
 */
#include "engine/EnabledListeners.h"

#include <utility>

namespace engine {

void EnabledListeners::Add(Join join) {
    if (!join)
        return;
    listens_.push_back(Listen{std::move(join), {}});
    if (joined_)
        listens_.back().token = listens_.back().join();
}

void EnabledListeners::JoinAll() {
    if (joined_)
        return;
    joined_ = true;
    for (Listen& listen : listens_)
        listen.token = listen.join();
}

void EnabledListeners::LeaveAll() {
    joined_ = false;
    for (Listen& listen : listens_)
        listen.token.Reset();
}

}  // namespace engine
