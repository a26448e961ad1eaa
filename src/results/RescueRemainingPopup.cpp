/*
 * Supplies what sets the remaining-difference rescue apart from the other offers: its terms, its
 * two prices, its grant and its offer text. RescueOffer runs the flow and reaches these overrides
 * through its virtual methods. FindOfferParts fills the references that ShowOfferDisplay and
 * WriteOfferTexts then use, so it has to run before them.
 */
#include "results/RescueRemainingPopup.h"

#include "frame/localisation/LocaleManager.h"
#include "frame/localisation/TextFormation.h"
#include "play/Gameplay.h"
#include "profile/RemoteConfig.h"

namespace spotdiff {

const RescueOffer::Terms& RescueRemainingPopup::Kind() const {
    static const Terms terms{"RescueRemainingABTestPopup",
                             AdPlacement::RescueRemainingPopup,
                             "rescue_reminingDifference",
                             "RescueTime",
                             0.0f,
                             false,
                             true,
                             "ingame_rescue_speedmode",
                             true};
    return terms;
}

int RescueRemainingPopup::FirstPrice(const RemoteConfig& config) const {
    return config.rescue_remaining_coin_speedmode;
}

int RescueRemainingPopup::LaterPrice(const RemoteConfig& config) const {
    return config.rescue_second_remaining_coin_speedmode;
}

void RescueRemainingPopup::Grant(Gameplay& screen) {
    screen.OnDifferenceAdded();
}

void RescueRemainingPopup::FindOfferParts() {
    extraDiffPortraitObj = FindObject(Half::Portrait, "extraDiffPortraitObj");
    extraDiffLandscapeObj = FindObject(Half::Landscape, "extraDiffLandscapeObj");
    rescueSecondsPortraitText_1 = FindLabel(Half::Portrait, "rescueSecondsPortraitText_1");
    rescueSecondsLandscapeText_1 = FindLabel(Half::Landscape, "rescueSecondsLandscapeText_1");
}

void RescueRemainingPopup::ShowOfferDisplay() {
    // The first rescue uses the extra-difference display too, so the rescue count plays no part
    // here.
    ShowPair(normalAttemptPortraitObj, normalAttemptLandscapeObj, false);
    ShowPair(extraDiffPortraitObj, extraDiffLandscapeObj, true);
}

void RescueRemainingPopup::WriteOfferTexts() {
    LocaleManager* texts = LocaleManager::Instance();
    std::string offer;
    const int hintCount = LaterRescueHints();
    // A first rescue names no hints. On later ones exactly 1 hint takes the singular text, while
    // 0, 2 or more take the plural one with the number put in for "@@@".
    if (!IsLaterRescue()) {
        offer = texts->GetTextFromID("txtGetMoreTriesSpeedMode");
    } else if (hintCount == 1) {
        offer = texts->GetTextFromID("txtGetMoreTriesandHintSpeedMode");
    } else {
        const TextFormation hints("@@@", std::to_string(hintCount));
        // The offer has no seconds to name, so "###" is given an empty text.
        offer = texts->GetFormattedTextFromID("txtGetMoreTriesandHintSpeedModes",
                                              TextFormation("###", ""), &hints);
    }
    WritePair(rescueSecondsPortraitText_1, rescueSecondsLandscapeText_1, offer);
    ShowGreenButton(extraDiffPortraitObj);
    ShowGreenButton(extraDiffLandscapeObj);
}

}  // namespace spotdiff
