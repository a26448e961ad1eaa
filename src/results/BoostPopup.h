#pragma once

#include "engine/Behaviour.h"
#include "engine/Bindings.h"
#include "engine/Notice.h"

namespace spotdiff {

// The level-start boost offer (window "BoostPopup"), opened by the level screen's start over
// the paused level: `boost_video_extra_timer` more seconds for a rewarded video (placement
// BoostPopup) or for `boost_coin_value` coins, or a start without extra time.
//
// Contract:
// - The coin boost charges once, booked as spent coins at the location "boost"; with too few
//   coins it opens "CoinShopPopup" and takes nothing.
// - A completed video counts only when this window asked for it: "VideoPlayedInGamePlay" = 1,
//   "StartOrNotNow" + 1 and "DirectStart" = 0 unless it was 1. Coin boosts count nothing.
// - Either boost sets `Gameplay::isBoostTimeAdd` (the level screen adds the time once when the
//   window has gone) and closes the window through the back rule. The start button stores
//   "DirectStart" = 1. The back key closes the window as an ordinary popup and stores nothing.
// - When hidden the window clears `Gameplay::IsboostAvailable`, which lets the level go on.
//
// Handlers: "OnGetItFreeButtonPressed", "OnCoinButtonPressed", "OnStartButtonPressed".
class BoostPopup : public engine::Behaviour, public engine::LayoutBound {
  public:
    static constexpr double kVideoResultDelay = 0.5;
    static constexpr double kCoinActionDelay = 0.5;
    static constexpr float kCoinInputBlock = 2.0f;
    static constexpr const char* kSpendLocation = "boost";

    int coinValue = 150;

    void Bind(engine::Binder& binder) override;

    void OnGetItFreeButtonPressed();
    void OnCoinButtonPressed();
    void OnStartButtonPressed();
    void OnGetItFreeButton();
    void OnCoinButton();
    void OnStartButton();
    void OnVideoAdCompleted();

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Close();

    bool asked_ = false;
    bool done_ = false;
    engine::Subscription videoCompleted_;
    engine::Subscription videoFailed_;
};

}  // namespace spotdiff
