#include "play/FreeHintTimer.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/Image.h"
#include "play/Gameplay.h"
#include "profile/HintType.h"
#include "profile/RemoteConfig.h"
#include "profile/UserProfile.h"

namespace spotdiff {

namespace {

float Now() {
    engine::Engine* engine = engine::Engine::Current();
    return engine ? static_cast<float>(engine->GetClock().RealtimeSinceStartup()) : 0.0f;
}

struct Settings {
    float interval = 0.0f;
    int count = 0;
    int maximum = 0;
};

Settings Read() {
    Settings out;
    if (const RemoteConfig* config = RemoteConfig::Existing()) {
        out.interval = config->free_hint_timer;
        out.count = config->free_hint_count;
        out.maximum = config->maximum_free_hint_count;
    }
    return out;
}

void SetFill(Gameplay& s, float amount) {
    if (engine::Image* fill = s.hintFillImage().Get())
        fill->SetFillAmount(amount);
}

}  // namespace

void FreeHintTimer::Start(Gameplay& s) {
    UserProfile* profile = UserProfile::Instance();
    if (profile == nullptr)
        return;
    if (profile->isHintDone || std::trunc(profile->remainingHintTime) < 1.0f ||
        profile->GetTotalHint() >= Read().maximum) {
        profile->isHintDone = true;
        return;
    }
    s.endHintTime() = Now() + profile->remainingHintTime;
    s.pauseHintTime() = profile->remainingHintTime;
}

void FreeHintTimer::Refresh(Gameplay& s) {
    const UserProfile* profile = UserProfile::Instance();
    const float interval = Read().interval;
    if (profile != nullptr && !profile->isHintDone && std::trunc(s.endHintTime()) > 0.0f) {
        s.hintTimeDifference() = s.endHintTime() - Now();
        SetFill(s, interval > 0.0f ? 1.0f - s.hintTimeDifference() / interval : 1.0f);
    } else if (s.hintFillImage() && s.hintFillImage()->FillAmount() != 0.0f) {
        SetFill(s, 0.0f);
    }
}

void FreeHintTimer::Award(Gameplay& s) {
    UserProfile* profile = UserProfile::Instance();
    // A wait that ran out between two ticks counts as run out, however far past zero it is.
    if (profile == nullptr || profile->isHintDone || s.hintTimeDifference() >= 1.0f)
        return;
    const Settings settings = Read();
    profile->UpdateTotalHint(settings.count, HintType::freeHints);
    Gameplay::OnHintStatusUpdate().Raise();
    if (profile->GetTotalHint() < settings.maximum && settings.interval > 0.0f) {
        profile->remainingHintTime = settings.interval;
        s.endHintTime() = Now() + settings.interval;
        s.hintTimeDifference() = settings.interval;
    } else {
        profile->isHintDone = true;
        SetFill(s, 0.0f);
    }
}

void FreeHintTimer::OnHintCharged(Gameplay& s, int heldBefore) {
    UserProfile* profile = UserProfile::Instance();
    if (profile == nullptr)
        return;
    const float interval = Read().interval;
    if (heldBefore == 1 && interval > 0.0f) {
        s.endHintTime() = Now() + interval;
        s.hintTimeDifference() = interval;
        profile->remainingHintTime = interval;
        profile->isHintDone = false;
    } else {
        SetFill(s, 0.0f);
        profile->isHintDone = true;
    }
}

}  // namespace spotdiff
