#pragma once

#include <string>
#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Bindings.h"
#include "engine/Notice.h"
#include "engine/Ref.h"
#include "engine/Text.h"
#include "frame/windows/BackHandler.h"
#include "platform/DeviceOrientation.h"
#include "profile/AdPlacement.h"

namespace spotdiff {

class Gameplay;
class RemoteConfig;

// The family of rescue windows opened over the paused level screen when the level is about to
// be lost. Each offers to go on (by a rewarded video or by coins), to skip the level, or to give
// up. The three windows differ only in their Terms and in what their grant hands to the level
// screen (RescueTimePopup, RescueAttemptPopup, RescueRemainingPopup).
//
// Contract:
// - On becoming active for the first time the window counts itself in `Gameplay::rescueCall`;
//   the first rescue of a level play (count 1) costs the first price, every later one the later
//   price and also grants `rescue_free_hint_count` free hints (the attempt rescue's video path
//   none while `isTimerLess3`). What the window shows (coinValue, freeHints and the kind's own
//   amounts) is what the grant gives.
// - Free hints are always booked (UpdateTotalHint, free kind) before the notices are raised:
//   the grant never depends on a listener.
// - Coins: a balance below the price opens "CoinShopPopup" and takes nothing; otherwise the
//   price is booked as spent coins, reported at the kind's spend location, and the rescue is
//   accepted. Each offer charges at most once. The skip's price (`level_skip_coin` as it is,
//   a negative one as 0) is taken by the skip's completion 0.5 s after the press, where the
//   skip is recorded (LevelSkip::Complete), with input closed until then.
// - The rescue video of the time rescue closes input for 2 s once it shows (not offline, not
//   without a video).
// - Videos: the window remembers the purpose it asked a video for (rescue or skip) and acts on
//   a completed notice only for that placement and that purpose, whatever window is on top; a
//   failed or early-closed video grants nothing and the window waits again.
// - Accepting closes the window through the stack's back rule, books the free hints, then
//   hands the grant to the level screen.
// - Giving up (the give-up button, or the back key while waiting) takes the window off the
//   stack (PopScreeen: no closed notice, no back rule), stores the kind's key, destroys the
//   window and starts the level screen's end a frame later: a win for bonus levels (and night and
//   speed levels of the early-chapter test group; the remaining-difference rescue: the group
//   alone), else a loss, which opens "LevelFailedPopup_New".
// - The skip takes its form once, 0.1 s after opening: free, by video or by coins
//   (`level_skip_coin`). The completion itself belongs to the level skip
//   (LevelSkip::CompleteSelectedLevel); while LevelSkip::CanSkip says no for the selected
//   level, nothing is charged and the window waits again.
//
// - Reports (while the analytics hub exists): the clicks and completions of the rescue and
//   skip videos, with the kind's video location and the rescue's mode, and the skip's level,
//   location and currency.
// - The window has a portrait half "portraitModeObj" and a landscape half "landscapeModeObj"
//   (either may be absent). On opening and on each orientation notice, landscape left shows the
//   landscape half and hides the portrait one, portrait the reverse; other values leave both.
//
// Main loop only.
//
// Layout: the buttons name the handlers "OnGetItFreeButtonPressed", "OnPlayOnButtonPressed",
// "OnAddCoinButtonPressed", "OnCloseButtonPressed" and "OnSkipLevelButtonPressed". The named
// parts are found by object name anywhere in their half (the portrait ones, without halves,
// anywhere under the window); a part the layout lacks is left alone:
// - the coin labels "rescueAttemptcoinText_P1".."_P3" and "_L1".."_L3" show coinValue;
// - the offer displays: one is shown in both halves as the kind picks (first or later rescue),
//   the others are hidden; each display carries the offer labels of its case, written 0.1 s
//   after opening, a pair (portrait and landscape label) only when both labels exist;
// - the skip buttons "skipObj_P" and "skipObj_L" show their form through their children
//   "Next" (free, caption "Next/txtSkipLevelCaps"), "VideoText" (by video, captions
//   "VideoText/txtSkipLevelCaps" and "VideoText/txtWatchAD") and "CoinIcon" (by coins, the
//   price `level_skip_coin` in "CoinIcon/50_text"); "VideoIcon" stays hidden in every form.
class RescueOffer : public engine::Behaviour,
                    public engine::LayoutBound,
                    public Quillmoor::Controllers::BackHandler {
  public:
    static constexpr double kAfterDelay = 0.1;
    static constexpr double kVideoResultDelay = 0.5;
    static constexpr double kSkipDelay = 0.5;
    static constexpr float kVideoInputBlock = 2.0f;
    // Input stays closed this much past a pending skip's completion.
    static constexpr float kSkipMargin = 0.3f;

    // Raised after any rescue granted free hints (hint buttons refresh). No arguments.
    static inline engine::Notice<> OnAnyHintStatusUpdate;

    enum class SkipForm { Free, Video, Coins };
    enum class Purpose { None, Rescue, Skip };

    // What one window of the family is.
    struct Terms {
        std::string_view windowName;
        AdPlacement placement;
        std::string_view spendLocation;
        // The stored key written when the rescue is given up.
        std::string_view giveUpKey;
        // Seconds of input block before the rescue video (0 for none).
        float blockBeforeVideo;
        // The free skip form is offered without a video in the test group.
        bool freeSkipWithoutVideo;
        // Giving up counts as won in the test group whatever the mode.
        bool groupGiveUpWins;
        // The location reported for a completed rescue video.
        std::string_view videoLocation;
        // The order of the two skip-video completion reports: the rescue one first.
        bool rescueSkipReportFirst;
    };

    // The price of this rescue in coins (250 until the window is set up).
    int coinValue = 250;
    // Free hints this rescue grants (0 on a first rescue).
    int freeHints = 0;
    // An accepted offer is under way (the back key then lets the stack close the window).
    bool isButtonClicked = false;
    SkipForm skipForm = SkipForm::Coins;
    int skipCoinValue = 350;

    // The two halves of the window, found when it opens (null where the layout has none).
    engine::Ref<engine::GameObject> portraitModeObj;
    engine::Ref<engine::GameObject> landscapeModeObj;
    // The skip button of each half.
    engine::Ref<engine::GameObject> skipObj_P;
    engine::Ref<engine::GameObject> skipObj_L;
    // Labels showing coinValue (the remaining-difference rescue has no third pair).
    engine::Ref<engine::Text> rescueAttemptcoinText_P1;
    engine::Ref<engine::Text> rescueAttemptcoinText_P2;
    engine::Ref<engine::Text> rescueAttemptcoinText_P3;
    engine::Ref<engine::Text> rescueAttemptcoinText_L1;
    engine::Ref<engine::Text> rescueAttemptcoinText_L2;
    engine::Ref<engine::Text> rescueAttemptcoinText_L3;
    // The normal (first-rescue) offer display of each half.
    engine::Ref<engine::GameObject> normalAttemptPortraitObj;
    engine::Ref<engine::GameObject> normalAttemptLandscapeObj;

    void Bind(engine::Binder& binder) override;

    // Shows the half of `orientation`: landscape left the landscape half, portrait the portrait
    // half; any other value changes nothing.
    void OrientationChange(platform::ScreenOrientation orientation);

    // The purpose of the video the window asked for last (None when none is under way).
    Purpose PendingVideo() const { return pendingVideo_; }

    // Button actions (the Pressed forms run the button pattern first).
    void OnGetItFreeButtonPressed();
    void OnPlayOnButtonPressed();
    void OnAddCoinButtonPressed();
    void OnCloseButtonPressed();
    void OnSkipLevelButtonPressed();
    void OnGetItFreeButton();
    void OnPlayOnButton();
    void OnAddCoinButton();
    void OnCloseButton();
    void OnSkipLevelButton();
    void OnSkipCoinButton();
    // Accepts the rescue after its video.
    void OnVideoAdCompleted();

    // True when an offer is under way (the stack then closes the window); otherwise gives up
    // and answers false.
    bool OnBackButton();
    bool OnBackButtonPressed() override { return OnBackButton(); }
    std::string_view BackWindowName() const override { return Kind().windowName; }

    // The early-chapter test group: classic, chapter 2 or less, `abtest_level_difficulty` 3.
    static bool InTestGroup();

  protected:
    virtual const Terms& Kind() const = 0;
    // Prices from the remote settings (first rescue, later rescues).
    virtual int FirstPrice(const RemoteConfig& config) const = 0;
    virtual int LaterPrice(const RemoteConfig& config) const = 0;
    // Sets the kind's own shown amounts once the count and price are known.
    virtual void SetUpAmounts() {}
    // Whether the free hints are granted on the video path (coins always grant them).
    virtual bool HintsOnVideo() const { return true; }
    // Hands the grant to the level screen.
    virtual void Grant(Gameplay& screen) = 0;
    // Finds the kind's own displays and labels (FindObject/FindLabel in each half).
    virtual void FindOfferParts() = 0;
    // Hides every offer display, then shows the one of this rescue in both halves.
    virtual void ShowOfferDisplay() = 0;
    // Writes the kind's offer labels.
    virtual void WriteOfferTexts() = 0;
    // Whether this is a later rescue of the level play (count 2 or more).
    bool IsLaterRescue() const { return rescueCount_ > 1; }
    // The free hints a later rescue names and grants (`rescue_free_hint_count`, at least 0).
    int LaterRescueHints() const;

    enum class Half { Portrait, Landscape };
    // The object or label named `name` in `half` (depth first, inactive ones included).
    engine::Ref<engine::GameObject> FindObject(Half half, std::string_view name) const;
    engine::Ref<engine::Text> FindLabel(Half half, std::string_view name) const;
    // Writes `text` into both labels, only when both exist.
    static void WritePair(const engine::Ref<engine::Text>& portrait,
                          const engine::Ref<engine::Text>& landscape, const std::string& text);
    // Shows or hides the display of both halves (absent ones are skipped).
    static void ShowPair(const engine::Ref<engine::GameObject>& portrait,
                         const engine::Ref<engine::GameObject>& landscape, bool shown);
    // Shows the display's "btnGreen" variant and hides its "btnOrange" one.
    static void ShowGreenButton(const engine::Ref<engine::GameObject>& display);
    // Raises the kind's own hint notice.
    virtual void RaiseHintNotice() = 0;

    void OnEnable() override;
    void OnDestroy() override;

  private:
    void SetUp();
    void FindParts();
    bool GiveUpCountsAsWon() const;
    void ChooseSkipForm();
    void WriteLabels();
    void ShowSkipForm();
    void Accept(bool byVideo);
    void OnVideoCompleted(AdPlacement placement);
    void OnVideoFailed(AdPlacement placement);
    void OpenCoinShop();
    // Completes the skip, charging `price` coins there (0: free or paid by a video).
    void RunSkip(int price);
    void ReportSkip(bool byVideo) const;
    bool Charge(int price, const char* location);
    bool SkipAvailable() const;

    bool setUp_ = false;
    int rescueCount_ = 1;
    bool accepted_ = false;
    bool gaveUp_ = false;
    Purpose pendingVideo_ = Purpose::None;
    engine::Subscription videoCompleted_;
    engine::Subscription videoFailed_;
    engine::Subscription orientationChanged_;
};

}  // namespace spotdiff
