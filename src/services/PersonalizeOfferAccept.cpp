/*
 * Puts the personalised-offer question and completes the consent flow when its window is disabled.
 * Both answers set IfUserInput; Accept also saves the choice and closes the window, while Thanks
 * passes on to a further one. OnDisable reads the flag to decide whether the services may start.
 */
#include "services/PersonalizeOfferAccept.h"

#include <string>

#include "frame/localisation/LocaleManager.h"
#include "frame/windows/ButtonPattern.h"
#include "frame/windows/InputController.h"
#include "services/ConsentSteps.h"

using Quillmoor::Controllers::InputController;

namespace spotdiff {

void PersonalizeOfferAccept::Bind(engine::Binder& binder) {
    binder.Element("MainContent/Description", Description);
    binder.Handler("OnAccept", [this] { OnAccept(); });
    binder.Handler("OnThanks", [this] { OnThanks(); });
}

void PersonalizeOfferAccept::Start() {
    const LocaleManager* locale = LocaleManager::Existing();
    if (!Description || locale == nullptr)
        return;
    std::string text;
    for (const char* id : {"txtRewardsAdsDesc_1", "txtRewardsAdsDesc_2", "txtRewardsAdsDesc_3",
                           "txtRewardsAdsDesc_4"}) {
        // The break goes in front of a text, so none trails at the end; texts "a", "", "b" give
        // "a", an empty line, then "b".
        if (!text.empty())
            text += '\n';
        text += locale->GetTextFromID(id);
    }
    Description->SetText(text);
}

void PersonalizeOfferAccept::OnAccept() {
    ButtonPattern::Press(
        *this, "Accept", [this] { Accept(); }, {kBlock, ButtonPattern::Sound::Tap}, kDelay);
}

void PersonalizeOfferAccept::OnThanks() {
    ButtonPattern::Press(
        *this, "Thanks", [this] { Thanks(); }, {kBlock, ButtonPattern::Sound::Tap}, kDelay);
}

void PersonalizeOfferAccept::Accept() {
    // The flag and the saved record must both be in place before the window closes, because
    // OnDisable acts on the flag and starts the services.
    IfUserInput = true;
    ConsentSteps::SetPersonalized(true);
    ConsentSteps::SaveRecord();
    ConsentSteps::CloseTop();
}

void PersonalizeOfferAccept::Thanks() {
    IfUserInput = true;
    ConsentSteps::Open("PersonalizeOfferOffConfiration");
}

void PersonalizeOfferAccept::OnDisable() {
    // A window disabled without an answer leaves the offer key as it was and starts nothing.
    if (IfUserInput) {
        ConsentSteps::Store(ConsentSteps::kOfferSetKey, 1);
        ConsentSteps::StartServices();
        InputController::DisableInputForDelay(0.5f);
    }
    // The content manager lives above the services: the chapter side rebuilds the index
    // without reading the progress file again, while the content manager exists.
    ConsentSteps::RebuildLevelIndex();
}

}  // namespace spotdiff
