#include "play/TimerWatch.h"

#include "engine/Engine.h"

namespace spotdiff {

void TimerWatch::OnEnable() {
    ClaimIfFree(this);
}

void TimerWatch::ResetAndStart() {
    elapsed_ = 0.0;
    running_ = true;
}

void TimerWatch::Update() {
    if (!running_)
        return;
    if (engine::Engine* engine = engine::Engine::Current())
        elapsed_ += engine->GetClock().UnscaledDeltaTime();
    if (elapsed_ >= time_)
        running_ = false;
}

}  // namespace spotdiff
