#pragma once

#include <memory>

#include "engine/AudioClip.h"
#include "engine/Behaviour.h"
#include "engine/Bindings.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Ref.h"

namespace spotdiff {

// The pause window over a running level (window "PausePopup"): switches for sound and music,
// and the close, play, chapter-screen and customise-shop buttons. Its openers (the level
// screen's pause button, the app leaving mid-level, the back key on the level screen) pause
// the countdown first; the window never pauses it itself.
//
// - Becoming active sets `Constants::isGamePause`, hides the shop button in a duel, draws both
//   switches at once and pauses the clock face's ticking sound while it plays.
// - A switch flips its setting (stored and announced by AudioManager) and slides its knob to
//   its new side over 0.15 s: knob x = 30 and the on-state fill opaque for on, -30 and clear
//   for off.
// - Close and play close the window through the back rule. The chapter-screen button leaves
//   the room first in a duel against a person, clears `Gameplay::isOrientationLock`, sets
//   `Gameplay::isHomeButtonPressed`, runs the back rule twice (this window, then the level
//   screen) and opens "MainMenu" in a duel, "Episodes" otherwise. The shop button opens
//   "CustomizeShopPopup" when the game has it.
// - Closing the window (it leaves the window stack) clears `Constants::isGamePause`, resumes
//   the countdown forced and at once, releases the portrait lock the level set for it and
//   restarts the ticking sound it paused. Being hidden under a full screen opened over it is
//   not closing: the level stays paused until the window itself closes.
//
// Layout elements: "MainContent/Sound" (tSound) and "MainContent/Music" (tMusic), each with the
// children "btnOn/btnOn_sliced" (knob) and "btnOn/btnEnable_sliced" (on-state fill);
// "MainContent/BtnShop" (SpotShop); "OnBadge" and "OffBadge" (hidden images whose pictures the
// knobs take). Handlers: "OnSoundBtnPressed", "OnMusicBtnPressed", "OnCloseButtonPressed",
// "OnPlayButtonPressed", "OnEpisodeButtonPressed", "OnSpotShopButtonPressed".
class PausePopup : public engine::Behaviour, public engine::LayoutBound {
  public:
    static constexpr float kKnobX = 30.0f;
    static constexpr double kSwitchDuration = 0.15;

    engine::Ref<engine::GameObject> tSound, tMusic, SpotShop;
    engine::Ref<engine::Image> onBadge, offBadge;
    std::shared_ptr<engine::AudioClip> buttonSwapSound;
    // This window paused the ticking sound and owes its restart.
    bool isSoundPause = false;

    void Bind(engine::Binder& binder) override;

    void OnSoundBtnPressed();
    void OnMusicBtnPressed();
    void OnCloseButtonPressed();
    void OnPlayButtonPressed();
    void OnEpisodeButtonPressed();
    void OnSpotShopButtonPressed();
    void OnCloseButton();
    void OnPlayButton();
    void OnEpisodeButton();
    void OnSpotShopButton();

    // Draws both switches from the current settings at once.
    void SetOnStartUI();
    // Draws one switch in its state over `duration` seconds.
    void ButtonAnim(engine::GameObject* toggle, bool on, double duration);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    bool IsOnStack() const;
    void Flip(bool sound);
};

}  // namespace spotdiff
