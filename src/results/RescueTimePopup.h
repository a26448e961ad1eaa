#pragma once

#include "engine/Notice.h"
#include "results/RescueOffer.h"

namespace spotdiff {

// The time rescue offered when the countdown runs out (window "RescueTimeABTestPopup"): the
// countdown restarts at `secondsValue` (`rescue_extra_timer`, in night mode
// `nightmode_rescue_extra_timer`), the seconds the offer shows. Prices `rescue_time_coin` /
// `rescue_second_time_coin`, video placement RescueTimePopup (a 2 s input block before it),
// spend location "rescue_time"; giving up stores "RescueTime". See RescueOffer.
class RescueTimePopup : public RescueOffer {
  public:
    // Raised when this rescue granted free hints (hint buttons refresh). No arguments.
    static inline engine::Notice<> OnHintStatusUpdate;

    // The rescue seconds shown and granted (whole seconds).
    int secondsValue = 30;

    // Offer displays: normal on the first rescue, extra-hint on later ones; the extra-seconds
    // display belongs to the attempt rescue's design and stays hidden here.
    engine::Ref<engine::GameObject> extraHintPortraitObj;
    engine::Ref<engine::GameObject> extraHintLandscapeObj;
    engine::Ref<engine::GameObject> extraSecPortraitObj;
    engine::Ref<engine::GameObject> extraSecLandscapeObj;
    // The normal display's offer ("txtRescueTimeHint") and the extra-hint display's two offers
    // ("txtRescueGetHint", with several hints "txtRescueGetHints").
    engine::Ref<engine::Text> rescueSecondsPortraitText;
    engine::Ref<engine::Text> rescueSecondsLandscapeText;
    engine::Ref<engine::Text> rescueSecondsWithHintPortraitText_1;
    engine::Ref<engine::Text> rescueSecondsWithHintPortraitText_2;
    engine::Ref<engine::Text> rescueSecondsWithHintLandscapeText_1;
    engine::Ref<engine::Text> rescueSecondsWithHintLandscapeText_2;

  protected:
    const Terms& Kind() const override;
    int FirstPrice(const RemoteConfig& config) const override;
    int LaterPrice(const RemoteConfig& config) const override;
    void SetUpAmounts() override;
    void Grant(Gameplay& screen) override;
    void FindOfferParts() override;
    void ShowOfferDisplay() override;
    void WriteOfferTexts() override;
    void RaiseHintNotice() override { OnHintStatusUpdate.Raise(); }
};

}  // namespace spotdiff
