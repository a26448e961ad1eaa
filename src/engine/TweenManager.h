#pragma once
#include "engine/Clock.h"
namespace engine {
class TweenManager {
  public:
    explicit TweenManager(Clock& clock) : clock_(clock) {}
    void Advance() {}

  private:
    Clock& clock_;
};
}  // namespace engine
