#include "play/Countdown.h"

#include <cmath>
#include <cstdio>

#include "engine/Engine.h"
#include "engine/Text.h"
#include "frame/Constants.h"
#include "play/Gameplay.h"

namespace spotdiff {

namespace {

double Now() {
    engine::Engine* engine = engine::Engine::Current();
    return engine ? engine->GetClock().RealtimeSinceStartup() : 0.0;
}

}  // namespace

void Countdown::Resume(Gameplay& screen, float delay, bool forced) {
    const auto resume = [&screen, forced] {
        if (!forced && (screen.isLevelCompleted || screen.isLevelFailed))
            return;
        screen.isPauseTimeCalled = false;
        Constants::isGamePlaying() = true;
    };
    if (delay <= 0.0f) {
        resume();
        return;
    }
    screen.Invoke("ResumeTimer", delay, resume);
}

std::string Countdown::Format(double seconds) {
    const long whole = seconds > 0.0 ? static_cast<long>(std::ceil(seconds)) : 0;
    char text[48];
    std::snprintf(text, sizeof text, "%02ld:%02ld", whole / 60, whole % 60);
    return text;
}

engine::Routine Countdown::TimeShow(Gameplay& screen) {
    while (true) {
        if (screen.isTimeStarted && !screen.isPauseTimeCalled) {
            const double left = screen.endTime - Now();
            if (screen.timerText)
                screen.timerText->SetText(Format(left));
            if (left <= 0.0)
                co_return;
        }
        co_await engine::NextFrame();
    }
}

}  // namespace spotdiff
