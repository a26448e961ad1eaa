#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/Behaviour.h"
#include "engine/Bindings.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Notice.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/Sprite.h"
#include "engine/Text.h"
#include "frame/CurrentInstance.h"
#include "profile/GameModes.h"

namespace spotdiff {

// The window after a won fun-mode level (window "LevelCompleteFunMode_New"), in the night, speed
// or robot mode: a star flies to the played mode's button, the mode's medal shows, the modes
// already played on the level show their played faces, and a first clear of the mode pays the
// mode's coins (`funmode_<mode>_coin_value`, 5 each by default) with a rewarded video that
// doubles them.
//
// Contract:
// - The first-clear coins are paid with the win itself (CommitWin, called by the level
//   screen's end through ResultWindowsPort 4.5 s before this window opens): the level's end
//   set `UserProfile::isFunmodeRewardLevelComplete` for a mode not played before on the level
//   and wrote the level's row with the mode played; CommitWin consumes that mark and pays. The
//   window shows what was paid for its level and mode; opened without that commit, its first
//   activation consumes the mark and pays itself. The star show afterwards only displays the
//   reward, so leaving the window at any moment loses no coins, and a later activation (a shop
//   closing over it) pays nothing again. A mode already played pays nothing and offers no video.
//   The played flags are in the progress file since the level's end, so a replay after a relaunch
//   pays nothing either.
// - The double video (placement `levelcomplete2x`) exists only after a first clear: offline
//   "ConnectionLostPopup", with no video loaded "WatchMoreVideosPopup" in its no-video look.
//   Only the video this window asked for pays: completed, it pays the coins once more, shows "x "
//   and the doubled amount and leads to the chapter screen 2 s later; a failed or closed video
//   changes nothing.
// - Next and Back lead to the fun-mode chapter screen ("Episodes"); the classic button to the
//   classic one. No level is chosen, no chapter unlocked, no content fetched.
// - A mode button unwinds the stack down to "MainMenu" and opens the same level in that mode
//   (played or not) in the fun game type.
// - The duel button connects the duel (DuelPort::ConnectDuel) 0.3 s later, then 0.5 s later
//   unwinds the stack down to "MainMenu", opens "MainMenu" again and the opponent search over
//   it (WindowUnwinding::ToOpponentSearch); offline it opens "ConnectionLostPopup".
// - The shops turn the screen to portrait and open "CoinShopPopup" or "CustomizeShopPopup"
//   when they exist. Share hands the mode's share text to the sharing service (SharingPort);
//   rate opens the store page through the profile.
// - After the show, when the level just won was the last fun level of the game and the newest
//   one, "MoreGamesMainMenu" opens 8.5 s after activation when the adverts layer can show it, with
//   the screen turned to portrait; no store review is asked then.
// - Every activation counts one interstitial attempt (AdsAttemptCounter).
// - The back key is not handled here: the window stack's rule for a "LevelComplete" window
//   closes it and the level screen and opens "Episodes".
//
// Layout elements (paths from the controller's object): "MainContent/Ribbon/Title"
// (levelNoText), "MainContent/StarAnim" (StarAnimObj, child "star"), "MainContent/Awesome"
// (AWESOMEObj, AWESOME_Text), "MainContent/Medal" (animMedalImageBg) and ".../Medal/Face"
// (animMedalImage), the medal pictures "Medals/Night", "Medals/Speed", "Medals/Robot" and
// their backgrounds "MedalBgs/Night", ... (read into animMedalImgList and animMedalImgBGList),
// "MainContent/Reward" (rewardObj_P) with "WithReward" (withRewardObj, holding "Coin",
// "Value" = coinValueText and "Double/Value" = coinText_doubble), "WithoutReward"
// (withOutRewardObj), "BtnVideoPink", "BtnVideoGreen"; "MainContent/Modes" (funModeButton_P,
// the faces "<mode>Mode_enable" / "<mode>Mode_disable" with coin labels ".../Coins"),
// "MainContent/CoinAnim", "MainContent/GiftAnim". Handlers: every `On...Pressed` below.
class LevelCompleteFunMode_New : public engine::Behaviour,
                                 public engine::LayoutBound,
                                 public CurrentInstance<LevelCompleteFunMode_New> {
  public:
    // Seconds of the show, from activation.
    static constexpr double kStarShown = 0.3;
    static constexpr double kStarStopped = kStarShown + 1.5;
    static constexpr double kRewardStart = kStarStopped + 0.5;
    static constexpr double kRewardPanelShown = kRewardStart + 0.5 + 0.5 + 0.1 + 0.3;
    // From the start of the reward routine to the all-levels screen.
    static constexpr double kAllLevelsScreenWait = 0.5 + 5.0 + 0.7;
    static constexpr float kInputClosed = 5.0f;
    static constexpr double kVideoCreditDelay = 0.5;
    static constexpr double kNextAfterVideo = 2.0;
    static constexpr int kDefaultModeCoins = 5;

    // The first window loaded, while it lives (a later one does not replace it); null before
    // and after. Kept in the game session, so a session reset forgets it.
    static LevelCompleteFunMode_New* Instance() { return Existing(); }

    engine::Ref<engine::GameObject> withRewardObj, withOutRewardObj;
    engine::Ref<engine::GameObject> StarAnimObj, AWESOMEObj, rewardObj_P;
    engine::Ref<engine::GameObject> videobtnPink, videobtnGreen;
    engine::Ref<engine::Text> levelNoText;
    std::shared_ptr<engine::AudioClip> Satisfaction_star, levelCompleteSound;
    engine::Ref<engine::GameObject> funModeButton_P;
    engine::Ref<engine::Image> animMedalImage, animMedalImageBg;
    // Medal faces and backgrounds by mode: 0 night, 1 speed, 2 robot.
    std::vector<std::shared_ptr<engine::Sprite>> MedalImgList, animMedalImgList, animMedalImgBGList;
    engine::Ref<engine::GameObject> CoinAnim, giftAnim;
    engine::Ref<engine::Text> coinValueText, AWESOME_Text;
    engine::Ref<engine::Text> coinText_Night, coinText_Speed, coinText_Robot, coinText_doubble;
    // First-clear coins of the mode just played, and the level just won.
    int coinValue = kDefaultModeCoins;
    int LevelNo = 0;
    // The last top window looked at while the stack was unwound.
    engine::Ref<engine::GameObject> previousScreen;

    void Bind(engine::Binder& binder) override;

    // What this window paid: the first-clear coins (0 when the mode was played before) and
    // whether the video doubled them.
    int PaidCoins() const { return paid_; }
    bool IsFirstClear() const { return firstClear_; }
    bool IsRewardDoubled() const { return doubled_; }

    // Pays the first-clear coins of fun level `levelNo` just won in `mode` (see the contract)
    // for the window that follows; nothing when the level's end marked no first clear.
    static void CommitWin(int levelNo, GameModes mode);

    // The share text id of a mode.
    static const char* ShareTextId(GameModes mode);
    // The first-clear coins of a mode from the remote settings (5 without them); 0 for a mode
    // that is not a fun mode.
    static int ModeCoins(GameModes mode);

    // Button handlers (the button pattern: input gate, block, tap sound, action 0.2 s later;
    // the duel starts at once).
    void OnVideoButtonPressed();
    void OnNextLevelButtonPressed();
    void OnNightModeButtonPressed();
    void OnSpeedModeButtonPressed();
    void OnRobotModeButtonPressed();
    void OnBackButtonPressed();
    void OnClassicButtonPressed();
    void OnAddCoinButtonPressed();
    void OnSpotShopButtonPressed();
    void OnShareButtonPressed();
    void OnRateusBtnPressed();
    void OnMultiplayerButtonPressed();
    // Actions.
    void OnVideoButton();
    void OnNextLevelButton();
    void OnNightModeButton();
    void OnSpeedModeButton();
    void OnRobotModeButton();
    void OnBackButton();
    void OnClassicButton();
    void OnAddCoinButton();
    void OnSpotShopButton();
    void OnShareButton();
    void OnRateusBtn();
    // The double video completed (by name, 0.5 s after its notice).
    void OnVideoAdCompleted();
    // Unwinds the window stack down to "MainMenu".
    void DestroyOtherScreen();

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    engine::Routine StarFillAnim();
    engine::Routine CallAnim();
    engine::Routine CheckAllLevelCompleted();
    void coinanim();
    void PayOnce();
    void ReplayIn(GameModes mode);
    void LeaveToChapters();
    void OpenShop(const char* name);
    // The fun level just won was the last one of the game and the newest.
    bool IsWholeGameDone() const;
    // The played mode's index in the medal lists, or -1.
    int ModeIndex() const;

    GameModes mode_ = GameModes::RegularMode;
    bool shown_ = false;
    bool firstClear_ = false;
    bool doubled_ = false;
    bool videoAsked_ = false;
    int paid_ = 0;
    engine::Subscription videoCompleted_;
    engine::Subscription videoFailed_;
};

}  // namespace spotdiff
