#include "results/RescueAttemptPopup.h"

#include "frame/localisation/LocaleManager.h"
#include "frame/localisation/TextFormation.h"
#include "play/Gameplay.h"
#include "play/MissRoutine.h"
#include "play/TimeAdditions.h"
#include "profile/RemoteConfig.h"

namespace spotdiff {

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

std::string RescueAttemptPopup::OfferText() const {
    LocaleManager* texts = LocaleManager::Instance();
    const TextFormation tries("###", std::to_string(attemptValue));
    if (isTimerLess3) {
        const TextFormation seconds("@@@", TimeAdditions::AmountText(secondsValue));
        return texts->GetFormattedTextFromID("txtGetMoreTriesLessTime", tries, &seconds);
    }
    if (freeHints <= 0)
        return texts->GetFormattedTextFromID("txtGetMoreTries", tries);
    if (freeHints == 1)
        return texts->GetFormattedTextFromID("txtGetAttemptsTime", tries);
    const TextFormation hints("@@@", std::to_string(freeHints));
    return texts->GetFormattedTextFromID("txtGetAttemptsTimes", tries, &hints);
}

}  // namespace spotdiff
