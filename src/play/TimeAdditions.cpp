/*
 * Gives the player more time and restarts the level countdown to match. Add starts a routine that
 * works out the case and amount, flies a banner to the timer, waits, and only then sets the new
 * end. AddTimerOnLastAttempAndTimerLess and OnDifferenceAdded set it at once, with no banner. All
 * of them write the end time to the shared clock before Restart shows it on the watch and starts
 * the count afresh. The LevelParts are passed by reference and must outlive the routine.
 */
#include "play/TimeAdditions.h"

#include <cstdio>

#include "engine/Animator.h"
#include "engine/Behaviour.h"
#include "engine/ElementTweens.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Text.h"
#include "frame/Constants.h"
#include "frame/ExtentionMenthods.h"
#include "frame/localisation/LocalizationExtention.h"
#include "frame/windows/InputController.h"
#include "play/Countdown.h"
#include "play/HintRoutine.h"
#include "play/LevelMode.h"
#include "play/LevelParts.h"
#include "play/LevelScreenObjects.h"
#include "play/NightTorch.h"
#include "play/SpeedSlots.h"
#include "play/TimerWatch.h"
#include "profile/GameModes.h"
#include "profile/RemoteConfig.h"
#include "profile/UserProfile.h"

using Quillmoor::Controllers::InputController;

namespace spotdiff {

namespace {

// Stop and start must use this same name, or an old count would run beside the new one.
constexpr const char* kTimeShow = "TimeShow";

// End, pause and hint times set here are all points on this clock, so they can be subtracted from
// one another. Without an engine it reads 0.
float Now() {
    engine::Engine* engine = engine::Engine::Current();
    return engine ? static_cast<float>(engine->GetClock().RealtimeSinceStartup()) : 0.0f;
}

// Undoes the look of the last seconds: hides the ten-second object, silences the ticking and
// resets the watch's colour state.
void CalmLook(const LevelParts& s) {
    if (s.objects.sec_10TimerObj)
        s.objects.sec_10TimerObj->SetActive(false);
    if (TimerWatch* face = TimerWatch::instance()) {
        face->StopTikSound();
        face->colorChangeStatus(true);
    }
}

}  // namespace

// The order of the tests is the priority when several flags are set: retry and boost together give
// Retry. No flag at all means Rescue.
TimeAdditions::Case TimeAdditions::CaseOf(bool isBoostTime, bool isRetryTimeAdd,
                                          bool isComboPowerTimeAdd) {
    if (isRetryTimeAdd)
        return Case::Retry;
    if (isBoostTime)
        return Case::Boost;
    if (isComboPowerTimeAdd)
        return Case::Combo;
    return Case::Rescue;
}

// Without a config every case gives 0, even a rescue outside night mode, whose amount comes from
// the screen's clock. Speed mode has its own retry and combo amounts, night mode its own rescue
// amount.
float TimeAdditions::AmountOf(const LevelParts& screen, Case which) {
    const RemoteConfig* config = RemoteConfig::Existing();
    if (config == nullptr)
        return 0.0f;
    const GameModes mode = LevelMode::CurrentMode();
    switch (which) {
        case Case::Retry:
            return mode == GameModes::SpeedMode ? config->LevelFailed_SpeedMode_extra_timer
                                                : config->LevelFailed_extra_timer;
        case Case::Boost:
            return config->boost_video_extra_timer;
        case Case::Combo:
            return static_cast<float>(mode == GameModes::SpeedMode
                                          ? config->power_combo_timer_rapidmode
                                          : config->power_combo_timer_othermode);
        case Case::Rescue:
            return mode == GameModes::NightMode ? config->nightmode_rescue_extra_timer
                                                : screen.clock.extraTime;
    }
    return 0.0f;
}

// "%g" drops trailing zeros, so 30.0 shows as "30" and 7.5 as "7.5".
std::string TimeAdditions::AmountText(float amount) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(amount));
    return text;
}

void TimeAdditions::Add(const LevelParts& screen, bool isBoostTime, bool isRetryTimeAdd,
                        bool isComboPowerTimeAdd) {
    screen.host.StartCoroutine(
        "TimerAddAnimation",
        TimerAddAnimation(screen, isBoostTime, isRetryTimeAdd, isComboPowerTimeAdd));
}

