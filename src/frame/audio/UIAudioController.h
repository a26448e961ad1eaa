#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/Tween.h"
#include "frame/Singleton.h"

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class GameObject;
}  // namespace engine

namespace spotdiff {

// The one interface sound player: button tap and close sounds with a short press bounce of the
// pressed button, one-shot effect clips for the whole game, and the background music with its
// volume fades. Every clip goes through the replacement-aware playback helpers, so a sound
// designer's replacement held under a clip's name is heard in its place.
//
// Start-up (replacing the base's rule): when it first comes up it loads the sound switches,
// takes the audio source of its own object and moves that object to the survivors; the first to
// come up is the instance, and a later copy is not removed.
//
// Music: a start does nothing while the music source plays (a caller that wants another tune
// stops first), except while a fade-out runs: that tune is on its way out, so the start ends it
// at once and starts the new one. Every start and stop ends the running volume fade first, so
// two fades never drive the volume together and a stale fade-out never stops a newer tune.
// Fades run on real time: a paused or slowed game does not hold the music.
//
// While active it follows the music switch: off stops the music at once, on starts the level
// screen's tune when a level screen exists (asked of the level-screen port), else the menu
// music.
//
// Main loop only.
class UIAudioController : public Singleton<UIAudioController> {
  public:
    UIAudioController();

    using ClipPtr = std::shared_ptr<engine::AudioClip>;

    // Seconds of a music fade, in or out.
    static constexpr double kMusicFadeSeconds = 2.5;
    // Volume a tune starts at before it fades in to 1.
    static constexpr float kMusicStartVolume = 0.3f;
    // Seconds of each half of the press bounce.
    static constexpr double kBounceHalfSeconds = 0.1;

    // Taps, close sounds and one-shot effects; the source on this player's own object.
    engine::Ref<engine::AudioSource> thisAudioSource;
    // The background-music source, set with the scene (layout key: a relative object path).
    engine::Ref<engine::AudioSource> BGAudioSource;
    // Menu music, duel music, button tap and close button clips; set with the scene by clip
    // name (the audio sink finds the sound file by that name).
    ClipPtr MainManuBG;
    ClipPtr GameplayBG;
    ClipPtr ButtonTapSound;
    ClipPtr Close_Button;
    // Kept for layouts that set it; nothing reads it.
    std::string AudioFileStoreFolderPath;

    // Tap sound (when sound effects are on), then the press bounce of the currently selected
    // object when it is a button.
    void OnButtonTap();
    // The same with the close sound.
    void PlayButtonCloseSound();
    // Plays `clip` once on the player's source when sound effects are on.
    void OnPlayAudioOneShot(const ClipPtr& clip);
    // When sound effects are on, plays `clip` once after `delay` seconds of game time (at once
    // for a delay that is not positive), checking the switch again when the wait ends. The wait
    // belongs to this player: hiding it drops the pending sound.
    void OnPlayAudioOneShot(const ClipPtr& clip, float delay);

    // Menu music.
    void EnableBGSoundForUI();
    // `_clip` as music. With `playShot` the clip is played once instead, on the music source
    // (`fromplayer` forces it past the sound switch).
    void EnableBGSoundForUI(const ClipPtr& _clip, bool playShot, bool fromplayer);
    // Duel music.
    void EnableBGSoundForGamePlay();
    // Stops the music: at once, or with `dOFade` after a fade to silence.
    void DisableBGSoundForUI(bool dOFade);

    // The press bounce: the button shrinks by 0.1 (0.2 with `scaleDownMore`) in x and y over
    // 0.1 s and grows back to its scale over 0.1 s, linear, with its animator (if any) switched
    // off meanwhile. A breadcrumb "<top window>_<button>" goes to the crash log when the service
    // hub exists. A bounce started while one of the same button still runs ends that one at its
    // resting scale first, so quick repeated taps never leave the button shrunk.
    void PlayButtonClickAnimation(engine::GameObject* pressedButton, bool scaleDownMore);

    // The replacement held under `clip`'s name, else `clip`.
    ClipPtr IsReplacedAudioAvailable(const ClipPtr& clip);
    // When sound effects are on and `clip` exists, sets its replacement on `audio_source` and
    // plays it.
    void PlayMusicClip(engine::AudioSource* audio_source, const ClipPtr& clip);
    // When `PlayTapSound` and sound effects are on, plays `buttonSwapSound` once (the tap clip
    // when none is given). No bounce; `clickedbutton` and `buttonType` are not read.
    void OnButtonTap(engine::GameObject* clickedbutton, int buttonType, bool PlayTapSound,
                     const ClipPtr& buttonSwapSound = nullptr);

    // Whether a music fade-out is under way (the source still plays until it ends).
    bool IsMusicFadingOut() const;

    void WriteProperties(nlohmann::json& out) const override;
    void ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) override;

  protected:
    void Awake() override;

  private:
    struct Bounce {
        engine::Ref<engine::GameObject> button;
        engine::Ref<engine::Animator> animator;
        engine::Vector3 rest;
        engine::Tween down;
        engine::Tween up;
    };

    void PlayTapAndBounce(const ClipPtr& clip);
    // The shared music start; `clip` is the tune to play.
    void StartMusic(engine::AudioSource& source, const ClipPtr& clip);
    void EndMusicFade();
    void OnMusicStatusChanged(bool musicOn);
    engine::Routine PlayOneShotAfter(ClipPtr clip, float delay);
    // Ends the running bounce of `button`, if any, back at its resting scale with its animator
    // on; returns the resting scale to use (the current scale when none ran).
    engine::Vector3 SettleBounce(engine::GameObject& button);

    engine::Tween musicFade_;
    bool musicFadeIsOut_ = false;
    std::vector<Bounce> bounces_;
};

}  // namespace spotdiff
