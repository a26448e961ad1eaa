#pragma once
#include "engine/Clock.h"
namespace engine {
class DelayedCalls {
  public:
    explicit DelayedCalls(Clock& clock) : clock_(clock) {}
    void Dispatch() {}

  private:
    Clock& clock_;
};
}  // namespace engine