void TimeAdditions::ShowBanner(const LevelParts& s, float amount) {
    engine::GameObject* copy = s.objects.rewardContainer
                                   ? ExtentionMenthods::CreateFromTemplate(
                                         s.objects.rewardContainer.Get(), s.host.gameObject())
                                   : nullptr;
    // No banner is no failure: the caller still waits and grants the time.
    if (copy == nullptr)
        return;
    copy->rect().SetLocalPosition({0.0f, 0.0f, 0.0f});
    copy->rect().SetLocalScale({1.0f, 1.0f, 1.0f});
    engine::GameObject* time = copy->FindChild("time");
    if (time != nullptr) {
        time->SetActive(true);
        if (auto* animator = time->GetComponent<engine::Animator>())
            animator->SetTrigger("time");
        // The amount replaces the "###" in the text stored under "txt30sec".
        if (engine::GameObject* label = time->FindChild("imgRescueBg1_sliced/time_text"))
            LocalizationExtention::setFormattedTextWithID(label->GetComponent<engine::Text>(),
                                                          "txt30sec",
                                                          TextFormation("###", AmountText(amount)));
    }
    // Without a timer animator the banner only drifts 0.4 to the right of its own place.
    engine::Vector3 target = copy->rect().Position();
    if (s.objects.timerAnimator)
        target = s.objects.timerAnimator->gameObject()->rect().Position();
    target.x += 0.4f;
    // The callbacks run later, when the banner may already have been destroyed, so they hold a Ref
    // and test it before each use.
    const engine::Ref<engine::GameObject> flying = copy;
    // The move takes 0.5 s after its delay. Growing (0.15 s) and shrinking (0.3 s) need 0.45 s
    // together, which fits within it. The copy is destroyed when the move completes.
    engine::Tweens::DoMove(copy, target, 0.5)
        .SetDelay(0.5)
        .OnStart([flying] {
            if (!flying)
                return;
            engine::Tweens::DoScale(flying.Get(), 1.2f, 0.15).OnComplete([flying] {
                if (flying)
                    engine::Tweens::DoScale(flying.Get(), 0.3f, 0.3);
            });
        })
        .OnComplete([flying] {
            if (!flying)
                return;
            flying->SetActive(false);
            engine::Object::Destroy(flying.Get());
        });
}

engine::Routine TimeAdditions::TimerAddAnimation(const LevelParts& s, bool isBoostTime,
                                                 bool isRetryTimeAdd, bool isComboPowerTimeAdd) {
    const Case which = CaseOf(isBoostTime, isRetryTimeAdd, isComboPowerTimeAdd);
    const float amount = AmountOf(s, which);
    // The countdown counts as running again from the grant on; its new end follows the banner.
    s.clock.isPauseTimeCalled = false;
    Constants::isGamePlaying() = true;
    InputController::DisableInputForDelay(kInputBlock);
    CalmLook(s);
    ExtentionMenthods::audio_playOneShot(s.host.gameObject(), s.objects.rescueTimeAddSound);
    ShowBanner(s, amount);
    co_await engine::WaitForSeconds(kSetEndDelay);
    // Read after the wait, so the banner's time isn't taken from the new countdown.
    const float now = Now();
    // A rescue keeps this value: its clock is the amount alone, with nothing added from before.
    float clock = amount;
    switch (which) {
        case Case::Retry:
        case Case::Boost:
            // Retry and boost start from the full mode time: 120 with 30 added gives 150.
            clock = s.clock.modeTime + amount;
            break;
        case Case::Combo:
            // A combo adds to timeDifference as it stands after the wait: 12.5 with 10 added gives
            // 22.5.
            clock = s.clock.timeDifference + amount;
            break;
        case Case::Rescue:
            break;
    }
    s.clock.endTime = now + clock;
    // Must follow the calculation of `clock`. With a mode time of 60 and an amount of 20 the clock
    // is 80; raising modeTime first would give 100. The longer mode time then also applies in
    // OnDifferenceAdded.
    if (which == Case::Retry && LevelMode::CurrentMode() == GameModes::SpeedMode)
        s.clock.modeTime += amount;
    s.hinting.endHintTime = now + s.hinting.pauseHintTime;
    if (LevelMode::CurrentMode() == GameModes::NightMode) {
        // The torch starts its round again, one round in the time the clock now holds; the
        // start boost's round lasts the boost alone.
        s.night.timeForPathComplete = which == Case::Boost ? amount : clock;
        s.screen.TorchMoveOnPath();
    }
    if (s.clock.isPauseTimeCalled) {
        // Paused during the banner: the new end counts from now and the resume restarts it.
        s.clock.pauseTime = now;
        if (TimerWatch* face = TimerWatch::instance()) {
            face->time = clock;
            // Started and then paused, so the watch stands at the new time without running.
            // Restart is skipped, because it would set the count going during the pause.
            face->ResetAndStart();
            face->pauseTimer();
        }
        co_return;
    }
    Restart(s, clock);
}

