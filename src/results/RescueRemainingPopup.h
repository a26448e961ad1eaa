#pragma once

#include "engine/Notice.h"
#include "results/RescueOffer.h"

namespace spotdiff {

// The speed mode's remaining-difference rescue (window "RescueRemainingABTestPopup"): the
// current (first missed) difference is played again with its full time. Prices
// `rescue_remaining_coin_speedmode` / `rescue_second_remaining_coin_speedmode`, video placement
// RescueRemainingPopup, spend location "rescue_reminingDifference"; giving up stores
// "RescueTime" and counts as won only in the early-chapter test group. Without a video its
// skip always takes the coin form. See RescueOffer.
class RescueRemainingPopup : public RescueOffer {
  public:
    // Raised when this rescue granted free hints (hint buttons refresh). No arguments.
    static inline engine::Notice<> OnHintStatusUpdate;

    // The offer display, shown on every rescue; the normal display stays hidden here.
    engine::Ref<engine::GameObject> extraDiffPortraitObj;
    engine::Ref<engine::GameObject> extraDiffLandscapeObj;
    // Its offer: "txtGetMoreTriesSpeedMode" on the first rescue, later
    // "txtGetMoreTriesandHintSpeedMode" (several hints "txtGetMoreTriesandHintSpeedModes").
    engine::Ref<engine::Text> rescueSecondsPortraitText_1;
    engine::Ref<engine::Text> rescueSecondsLandscapeText_1;

  protected:
    const Terms& Kind() const override;
    int FirstPrice(const RemoteConfig& config) const override;
    int LaterPrice(const RemoteConfig& config) const override;
    void Grant(Gameplay& screen) override;
    void FindOfferParts() override;
    void ShowOfferDisplay() override;
    void WriteOfferTexts() override;
    void RaiseHintNotice() override { OnHintStatusUpdate.Raise(); }
};

}  // namespace spotdiff
