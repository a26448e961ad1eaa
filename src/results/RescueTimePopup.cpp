#include "results/RescueTimePopup.h"

#include "frame/localisation/LocaleManager.h"
#include "frame/localisation/TextFormation.h"
#include "play/Gameplay.h"
#include "play/TimeAdditions.h"
#include "profile/RemoteConfig.h"

namespace spotdiff {

const RescueOffer::Terms& RescueTimePopup::Kind() const {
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

void RescueTimePopup::SetUpAmounts() {
    // Shown from the level screen's own rescue amount, so the offer says what it grants.
    if (const Gameplay* screen = Gameplay::Existing())
        secondsValue =
            static_cast<int>(TimeAdditions::AmountOf(*screen, TimeAdditions::Case::Rescue));
}

void RescueTimePopup::Grant(Gameplay& screen) {
    screen.OnTimerAdded(false, false, false);
}

std::string RescueTimePopup::OfferText() const {
    LocaleManager* texts = LocaleManager::Instance();
    const std::string seconds = std::to_string(secondsValue);
    if (freeHints <= 0)
        return texts->GetFormattedTextFromID("txtRescueTimeHint", TextFormation("###", seconds));
    if (freeHints == 1)
        return texts->GetFormattedTextFromID("txtRescueGetHint", TextFormation("###", seconds));
    const TextFormation hints("@@@", std::to_string(freeHints));
    return texts->GetFormattedTextFromID("txtRescueGetHints", TextFormation("###", seconds),
                                         &hints);
}

}  // namespace spotdiff
