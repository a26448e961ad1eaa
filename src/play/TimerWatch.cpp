/*
 * Drives the countdown's clock face through two animations known by fixed ids, while a flag tracks
 * whether the ticking sound was started. ResetClock has to run before ClockUpdate on every new
 * run, because ClockUpdate starts fresh animations from wherever the hand and disc stand;
 * ResetAndStart keeps that order. Pausing and resuming go through the ids, so no handle to an
 * animation is stored. The seconds that decide on ticking come from the existing Gameplay, which
 * may be absent.
 */
#include "play/TimerWatch.h"

#include "engine/AudioSource.h"
#include "engine/ElementTweens.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "frame/audio/AudioManager.h"
#include "play/Gameplay.h"

namespace spotdiff {

void TimerWatch::Awake() {
    ClaimIfFree(this);
    // A child that is not found leaves the reference as it was, whereas `BG` below is overwritten
    // by whatever its lookup returns.
    if (engine::GameObject* arrow = gameObject()->FindChild("Arrow"))
        Arrow = arrow;
    if (engine::GameObject* mask = gameObject()->FindChild("maskImage"))
        maskImage = mask->GetComponent<engine::Image>();
    BG = gameObject()->GetComponent<engine::Image>();
}

void TimerWatch::OnEnable() {
    ClaimIfFree(this);
    if (maskImage)
        maskImage->SetFillAmount(1.0f);
    if (Arrow)
        Arrow->rect().SetLocalEulerAngles({0.0f, 0.0f, kArrowStart});
}

engine::AudioSource* TimerWatch::Sound() const {
    return gameObject()->GetComponent<engine::AudioSource>();
}

void TimerWatch::ResetAndStart() {
    ResetClock();
    ClockUpdate();
}

void TimerWatch::ResetClock() {
    engine::Tweens::DoKill(kArrowTweenId);
    engine::Tweens::DoKill(kMaskTweenId);
    if (maskImage)
        maskImage->SetFillAmount(1.0f);
    if (Arrow)
        Arrow->rect().SetLocalEulerAngles({0.0f, 0.0f, kArrowStart});
}

void TimerWatch::ClockUpdate() {
    // A zero or negative `time` becomes a duration of 0, so no negative length reaches the
    // animations.
    const double duration = time > 0.0f ? time : 0.0;
    // 90 and -270 degrees are the same direction; FastBeyond360 makes the hand travel the full
    // -360 instead of taking the shortest way, which is no turn.
    if (Arrow)
        engine::Tweens::DoLocalRotate(Arrow.Get(), {0.0f, 0.0f, kArrowEnd}, duration,
                                      engine::RotateMode::FastBeyond360)
            .SetEase(engine::Ease::Linear)
            .SetId(kArrowTweenId);
    if (maskImage)
        engine::Tweens::DoFillAmount(maskImage.Get(), 0.0f, duration)
            .SetEase(engine::Ease::Linear)
            .SetId(kMaskTweenId);
    pretime = time;
}

void TimerWatch::pauseTimer() {
    PauseTikSound();
    engine::Tweens::DoPause(kArrowTweenId);
    engine::Tweens::DoPause(kMaskTweenId);
}

void TimerWatch::StartTimer() {
    const GameModes mode = Gameplay::CurrentMode();
    if (mode != GameModes::SpeedMode && mode != GameModes::RobotMode) {
        const Gameplay* level = Gameplay::Existing();
        // The cast drops the fraction: 10.9 s counts as 10 and ticks, 0.9 s counts as 0 and does
        // not. Without a level the value is 0 as well.
        const int whole = level != nullptr ? static_cast<int>(level->Clock().timeDifference) : 0;
        if (whole >= 1 && whole <= 10)
            PlayTikSound();
        else
            PauseTikSound();
    }
    engine::Tweens::DoPlay(kArrowTweenId);
    engine::Tweens::DoPlay(kMaskTweenId);
}

void TimerWatch::PlayTikSound() {
    if (!Quillmoor::Controllers::AudioManager::isSoundEnabled())
        return;
    isTickSoundPlaying = true;
    if (engine::AudioSource* sound = Sound())
        sound->Play();
}

void TimerWatch::PauseTikSound() {
    // StopTikSound has no such guard, so it also reaches a sound that is already paused.
    if (!isTickSoundPlaying)
        return;
    isTickSoundPlaying = false;
    if (engine::AudioSource* sound = Sound())
        sound->Pause();
}

void TimerWatch::StopTikSound() {
    isTickSoundPlaying = false;
    if (engine::AudioSource* sound = Sound())
        sound->Stop();
}

void TimerWatch::colorChangeStatus(bool isFromStart) {
    if (!timer)
        if (const Gameplay* level = Gameplay::Existing())
            timer = level->Objects().timerText;
    engine::Text* text = timer.Get();
    // Recorded once, before either branch below recolours the text, so a repeated warning cannot
    // store red as the calm colour.
    if (text != nullptr && !calmColourKnown_) {
        calmColour_ = text->GetColor();
        calmColourKnown_ = true;
    }
    if (isFromStart) {
        if (BG && GrayTimerBG)
            BG->SetSprite(GrayTimerBG);
        if (text != nullptr) {
            text->SetColor(calmColour_);
            engine::Tweens::DoKill(text);
            text->gameObject()->rect().SetLocalScale({1.0f, 1.0f, 1.0f});
        }
        StopTikSound();
        return;
    }
    if (BG && WhiteTimerBG)
        BG->SetSprite(WhiteTimerBG);
    if (text != nullptr) {
        text->SetColor({1.0f, 0.0f, 0.0f, 1.0f});
        engine::Tweens::DoKill(text);
        engine::Tweens::DoScale(text->gameObject(), kWarningPulseScale, 0.5)
            .SetDelay(0.5)
            .SetLoops(-1, engine::LoopType::Yoyo)
            .SetEase(engine::Ease::Linear);
    }
}

}  // namespace spotdiff
