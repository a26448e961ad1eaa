#pragma once

#include <memory>
#include <string>

#include "engine/AudioClip.h"
#include "engine/Behaviour.h"
#include "engine/Bindings.h"
#include "engine/Notice.h"
#include "engine/Ref.h"
#include "engine/Text.h"

namespace spotdiff {

class RemoteConfig;

// The window after a lost classic, fun-mode or event level (window "LevelFailedPopup_New"): the
// reason line, a retry with added time (paid with coins or a rewarded video), a plain retry,
// the level skip, the classic and fun-mode chapters, a duel and the coin shop.
//
// Contract:
// - On opening `levelFailedSound` plays once (with the interface sounds' switch).
// - On becoming active: the reason line reads "txtYouLost" in the robot mode or a duel, else
//   "txtOutOfAttempts" after a given-up attempt rescue ("RescueAttempt" = 1), else
//   "txt_outOfTimeRun" after a given-up time rescue ("RescueTime" = 1); both keys are reset to
//   0. The retry captions ("txt_retrywith") show the added seconds (`LevelFailed_extra_timer`,
//   in the speed mode `LevelFailed_SpeedMode_extra_timer`); `btnGreen` shows, `btnOrange` and
//   both retry icons hide; `onSetText`, 0.2 s later, writes the same seconds into the lines
//   `green_text` and `orange_text` (`tryAgainTextTag`, "txtSecondsPlus").
// - The skip button (`skipCoinVideoObj`) shows one face: the free next (`nextObj`) in the
//   early-robot case, else the video face (`skip_text`) while a video is ready, else the coin
//   face (`skip_coin`) with `skipCoinValue` (`level_skip_coin`) in `skipCoinText`; `skip_icon`
//   always hides. `skipcoinText` shows the price too. `commonObj` shows, `amazonObj` hides.
//   A press takes the face that shows: free next, coins, or (online) a video. The coin price
//   (`level_skip_coin` as it is, a negative one as 0) is taken by the skip's completion 0.5 s
//   after the action, where the skip is recorded (LevelSkip::Complete); input stays closed
//   from the action until the completion, so the back key cannot close the window between.
// - The coin retry charges `videoCoinValue` once, booked as spent coins at "retry_levelfail";
//   with too few coins it opens "CoinShopPopup" and takes nothing. The video retry shows a
//   video at placement LevelFailedPopup. Either restarts the level with its added time (the
//   level screen reads Constants::isRetryTimeAdd); the plain retry restarts it without.
// - A video result reaches this window whatever lies on top, and only for the purpose it was
//   asked for: a retry video never ends as a skip, nor a skip video as a retry.
// - The skip button takes the design of `abtest_levelfailed_skiplevel_options_ux` while a video
//   is ready (SkipButtonDesign; not in the early-robot free next).
// - The skip: with `abtest_episode` 0 it is not offered for a level below the game type's own
//   newest level (classic, fun mode or event), except the early-robot free next. Its
//   completion belongs to the level skip (LevelSkip::CompleteSelectedLevel); while
//   LevelSkip::CanSkip says no for the selected level, nothing is charged.
// - The duel exit unwinds the stack down to "MainMenu" (never "the two top windows"), opens
//   "MainMenu" again and the opponent search over it (WindowUnwinding::ToOpponentSearch).
// - When hidden: unless a retry video was asked for, one interstitial attempt is counted; then,
//   online and in the classic and fun-mode game types, the adverts are asked for an
//   interstitial (AdvertsPort::ShowInterstitialAfterLoss) with the lost level's number (a lost
//   level has its own pacing entry, "LevelFail").
// - Reports (while the analytics hub exists): "level_fail" for a classic loss and the screen
//   name on opening, "gameplay_orientation" on the first frame, and the click and completion
//   events of the retry and skip videos.
//
// Layout elements, under "MainContent": "LevelFailTital", "LevelFailText_P", the retry buttons
// "btnGreen" and "btnOrange" (each with "<name>_Icon" and "Caption/<name>_Text", and
// "Caption/green_text" or "Caption/orange_text"), the skip button "BtnSkip" with its faces
// "skip_icon", "skip_text" (children "txtSkipLevelCaps", "txtWatchAD"), "skip_coin" (child
// "skipCoinText") and "nextObj", and "commonObj", "amazonObj" (child "skipcoinText"). Handlers:
// "OnCoinTryAgainButtonPressed", "OnVideoTryAgainButtonPressed", "OnTryAgainButtonPressed",
// "OnSkipButtonPressed", "OnClassicButtonPressed", "OnFunModesButtonPressed",
// "OnCloseButtonPressed", "OnAddCoinButtonPressed", "OnMultiplayerButtonPressed".
class LevelFailedPopup_New : public engine::Behaviour, public engine::LayoutBound {
  public:
    static constexpr double kVideoResultDelay = 0.5;
    static constexpr double kSkipDelay = 0.5;
    // Input stays closed this much past a pending skip's completion.
    static constexpr float kSkipMargin = 0.3f;
    static constexpr double kDuelConnectDelay = 0.3;
    static constexpr double kDuelUnwindDelay = 0.5;
    static constexpr const char* kRetrySpendLocation = "retry_levelfail";

