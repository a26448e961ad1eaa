#pragma once
#include "engine/Clock.h"
namespace engine {
class RoutineScheduler {
  public:
    explicit RoutineScheduler(Clock& clock) : clock_(clock) {}
    void ResumeDue() {}
    void ResumeEndOfFrame() {}

  private:
    Clock& clock_;
};
}  // namespace engine
