#pragma once

#include "engine/Behaviour.h"
#include "engine/Bindings.h"
#include "engine/Notice.h"
#include "engine/Ref.h"
#include "engine/Text.h"

namespace spotdiff {

// The level-start boost offer (window "BoostPopup"), opened by the level screen's start over
// the paused level: `boost_video_extra_timer` more seconds for a rewarded video (placement
// BoostPopup) or for `boost_coin_value` coins, or a start without extra time.
//
// Contract:
// - The coin button's press closes input for 2 s and plays the tap sound; its action, 0.5 s
//   later, charges once, booked as spent coins at the location "boost"; with too few coins it
//   opens "CoinShopPopup" upright (UprightWindow) and takes nothing.
// - A completed video counts only when this window asked for it: "VideoPlayedInGamePlay" = 1,
//   "StartOrNotNow" + 1 and "DirectStart" = 0 unless it was 1. Coin boosts count nothing.
// - Either boost sets `Gameplay::isBoostTimeAdd` (the level screen adds the time once when the
//   window has gone) and closes the window through the back rule. The start button stores
//   "DirectStart" = 1. The back key closes the window as an ordinary popup and stores nothing.
// - When hidden the window clears `Gameplay::IsboostAvailable`, which lets the level go on.
// - Opening without a ready video shows the coin offer (its price in `coinText`) in place of
//   the video offer, for the window's life. The texts show `boost_video_extra_timer` 0.1 s
//   later ("txtNeedExtraTimeDesc_coin" with the coin offer, else "txtNeedExtraTimeDesc").
// - From the first frame the start and not-now buttons are hidden; `boost_startbutton_delay`
//   seconds later one of them pops in (scaled up over 0.3 s): the start button once the player
//   has started a level with it ("DirectStart" not 0), else the not-now button after
//   `boost_start_notnow_count` video boosts ("StartOrNotNow"), else the start button. The
//   not-now button shares the start action but stores nothing.
//
// Layout elements, each optional: "MainContent/BtnStart" and "MainContent/BtnNotNow" (the two
// buttons), "MainContent/BtnVideo" and "MainContent/BtnCoins" (the two offers), their labels
// "MainContent/BtnVideo/Text" and "MainContent/BtnCoins/Text", the price
// "MainContent/BtnCoins/Price" and the description "MainContent/Description".
// Handlers: "OnGetItFreeButtonPressed", "OnCoinButtonPressed", "OnStartButtonPressed".
class BoostPopup : public engine::Behaviour, public engine::LayoutBound {
  public:
    static constexpr double kVideoResultDelay = 0.5;
    static constexpr double kCoinActionDelay = 0.5;
    static constexpr float kCoinInputBlock = 2.0f;
    static constexpr const char* kSpendLocation = "boost";

    static constexpr double kTextDelay = 0.1;
    static constexpr double kPopInSeconds = 0.3;

    int coinValue = 150;

    // Found when the window opens; null where the layout has none.
    engine::Ref<engine::GameObject> startButtonTrans;
    engine::Ref<engine::GameObject> notNowButtonTrans;
    engine::Ref<engine::GameObject> videoButton;
    engine::Ref<engine::GameObject> coinButton;
    engine::Ref<engine::Text> coinText;
    engine::Ref<engine::Text> desc_text;
    engine::Ref<engine::Text> videoBtn_text;
    engine::Ref<engine::Text> coinBtn_text;

    void Bind(engine::Binder& binder) override;

    void OnGetItFreeButtonPressed();
    void OnCoinButtonPressed();
    void OnStartButtonPressed();
    void OnGetItFreeButton();
    void OnCoinButton();
    void OnStartButton();
    void OnVideoAdCompleted();
    // The texts of the description and the two offers.
    void setText();

  protected:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

  private:
    void Close();
    void FindElements();
    void ShowChosenButton();

    bool asked_ = false;
    bool done_ = false;
    engine::Subscription videoCompleted_;
    engine::Subscription videoFailed_;
};

}  // namespace spotdiff