// Expects endTime to be set already, with `seconds` the distance from now to it, so that the watch
// and the count agree.
void TimeAdditions::Restart(const LevelParts& s, float seconds) {
    Constants::isGamePlaying() = true;
    if (TimerWatch* face = TimerWatch::instance()) {
        face->time = seconds;
        face->ResetAndStart();
    }
    s.host.StopCoroutine(kTimeShow);
    s.host.StartCoroutine(kTimeShow, s.screen.TimeShow());
}

// Adds to the time difference without a wait: 4 left and 15 more gives a clock of 19. Hint times
// are not touched.
void TimeAdditions::AddTimerOnLastAttempAndTimerLess(const LevelParts& s, float seconds) {
    s.clock.isPauseTimeCalled = false;
    const float clock = s.clock.timeDifference + seconds;
    s.clock.endTime = Now() + clock;
    if (s.objects.sec_10TimerObj && s.objects.sec_10TimerObj->ActiveSelf())
        CalmLook(s);
    if (LevelMode::CurrentMode() == GameModes::NightMode) {
        // Set before the torch is sent off, so that its new round is timed by the longer clock.
        s.night.timeForPathComplete = clock;
        s.screen.TorchMoveOnPath();
    }
    Restart(s, clock);
    // Repeated after the restart, because CalmLook runs only when the ten-second object is
    // showing.
    if (TimerWatch* face = TimerWatch::instance())
        face->StopTikSound();
}

void TimeAdditions::OnDifferenceAdded(const LevelParts& s) {
    s.clock.isPauseTimeCalled = false;
    s.host.StopCoroutine(kTimeShow);
    // The replayed slot's patches were hidden when the walk moved past it.
    SpeedSlots::ShowNextDifference(s);
    const int n = s.speed.speedModeCurrentAttempt;
    s.speed.speedModePreviousAttempt = n;
    if (engine::GameObject* panel = s.objects.checkMarkParent.Get()) {
        // Marks are found by prefix and slot number, such as "imgCancel_3" for slot 3. A child the
        // panel lacks is skipped.
        const auto show = [panel, n](const char* prefix, bool on) {
            if (engine::GameObject* child = panel->FindChild(prefix + std::to_string(n)))
                child->SetActive(on);
        };
        show("imgCancel_", false);
        show("imgDifferenceCircle_", false);
        const engine::GameObject* check = panel->FindChild("imgChekGameplay_" + std::to_string(n));
        // A slot that already shows its check mark keeps it; only an unsolved one gets the circles
        // and the seconds text back.
        if (check == nullptr || !check->ActiveSelf()) {
            show("imgDifferenceCircleDark_", true);
            show("imgDifferenceCircleWhite_", true);
            show("second_text_", true);
        }
    }
    const float now = Now();
    s.clock.endTime = now + s.clock.modeTime;
    // Moves the hint's end by the length of the pause: paused at 100 and resumed at 108, an end of
    // 130 becomes 138. The level clock instead starts over with the full mode time.
    s.hinting.endHintTime += now - s.clock.pauseTime;
    Restart(s, s.clock.modeTime);
}

}  // namespace spotdiff
