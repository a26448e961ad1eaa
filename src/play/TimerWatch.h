#pragma once

#include <memory>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "frame/CurrentInstance.h"

namespace engine {
class AudioSource;
class GameObject;
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace spotdiff {

// The level countdown's clock face: a hand that makes one full clockwise turn and a disc whose
// fill shrinks from 1 to 0 over the time it is given, the ticking sound of the last seconds and
// the calm and warning looks of the face and the timer text.
//
// The first face to come up becomes the current one (`instance()`); the level screen forgets
// it when it is hidden, so the next level's face becomes current in turn. The slot is run state
// of the game session and never keeps a face alive.
//
// The hand and the disc are the face's children "Arrow" and "maskImage" (an image), the
// background is the face's own image, the ticking sound its own audio source; each may be
// missing, and then only the rest of the face changes. The hand's turn runs as value animation
// 360 and the disc's as 361, so the face is paused, resumed and reset by those ids.
//
// Main loop only.
class TimerWatch : public engine::Behaviour, public CurrentInstance<TimerWatch> {
  public:
    static constexpr int kArrowTweenId = 360;
    static constexpr int kMaskTweenId = 361;
    // The hand's rest angle about the view axis and its end after one clockwise turn.
    static constexpr float kArrowStart = 90.0f;
    static constexpr float kArrowEnd = -270.0f;
    // The warning look: red text pulsing to this scale.
    static constexpr float kWarningPulseScale = 1.1f;

    // The current face; null when none has come up since the level screen last forgot it.
    static TimerWatch* instance() { return Existing(); }
    // Forgets the current face, whichever it is.
    static void ForgetInstance() { Slot() = nullptr; }

    engine::Ref<engine::Image> maskImage;
    engine::Ref<engine::GameObject> Arrow;
    // Duration of the next run and of the last one, in seconds.
    float time = 60.0f;
    float pretime = 60.0f;
    engine::Ref<engine::Image> BG;
    // The timer text whose colour and pulse follow the look; the level screen's `timerText`
    // when none is set.
    engine::Ref<engine::Text> timer;
    // Calm and warning backgrounds; a missing one leaves the background's picture as it is.
    std::shared_ptr<engine::Sprite> GrayTimerBG;
    std::shared_ptr<engine::Sprite> WhiteTimerBG;
    bool isTickSoundPlaying = false;

    // ResetClock, then ClockUpdate.
    void ResetAndStart();
    // Kills animations 360 and 361; disc full, hand at rest.
    void ResetClock();
    // Starts the hand's turn and the disc's shrink over `time` (linear); `pretime` = `time`.
    void ClockUpdate();
    // Pauses the ticking sound and both animations.
    void pauseTimer();
    // Resumes both animations; outside the speed and robot modes the ticking sound plays when
    // the level screen's whole seconds left lie between 1 and 10, and pauses otherwise.
    void StartTimer();
    // Plays the ticking sound, only while sound effects are on.
    void PlayTikSound();
    void PauseTikSound();
    void StopTikSound();
    bool IsTikSoundPlaying() const { return isTickSoundPlaying; }
    // true: the calm look (calm background, the text's designed colour, no pulse, ticking
    // stopped); false: the warning look (warning background, red text pulsing to 1.1 in 0.5 s
    // after 0.5 s, back and forth without end).
    void colorChangeStatus(bool isFromStart);

  protected:
    void Awake() override;
    void OnEnable() override;

  private:
    engine::AudioSource* Sound() const;
    // The text's colour before the first warning look, restored by the calm look.
    bool calmColourKnown_ = false;
    engine::Color calmColour_{1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace spotdiff
