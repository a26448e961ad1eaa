#pragma once

#include "engine/Notice.h"
#include "results/RescueOffer.h"

namespace spotdiff {

// The attempt rescue offered at the third miss (window "RescueAttemptABTestPopup"): the misses
// return to zero and `attemptValue` hearts come back (`rescue_extra_attempt` as the level screen
// refills them, so the offer shows what it grants); with `isTimerLess3` set by the opener the
// level screen also adds `secondsValue` seconds. Prices `rescue_attemp_coin` /
// `rescue_second_attemp_coin`, video placement RescueAttempScreen, spend location
// "rescue_attemp"; giving up stores "RescueAttempt". See RescueOffer.
class RescueAttemptPopup : public RescueOffer {
  public:
    // Raised when this rescue granted free hints (hint buttons refresh). No arguments.
    static inline engine::Notice<> OnHintStatusUpdate;

    // Hearts shown and restored.
    int attemptValue = 3;
    // Set by the opener when little time is left; the video path then grants no free hints.
    bool isTimerLess3 = false;
    // Seconds added with the hearts when little time is left (`rescue_extra_timer_attempt`, in
    // night mode `nightmode_rescue_extra_timer`).
    float secondsValue = 15.0f;

    // Offer displays: normal on the first rescue, extra-seconds on later ones; the extra-hint
    // display belongs to the time rescue's design and stays hidden here.
    engine::Ref<engine::GameObject> extraSecPortraitObj;
    engine::Ref<engine::GameObject> extraSecLandscapeObj;
    engine::Ref<engine::GameObject> extraHintPortraitObj;
    engine::Ref<engine::GameObject> extraHintLandscapeObj;
    // The normal display's offer ("txtGetMoreTries", with little time "txtGetMoreTriesLessTime")
    // and the extra-seconds display's two offers ("txtGetAttemptsTime", with several hints
    // "txtGetAttemptsTimes", with little time "txtGetMoreTriesLessTime").
    engine::Ref<engine::Text> rescueAttemptPortraitText;
    engine::Ref<engine::Text> rescueAttemptLandscapeText;
    engine::Ref<engine::Text> rescueAttemptWithSecondsPortraitText_1;
    engine::Ref<engine::Text> rescueAttemptWithSecondsPortraitText_2;
    engine::Ref<engine::Text> rescueAttemptWithSecondsLandscapeText_1;
    engine::Ref<engine::Text> rescueAttemptWithSecondsLandscapeText_2;

  protected:
    const Terms& Kind() const override;
    int FirstPrice(const RemoteConfig& config) const override;
    int LaterPrice(const RemoteConfig& config) const override;
    void SetUpAmounts() override;
    bool HintsOnVideo() const override { return !isTimerLess3; }
    void Grant(Gameplay& screen) override;
    void FindOfferParts() override;
    void ShowOfferDisplay() override;
    void WriteOfferTexts() override;
    void RaiseHintNotice() override { OnHintStatusUpdate.Raise(); }
};

}  // namespace spotdiff
