/*
 * Supplies what is particular to the attempt rescue: its terms, prices, amounts, displays and
 * wording, which RescueOffer asks for through virtual calls. The base class first has the layout
 * parts found, then takes a price, sets the amounts and shows a display, and writes the texts only
 * after a delay, so each step can use what the earlier ones stored. The grant comes last, once the
 * player has paid coins or finished a video.
 */
#include "results/RescueAttemptPopup.h"

#include "frame/localisation/LocaleManager.h"
#include "frame/localisation/TextFormation.h"
#include "play/Gameplay.h"
#include "play/MissRoutine.h"
#include "play/TimeAdditions.h"
#include "profile/RemoteConfig.h"

namespace spotdiff {

// The static is built once and shared by all windows of this class, so the returned reference
// stays valid. The values are matched to the fields of Terms by position: reordering either side
// changes their meaning.
const RescueOffer::Terms& RescueAttemptPopup::Kind() const {
    static const Terms terms{"RescueAttemptABTestPopup",
                             AdPlacement::RescueAttempScreen,
                             "rescue_attemp",
                             "RescueAttempt",
                             0.0f,
                             true,
                             false,
                             "ingame_rescue_attempt",
                             false};
    return terms;
}

int RescueAttemptPopup::FirstPrice(const RemoteConfig& config) const {
    return config.rescue_attemp_coin;
}

int RescueAttemptPopup::LaterPrice(const RemoteConfig& config) const {
    return config.rescue_second_attemp_coin;
}

// Without a remote config the hearts come from clamping 0, while secondsValue keeps its default of
// 15. RescueOffer calls this before it shows the display.
void RescueAttemptPopup::SetUpAmounts() {
    const RemoteConfig* config = RemoteConfig::Existing();
    attemptValue =
        MissRoutine::ClampedExtraAttempts(config != nullptr ? config->rescue_extra_attempt : 0);
    if (config != nullptr)
        secondsValue = Gameplay::CurrentMode() == GameModes::NightMode
                           ? config->nightmode_rescue_extra_timer
                           : config->rescue_extra_timer_attempt;
}

void RescueAttemptPopup::Grant(Gameplay& screen) {
    screen.OnAttemptAdded();
}

void RescueAttemptPopup::FindOfferParts() {
    extraSecPortraitObj = FindObject(Half::Portrait, "extraSecPortraitObj");
    extraSecLandscapeObj = FindObject(Half::Landscape, "extraSecLandscapeObj");
    extraHintPortraitObj = FindObject(Half::Portrait, "extraHintPortraitObj");
    extraHintLandscapeObj = FindObject(Half::Landscape, "extraHintLandscapeObj");
    rescueAttemptPortraitText = FindLabel(Half::Portrait, "rescueAttemptPortraitText");
    rescueAttemptLandscapeText = FindLabel(Half::Landscape, "rescueAttemptLandscapeText");
    rescueAttemptWithSecondsPortraitText_1 =
        FindLabel(Half::Portrait, "rescueAttemptWithSecondsPortraitText_1");
    rescueAttemptWithSecondsPortraitText_2 =
        FindLabel(Half::Portrait, "rescueAttemptWithSecondsPortraitText_2");
    rescueAttemptWithSecondsLandscapeText_1 =
        FindLabel(Half::Landscape, "rescueAttemptWithSecondsLandscapeText_1");
    rescueAttemptWithSecondsLandscapeText_2 =
        FindLabel(Half::Landscape, "rescueAttemptWithSecondsLandscapeText_2");
}

// All three pairs are hidden first, so exactly one kind of display remains whatever the layout had
// switched on.
void RescueAttemptPopup::ShowOfferDisplay() {
    ShowPair(normalAttemptPortraitObj, normalAttemptLandscapeObj, false);
    ShowPair(extraSecPortraitObj, extraSecLandscapeObj, false);
    ShowPair(extraHintPortraitObj, extraHintLandscapeObj, false);
    if (IsLaterRescue())
        ShowPair(extraSecPortraitObj, extraSecLandscapeObj, true);
    else
        ShowPair(normalAttemptPortraitObj, normalAttemptLandscapeObj, true);
}

void RescueAttemptPopup::WriteOfferTexts() {
    LocaleManager* texts = LocaleManager::Instance();
    const TextFormation tries("###", std::to_string(attemptValue));
    const TextFormation seconds("@@@", TimeAdditions::AmountText(secondsValue));
    const std::string lessTime =
        isTimerLess3 ? texts->GetFormattedTextFromID("txtGetMoreTriesLessTime", tries, &seconds)
                     : std::string();
    std::string withSeconds = lessTime;
    if (!isTimerLess3) {
        // LaterRescueHints is read instead of freeHints because freeHints is 0 on a first rescue,
        // while these texts are written on each one.
        const int hintCount = LaterRescueHints();
        const TextFormation hints("@@@", std::to_string(hintCount));
        // With 3 hearts and 2 hints the plural text gets 3 for ### and 2 for @@@; with exactly 1
        // hint the singular text gets only the hearts.
        withSeconds = hintCount == 1
                          ? texts->GetFormattedTextFromID("txtGetAttemptsTime", tries)
                          : texts->GetFormattedTextFromID("txtGetAttemptsTimes", tries, &hints);
    }
    WritePair(rescueAttemptWithSecondsPortraitText_1, rescueAttemptWithSecondsLandscapeText_1,
              withSeconds);
    WritePair(rescueAttemptWithSecondsPortraitText_2, rescueAttemptWithSecondsLandscapeText_2,
              withSeconds);
    WritePair(rescueAttemptPortraitText, rescueAttemptLandscapeText,
              isTimerLess3 ? lessTime : texts->GetFormattedTextFromID("txtGetMoreTries", tries));
    // The green button belongs to the extra-seconds display, so switching it here has no visible
    // effect while a first rescue keeps that display hidden.
    ShowGreenButton(extraSecPortraitObj);
    ShowGreenButton(extraSecLandscapeObj);
}

}  // namespace spotdiff
