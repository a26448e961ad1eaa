/*
 * Turns button presses into named, delayed actions and carries the player's consent from the
 * window into the stored settings and the shared record. Accept fills the record in memory, saves
 * it, then has the adverts act on it; whether the player is settled decides if the services start
 * here or the offer window follows.
 */
#include "services/NewGdprPopup.h"

#include "frame/Ports.h"
#include "frame/windows/ButtonPattern.h"
#include "frame/windows/InputController.h"
#include "services/ConsentPort.h"
#include "services/ConsentSteps.h"
#include "services/GDPRController.h"
#include "services/PersonalizeOfferWindows.h"

using Quillmoor::Controllers::InputController;

namespace spotdiff {

void NewGdprPopup::Bind(engine::Binder& binder) {
    binder.Object("MainContent/comBtnTerms", comBtnTerms);
    binder.Object("MainContent/btnPrivacyPolicy", btnPrivacyPolicy);
    binder.Object("MainContent/btnTermsOfServices", btnTermsOfServices);
    binder.Handler("OnAcceptButton", [this] { OnAcceptButton(); });
    binder.Handler("OnTermsAndPolicy", [this] { OnTermsAndPolicy(); });
    BindPolicyLinks(*this, binder);
}

void NewGdprPopup::OnEnable() {
    // Each button is checked on its own, so a layout lacking one still sets the others.
    if (comBtnTerms)
        comBtnTerms->SetActive(true);
    if (btnPrivacyPolicy)
        btnPrivacyPolicy->SetActive(false);
    if (btnTermsOfServices)
        btnTermsOfServices->SetActive(false);
}

void NewGdprPopup::OnAcceptButton() {
    ButtonPattern::Press(
        *this, "Accept", [this] { Accept(); }, {kAcceptBlock, ButtonPattern::Sound::Tap},
        kAcceptDelay);
}

void NewGdprPopup::OnTermsAndPolicy() {
    ButtonPattern::Press(
        *this, "TermsAndPolicy", [this] { TermsAndPolicy(); },
        {kTermsBlock, ButtonPattern::Sound::Tap}, kTermsDelay);
}

void NewGdprPopup::Accept() {
    GDPRController::GDPR_Data& record = GDPRController::UserGDPR_Data();
    ConsentSteps::Store(ConsentSteps::kConsentKey, 1);
    ConsentSteps::Store(ConsentSteps::kNewPlayerDifficultyKey, 1);
    record.ConsentReceived = true;
    record.ConsentTimeStamp = GDPRController::GetCurrentTime();
    record.PrivacyPolicyVersion = GDPRController::PrivacyPolicyVersion;
    // An EU player with no advert choice gives false || false, so the offer key becomes 0 and the
    // question follows; outside the EU the first test alone gives true.
    const bool settled = !record.GDPR_user || record.ads_personalized_modified;
    if (settled) {
        ConsentSteps::Store(ConsentSteps::kOfferSetKey, 1);
        // A choice made earlier keeps its own status and time; only the default is stamped here.
        if (!record.ads_personalized_modified) {
            record.ads_personalized_status = true;
            record.ads_personalized_timeStamp = GDPRController::GetCurrentTime();
        }
    } else {
        ConsentSteps::Store(ConsentSteps::kOfferSetKey, 0);
    }
    // The record is saved before the services start, so they start with the stored answers.
    ConsentSteps::SaveRecord();
    Port<ConsentPort>().LoadHouseAdverts();
    Port<ConsentPort>().ApplyPersonalizeStatus();
    if (settled) {
        ConsentSteps::StartServices();
        ConsentSteps::CloseTop();
        InputController::DisableInputForDelay(0.5f);
        ConsentSteps::RebuildLevelIndex();
    } else {
        // This window closes before the next opens; in the other order the top one would be the
        // new window.
        ConsentSteps::CloseTop();
        ConsentSteps::Open("PersonalizeOfferAccept");
    }
}

void NewGdprPopup::TermsAndPolicy() {
    ConsentSteps::Open("PersonalizeOfferTermsAndPolicy");
}

}  // namespace spotdiff
