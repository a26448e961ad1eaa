#pragma once

#include <string>
#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Bindings.h"
#include "engine/GameObject.h"
#include "engine/Notice.h"
#include "engine/Ref.h"
#include "engine/Text.h"
#include "profile/AdPlacement.h"
#include "results/LevelSkip.h"

namespace spotdiff {

// The skip offer (window "StuckOnLevelPopup"): the player skips one level for a rewarded video
// or `level_skip_coin` coins, or goes to the coin shop. The chapter screen opens it for its
// newest level (OpenFromChapterScreen, source "Episode"); the sources "Rescue" and "LevelFail"
// complete the skip as the rescue and failed windows do and go on to the next level.
//
// Contract:
// - The level skipped is the one the offer was opened for (`target`), decided with the game
//   type and the open-levels variant when it opens; an event skip reports and records that
//   event level.
// - On becoming active `coinValue` becomes `level_skip_coin` (as it is; a negative one as 0)
//   and shows in `coinText`.
// - Video: the button asks through VideoOffer (offline: "ConnectionLostPopup"; no video:
//   "WatchMoreVideosPopup"), at the source's placement. The window acts only on the completed
//   notice of the video it asked for; a failed video changes nothing.
// - Coins: too few opens "CoinShopPopup" upright (UprightWindow) and takes nothing. Otherwise
//   the skip's conditions are checked first (a source, this offer on top, the chapter screen
//   open for "Episode", a level that can be skipped); the coins are then taken as spent
//   coins, once, by the skip's completion where it records the level (LevelSkip::Complete).
//   The add-coins button opens the coin shop upright too.
// - A chapter-screen skip records the level (LevelSkip, kFromChapterScreen), lets the chapter
//   screen show it done and its next level as the newest, and opens
//   "SuccessFullySkipLevelPopup" over the offer, whose OK closes both. The other sources run
//   the full skip 0.5 s later (the stack unwinds to the level screen and the next level opens).
// - Reports (while the analytics hub exists): "level_skip" with the skipped level, the video
//   location and skip location of the source, the currency ("video" or "coin") once.
// - Hidden: leaves the video notices and frees a level screen's orientation lock.
//
// Main loop only. Layout: "MainContent/BtnCoin/Price" (coinText), "MainContent/BtnVideo"
// (videoButton); handlers "OnSkipVideoButtonPressed", "OnSkipCoinButtonPressed",
// "OnAddCoinButtonPressed", "OnCloseButtonPressed".
class StuckOnLevelPopup : public engine::Behaviour, public engine::LayoutBound {
  public:
    static constexpr const char* kWindowName = "StuckOnLevelPopup";
    static constexpr float kEpisodeSkipBlock = 1.0f;
    static constexpr float kLevelSkipBlock = 2.0f;
    static constexpr double kSkipDelay = 0.5;

    // The source tag ("Episode", "Rescue" or "LevelFail"); empty until the opener sets it.
    std::string fromSpawnThisScreen;
    int coinValue = 350;
    engine::Ref<engine::Text> coinText;
    engine::Ref<engine::GameObject> videoButton;
    // The skip under way was started by the video button.
    bool onVideoBtnPress = false;
    // The level this offer skips.
    LevelSkip::Target target;

    // Opens the offer for level `levelNo` of the chapter screen's game type, with the source
    // "Episode". Null (nothing opened) without a window stack or such a level.
    static StuckOnLevelPopup* OpenFromChapterScreen(int levelNo);

    void Bind(engine::Binder& binder) override;

    void OnSkipVideoButtonPressed();
    void OnSkipCoinButtonPressed();
    void OnAddCoinButtonPressed();
    void OnCloseButtonPressed();
    void OnSkipVideoButton();
    void OnSkipCoinButton();
    void OnAddCoinButton();
    void OnCloseButton();

    // The rewarded-video notices (joined while the offer is active).
    void AdMobAds_OnAdVideoCompleted(AdPlacement placement);
    void AdMobAds_OnAdVideoFailed(AdPlacement placement);

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    enum class Source { None, Rescue, Episode, LevelFail };
    Source SourceOfTag() const;
    static AdPlacement PlacementOf(Source source);
    // The skip's conditions for `source`, checked before anything is charged.
    bool CanCompleteNow(Source source) const;
    // Runs the skip of `source`; `byVideo` says which currency paid.
    // Completes the skip, charging `price` coins where it is recorded (0: paid by a video).
    void CompleteSkip(Source source, bool byVideo, int price);
    void Report(Source source, bool byVideo) const;

    bool done_ = false;
    bool videoAsked_ = false;
    engine::Subscription videoCompleted_;
    engine::Subscription videoFailed_;
};

}  // namespace spotdiff
