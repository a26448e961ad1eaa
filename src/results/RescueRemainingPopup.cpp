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

std::string RescueRemainingPopup::OfferText() const {
    LocaleManager* texts = LocaleManager::Instance();
    if (freeHints <= 0)
        return texts->GetTextFromID("txtGetMoreTriesSpeedMode");
    if (freeHints == 1)
        return texts->GetTextFromID("txtGetMoreTriesandHintSpeedMode");
    const TextFormation hints("@@@", std::to_string(freeHints));
    return texts->GetFormattedTextFromID("txtGetMoreTriesandHintSpeedModes",
                                         TextFormation("###", ""), &hints);
}

}  // namespace spotdiff
