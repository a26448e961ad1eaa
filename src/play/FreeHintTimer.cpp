/*
 * Runs the wait for free hints as an end time on the realtime clock, kept in `s.hinting`, with the
 * on/off flag and the leftover seconds in the user profile. Start sets the end, then each tick
 * must call Refresh before Award, because Award judges the `hintTimeDifference` that Refresh has
 * just written. OnHintCharged starts a new wait or switches the timer off.
 */
#include "play/FreeHintTimer.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/Image.h"
#include "play/HintNotices.h"
#include "play/HintRoutine.h"
#include "play/LevelParts.h"
#include "play/LevelScreenObjects.h"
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

// Without a remote config all three values stay 0; an interval of 0 keeps Award and OnHintCharged
// from starting another wait.
Settings Read() {
    Settings out;
    if (const RemoteConfig* config = RemoteConfig::Existing()) {
        out.interval = config->free_hint_timer;
        out.count = config->free_hint_count;
        out.maximum = config->maximum_free_hint_count;
    }
    return out;
}

void SetFill(const LevelParts& s, float amount) {
    if (engine::Image* fill = s.objects.hintFillImage.Get())
        fill->SetFillAmount(amount);
}

}  // namespace

void FreeHintTimer::Start(const LevelParts& s) {
    UserProfile* profile = UserProfile::Instance();
    if (profile == nullptr)
        return;
    // Whole seconds count: 1.5 left over still runs, 0.9 switches the timer off.
    if (profile->isHintDone || std::trunc(profile->remainingHintTime) < 1.0f ||
        profile->GetTotalHint() >= Read().maximum) {
        profile->isHintDone = true;
        return;
    }
    // With the clock at 100 and 45 seconds left over, the end is 145.
    s.hinting.endHintTime = Now() + profile->remainingHintTime;
    s.hinting.pauseHintTime = profile->remainingHintTime;
}

void FreeHintTimer::Refresh(const LevelParts& s) {
    const UserProfile* profile = UserProfile::Instance();
    const float interval = Read().interval;
    if (profile != nullptr && !profile->isHintDone && std::trunc(s.hinting.endHintTime) > 0.0f) {
        s.hinting.hintTimeDifference = s.hinting.endHintTime - Now();
        // With an interval of 60 and 15 seconds left the fill is 1 - 15/60 = 0.75. An interval of
        // 0 gives a full button and avoids the division.
        SetFill(s, interval > 0.0f ? 1.0f - s.hinting.hintTimeDifference / interval : 1.0f);
    } else if (s.objects.hintFillImage && s.objects.hintFillImage->FillAmount() != 0.0f) {
        SetFill(s, 0.0f);
    }
}

void FreeHintTimer::Award(const LevelParts& s) {
    UserProfile* profile = UserProfile::Instance();
    // A wait that ran out between two ticks counts as run out, however far past zero it is.
    if (profile == nullptr || profile->isHintDone || s.hinting.hintTimeDifference >= 1.0f)
        return;
    const Settings settings = Read();
    // The hints are added before the balance is compared with the maximum, so the comparison
    // includes them.
    profile->UpdateTotalHint(settings.count, HintType::freeHints);
    HintNotices::OnHintStatusUpdate().Raise();
    if (profile->GetTotalHint() < settings.maximum && settings.interval > 0.0f) {
        profile->remainingHintTime = settings.interval;
        s.hinting.endHintTime = Now() + settings.interval;
        // Reset along with the end time, or another Award before the next Refresh would see the
        // old difference and pay out again.
        s.hinting.hintTimeDifference = settings.interval;
    } else {
        profile->isHintDone = true;
        SetFill(s, 0.0f);
    }
}

void FreeHintTimer::OnHintCharged(const LevelParts& s, int heldBefore) {
    UserProfile* profile = UserProfile::Instance();
    if (profile == nullptr)
        return;
    const float interval = Read().interval;
    if (heldBefore == 1 && interval > 0.0f) {
        s.hinting.endHintTime = Now() + interval;
        s.hinting.hintTimeDifference = interval;
        profile->remainingHintTime = interval;
        profile->isHintDone = false;
    } else {
        SetFill(s, 0.0f);
        profile->isHintDone = true;
    }
}

}  // namespace spotdiff
