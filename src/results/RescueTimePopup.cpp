/*
 * Supplies the time rescue's terms, prices, grant and offer text to the flow in RescueOffer.
 * SetUpAmounts takes the seconds from the level screen, and WriteOfferTexts puts them into the
 * labels, so the amount must be set before the texts are written. FindOfferParts likewise comes
 * before the two methods that show displays and write labels. The rescue count decides which
 * display is visible, while the texts are written for both cases.
 */
#include "results/RescueTimePopup.h"

#include "frame/localisation/LocaleManager.h"
#include "frame/localisation/TextFormation.h"
#include "play/Gameplay.h"
#include "play/TimeAdditions.h"
#include "profile/RemoteConfig.h"

namespace spotdiff {

const RescueOffer::Terms& RescueTimePopup::Kind() const {
    // Values in the field order of Terms: a 2 s input block before the video, a free skip form
    // without a video in the test group, and no win for the group merely for giving up. The
    // give-up key is the same one the remaining-difference rescue uses, so the stored key alone
    // does not tell the two apart.
    static const Terms terms{"RescueTimeABTestPopup",
                             AdPlacement::RescueTimePopup,
                             "rescue_time",
                             "RescueTime",
                             2.0f,
                             true,
                             false,
                             "ingame_rescue_time",
                             true};
    return terms;
}

int RescueTimePopup::FirstPrice(const RemoteConfig& config) const {
    return config.rescue_time_coin;
}

int RescueTimePopup::LaterPrice(const RemoteConfig& config) const {
    return config.rescue_second_time_coin;
}

// Without a level screen secondsValue keeps its default of 30. The cast drops any fraction, so
// 45.9 would be shown as 45.
void RescueTimePopup::SetUpAmounts() {
    // Shown from the level screen's own rescue amount, so the offer says what it grants.
    if (const Gameplay* screen = Gameplay::Existing())
        secondsValue =
            static_cast<int>(TimeAdditions::AmountOf(screen->Parts(), TimeAdditions::Case::Rescue));
}

// No amount is handed over, so changing secondsValue alters the offer's wording but not what this
// call passes to the level screen.
void RescueTimePopup::Grant(Gameplay& screen) {
    screen.OnTimerAdded(false, false, false);
}

void RescueTimePopup::FindOfferParts() {
    extraHintPortraitObj = FindObject(Half::Portrait, "extraHintPortraitObj");
    extraHintLandscapeObj = FindObject(Half::Landscape, "extraHintLandscapeObj");
    extraSecPortraitObj = FindObject(Half::Portrait, "extraSecPortraitObj");
    extraSecLandscapeObj = FindObject(Half::Landscape, "extraSecLandscapeObj");
    rescueSecondsPortraitText = FindLabel(Half::Portrait, "rescueSecondsPortraitText");
    rescueSecondsLandscapeText = FindLabel(Half::Landscape, "rescueSecondsLandscapeText");
    rescueSecondsWithHintPortraitText_1 =
        FindLabel(Half::Portrait, "rescueSecondsWithHintPortraitText_1");
    rescueSecondsWithHintPortraitText_2 =
        FindLabel(Half::Portrait, "rescueSecondsWithHintPortraitText_2");
    rescueSecondsWithHintLandscapeText_1 =
        FindLabel(Half::Landscape, "rescueSecondsWithHintLandscapeText_1");
    rescueSecondsWithHintLandscapeText_2 =
        FindLabel(Half::Landscape, "rescueSecondsWithHintLandscapeText_2");
}

// Hiding the three displays first makes the result independent of which ones the layout left
// active; exactly one pair is then shown.
void RescueTimePopup::ShowOfferDisplay() {
    ShowPair(normalAttemptPortraitObj, normalAttemptLandscapeObj, false);
    ShowPair(extraHintPortraitObj, extraHintLandscapeObj, false);
    ShowPair(extraSecPortraitObj, extraSecLandscapeObj, false);
    if (IsLaterRescue())
        ShowPair(extraHintPortraitObj, extraHintLandscapeObj, true);
    else
        ShowPair(normalAttemptPortraitObj, normalAttemptLandscapeObj, true);
}

void RescueTimePopup::WriteOfferTexts() {
    LocaleManager* texts = LocaleManager::Instance();
    const TextFormation seconds("###", std::to_string(secondsValue));
    const int hintCount = LaterRescueHints();
    std::string withHints;
    // Only a count of 1 takes the singular text. With 30 seconds and 2 hints, "###" becomes 30 and
    // "@@@" becomes 2 in the plural one; a count of 0 also goes this way.
    if (hintCount == 1) {
        withHints = texts->GetFormattedTextFromID("txtRescueGetHint", seconds);
    } else {
        const TextFormation hints("@@@", std::to_string(hintCount));
        withHints = texts->GetFormattedTextFromID("txtRescueGetHints", seconds, &hints);
    }
    // Both hint labels of a half carry the same sentence. WritePair skips a pair when either label
    // is absent.
    WritePair(rescueSecondsWithHintPortraitText_1, rescueSecondsWithHintLandscapeText_1, withHints);
    WritePair(rescueSecondsWithHintPortraitText_2, rescueSecondsWithHintLandscapeText_2, withHints);
    WritePair(rescueSecondsPortraitText, rescueSecondsLandscapeText,
              texts->GetFormattedTextFromID("txtRescueTimeHint", seconds));
    ShowGreenButton(extraSecPortraitObj);
    ShowGreenButton(extraSecLandscapeObj);
}

}  // namespace spotdiff