    enum class Purpose { None, Retry, Skip };

    engine::Ref<engine::GameObject> btnOrange, btnGreen, skip_icon, skip_text, skip_coin;
    engine::Ref<engine::GameObject> btnOrange_Icon, btnGreen_Icon;
    engine::Ref<engine::Text> skipCoinText, orange_text, green_text, skipcoinText;
    engine::Ref<engine::Text> btnOrange_Text, btnGreen_Text;
    engine::Ref<engine::GameObject> skipCoinVideoObj, nextObj, commonObj, amazonObj;
    engine::Ref<engine::Text> LevelFailTital, LevelFailText_P;
    // Played once as the window opens (JSON "levelFailedSound", the clip's name).
    std::shared_ptr<engine::AudioClip> levelFailedSound;
    int skipCoinValue = 350;
    int videoCoinValue = 250;
    // The text id of the retry buttons' added-seconds lines.
    std::string tryAgainTextTag = "txtSecondsPlus";
    // The seconds a paid retry adds, as the captions show them.
    float retrySeconds = 60.0f;
    // The skip is offered (false below the game type's newest level in the replay rule).
    bool skipInteractable = true;
    // The early-robot case: the skip is a free next.
    bool isFreeNext = false;
    // A retry video was asked for (no interstitial attempt is counted then).
    bool videoWatched = false;

    Purpose PendingVideo() const { return pendingVideo_; }
    // The owed video was asked for by the video retry; a skip press never changes that.
    bool retryButtonPress() const { return pendingVideo_ == Purpose::Retry; }

    void Bind(engine::Binder& binder) override;
    void ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) override;
    void WriteProperties(nlohmann::json& out) const override;

    void OnCoinTryAgainButtonPressed();
    void OnVideoTryAgainButtonPressed();
    void OnTryAgainButtonPressed();
    void OnSkipButtonPressed();
    void OnClassicButtonPressed();
    void OnFunModesButtonPressed();
    void OnCloseButtonPressed();
    void OnAddCoinButtonPressed();
    void OnMultiplayerButtonPressed();

    void OnCoinTryAgainButton();
    void OnVideoTryAgainButton();
    void OnTryAgainButton();
    void OnSkipButton();
    void OnSkipCoinButton();
    void OnClassicButton();
    void OnFunModesButton();
    void OnCloseButton();
    void OnAddCoinButton();
    // Writes the added seconds into both retry buttons' lines.
    void onSetText();
    // The paid retry's grant: restarts the level with its added time.
    void OnVideoAdCompleted();

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

  private:
    // The advert request as the window is hidden (see the contract).
    void InterstitialDisplay();
    void SetUp();
    void Restart(bool withAddedTime);
    void LeaveToChapters();
    void OnVideoCompleted(int placement);
    void OpenCoinShop();
    // The skip's completion kSkipDelay from now, charging `price` coins there (0: free).
    void ScheduleSkip(int price);
    void ShowSkipFace(const RemoteConfig* config);
    static bool SkipAvailable();

    bool setUp_ = false;
    bool done_ = false;
    Purpose pendingVideo_ = Purpose::None;
    engine::Subscription videoCompleted_;
    engine::Subscription videoFailed_;
};

}  // namespace spotdiff
