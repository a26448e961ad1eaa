#pragma once

#include "engine/AudioClip.h"
#include "engine/Behaviour.h"
#include "engine/Bindings.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Notice.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/Text.h"
#include "results/StarReward.h"

namespace spotdiff {

// The window after a won classic or event level (window "LevelCompletedPopup_New"): the level
// number, the star bar growing from its stored fill by this win's share, the star reward when
// the bar fills (with a rewarded video that doubles it), the seconds that were left, and the
// buttons that lead on: Next (the following level), Back (the chapter screen) and Continue
// (the home screen).
//
// Contract:
// - Everything the win is worth is committed with the win itself, by the level screen's end
//   (CommitWin, through ResultWindowsPort), 2 s before this window opens: StarReward::CommitWin
//   (the new stored fill, "totalStarFillCount", "TotalCompletedLevels" and the reward itself),
//   achievement 5 for a filled bar and achievement 4 for a bonus level not replayed. The window
//   shows what was committed for its level; opened without such a commit it commits the same
//   itself on its first activation. The star routine afterwards is only the show of it:
//   leaving the window or killing the game at any moment loses nothing and counts nothing
//   twice, and a later activation (a window above it closing) commits nothing again.
// - On its first frame the window fades the background music out
//   (UIAudioController::DisableBGSoundForUI with the fade).
// - The double video (placement `levelcomplete2x`) exists only for a filled bar: offline it
//   opens "ConnectionLostPopup", with no video loaded "WatchMoreVideosPopup" in its no-video
//   look. Its completed notice credits the reward once more (behind the same pending mark),
//   shows the doubled labels and moves on to the next level 3 s later; a failed or closed
//   video leaves the single reward.
// - Next decides the route (NextLevelRoute: the following level, a chapter unlock at a
//   chapter's end, the fetch of the next chapter), unwinds the stack down to "MainMenu" and
//   opens the chosen level in the mode its name tags give, or else the chapter screen
//   "Episodes", with "DownloadingChapterPopup" over it while the next chapter downloads or
//   "ConnectionPopupDownlodImages" when that download needs a connection.
// - The back key is not handled here: the window stack's rule for a "LevelComplete" window
//   closes it and the level screen and opens "Episodes".
// - At the end of the show, when the level just won was the very last one of the game,
//   "MoreGamesMainMenu" opens after 1.7 s when the adverts layer can show it.
//
// Layout elements (paths from the controller's object): "MainContent/Ribbon/Title" (titleText),
// "MainContent/Awesome" (AWESOME_Text), "MainContent/Reward/Coins" and ".../Hints"
// (coinText_P, hintText_P), "MainContent/BonusTime/Value" (BonusTime), "MainContent/StarBar/Fill"
// (barImage), "MainContent/Reward" (withRewardObj), "MainContent/NoReward"
// (withOutRewardObj), "MainContent/BtnVideoPink", "MainContent/BtnVideoGreen",
// "MainContent/BarFull" (barFillCompleteAnimObj), "Confetti" (confity). Handlers:
// "OnNextLevelButtonPressed", "OnBackButtonPressed", "OnContinueButtonPressed",
// "OnVideoButtonPressed".
class LevelCompletedPopup_New : public engine::Behaviour, public engine::LayoutBound {
  public:
    // Seconds of the show, from activation.
    static constexpr double kFillStart = 0.3 + 1.3;
    static constexpr double kFillDuration = 1.0;
    static constexpr double kRewardShown = kFillStart + kFillDuration + 0.3 + 1.0 + 4.0;
    static constexpr double kAllLevelsScreenDelay = 1.0 + 0.7;
    static constexpr double kVideoCreditDelay = 0.5;
    static constexpr double kNextAfterVideo = 3.0;

    engine::Ref<engine::GameObject> withRewardObj, withOutRewardObj;
    engine::Ref<engine::GameObject> videobtnPink, videobtnGreen;
    engine::Ref<engine::Text> coinText_P, hintText_P;
    // Coins and hints of the star reward, from `Star_Reward_Coin_Hint` at activation.
    int coinValue = 200;
    int hintValue = 1;
    engine::Ref<engine::Text> BonusTime;
    engine::Ref<engine::Text> titleText, AWESOME_Text;
    engine::Ref<engine::GameObject> confity;
    // The reward celebration has started: the confetti hides while another window is opened
    // over this one and shows again when it closes.
    bool confityTrue = false;
    engine::Ref<engine::GameObject> barFillCompleteAnimObj;
    engine::Ref<engine::Image> barImage;
    // The level just won (`MainMenu::SelectLevelData`).
    int LevelNo = 0;
    // The stored fill before this win, and the fill the bar grows to (1 when full).
    float PreStarFillValue = 0.0f;
    float starValue = 0.0f;
    // The last top window looked at while the stack was unwound.
    engine::Ref<engine::GameObject> previousScreen;

    void Bind(engine::Binder& binder) override;

    // What this window's win committed; meaningful once the window has been active.
    const StarReward::Outcome& Outcome() const { return outcome_; }
    bool IsRewardDoubled() const { return doubled_; }

    // Button handlers (the button pattern: input gate, block, tap sound, action 0.2 s later).
    void OnNextLevelButtonPressed();
    void OnBackButtonPressed();
    void OnContinueButtonPressed();
    void OnVideoButtonPressed();
    // Actions.
    void OnNextLevelButton();
    void OnBackButton();
    void OnContinueButton();
    void OnVideoButton();
    // The double video completed (by name, 0.5 s after its notice).
    void OnVideoAdCompleted();
    // Unwinds the window stack down to "MainMenu".
    void DestroyOtherScreen();
    // "mm:ss" of the whole seconds (75.6 s gives "01:15"); below 0 counts as 0.
    static std::string FormatSecondsLeft(float seconds);
    // Commits what the win of level `levelNo` is worth (see the contract) for the window that
    // follows; `starShare` is the share of the bar it earned. Nothing without an engine.
    static void CommitWin(int levelNo, float starShare);

    // Whether `levelNo`, just won, was the newest level and the last of the last chapter,
    // `newestLevel` being the unlock level of its game type (classic or fun mode).
    static bool WonTheWholeGame(int newestLevel, int levelNo);

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

  private:
    void CommitOnce();
    void ShowLabels(int coins, int hints);
    engine::Routine StarFillAnim();
    // The last level of the last chapter was just won and was the newest one.
    bool IsWholeGameDone() const;
    void OnScreenStatusUpdated(bool opened, const std::string& name);
    // A bar that does not fill never shows the video button: the panel drops that button's row
    // (the layout anchors the rows above it to the panel's top and the buttons below it to its
    // bottom, so they follow).
    void FitPanelToShownRows();

    engine::Ref<engine::GameObject> mainContent_;
    bool committed_ = false;
    bool shown_ = false;
    bool doubled_ = false;
    StarReward::Outcome outcome_;
    StarReward::Amounts amounts_;
    engine::Subscription videoCompleted_;
    engine::Subscription screenStatus_;
};

}  // namespace spotdiff
