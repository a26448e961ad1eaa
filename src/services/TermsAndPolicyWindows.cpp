/*
 * Lets the player choose personalised adverts on or off before consent is given. Start shows the
 * record's choice and only then listens to the two toggles. Turning adverts on takes effect at
 * once, while turning them off spawns a confirmation that holds a reference back to this window.
 * The record stays unchanged until the confirmation's Agree, and its OnDisable either closes this
 * window too or puts the toggles back.
 */
#include "services/TermsAndPolicyWindows.h"

#include "engine/GameObject.h"
#include "frame/Ports.h"
#include "frame/windows/ButtonPattern.h"
#include "frame/windows/StackManager.h"
#include "services/ConsentPort.h"
#include "services/ConsentSteps.h"
#include "services/GDPRController.h"
#include "services/PersonalizeOfferWindows.h"

using Quillmoor::Controllers::StackManager;

namespace spotdiff {

namespace {

constexpr ButtonPattern::Options kButton{0.5f, ButtonPattern::Sound::Tap};
// Every action runs this long after its press.
constexpr float kDelay = 0.3f;

}  // namespace

// --- PersonalizeOfferTermsAndPolicy ---

void PersonalizeOfferTermsAndPolicy::Bind(engine::Binder& binder) {
    binder.Element("MainContent/Choices/PersonalizeOn", PersonalizeOn);
    binder.Element("MainContent/Choices/Personalizeoff", Personalizeoff);
    binder.Handler("OnCloseButtonClick", [this] { OnCloseButtonClick(); });
    BindPolicyLinks(*this, binder);
}

void PersonalizeOfferTermsAndPolicy::Start() {
    // The two toggles share a group that keeps one on: turning the chosen one on turns the
    // other off.
    const bool on = GDPRController::UserGDPR_Data().ads_personalized_status;
    // Set without notifying, and before the listeners are added, so that showing the stored choice
    // is not taken for a player's choice.
    if (engine::Toggle* chosen = on ? PersonalizeOn.Get() : Personalizeoff.Get())
        chosen->SetIsOnWithoutNotify(true);
    if (PersonalizeOn)
        onListener_ =
            PersonalizeOn->OnValueChanged().AddListener([this](bool) { OnPersonalizeAccept(); });
    if (Personalizeoff)
        offListener_ =
            Personalizeoff->OnValueChanged().AddListener([this](bool) { OnDeniedPersonalize(); });
}

// The listeners capture this object, so they are removed by the ids kept in Start before it goes
// away.
void PersonalizeOfferTermsAndPolicy::OnDestroy() {
    if (PersonalizeOn)
        PersonalizeOn->OnValueChanged().RemoveListener(onListener_);
    if (Personalizeoff)
        Personalizeoff->OnValueChanged().RemoveListener(offListener_);
}

void PersonalizeOfferTermsAndPolicy::OnPersonalizeAccept() {
    // The listener hears changes both ways. The toggle test drops the change to off, and the
    // record test drops a toggle put back by OnBackFromConfirmation, when the record already says
    // on.
    if (!PersonalizeOn || !PersonalizeOn->IsOn() ||
        GDPRController::UserGDPR_Data().ads_personalized_status)
        return;
    ConsentSteps::SetPersonalized(true);
    ConsentSteps::SaveRecord();
    ConsentSteps::CloseTop();
    Port<ConsentPort>().ApplyPersonalizeStatus();
}

void PersonalizeOfferTermsAndPolicy::OnDeniedPersonalize() {
    if (!Personalizeoff || !Personalizeoff->IsOn() ||
        !GDPRController::UserGDPR_Data().ads_personalized_status)
        return;
    // Nothing is saved here. If there is no window stack or the spawn fails, the record simply
    // stays on.
    StackManager* stack = StackManager::Instance();
    engine::GameObject* window =
        stack != nullptr
            ? stack->SpawnUIScreen("PersonalizeOfferTemsPolicyConfirmation", false, true)
            : nullptr;
    if (window == nullptr)
        return;
    // The confirmation needs this reference to put the toggles back when it is left without
    // agreement.
    if (auto* confirmation = window->GetComponent<TermsAndPolicyConfirmation>())
        confirmation->TermsAndPolicyObj = engine::Ref<PersonalizeOfferTermsAndPolicy>(this);
}

void PersonalizeOfferTermsAndPolicy::OnBackFromConfirmation() {
    // "On" goes first, so the group already has its one lit toggle when "off" is cleared. The
    // record still says on, so OnPersonalizeAccept returns early and neither saves nor closes.
    if (PersonalizeOn)
        PersonalizeOn->SetIsOn(true);
    if (Personalizeoff)
        Personalizeoff->SetIsOn(false);
}

void PersonalizeOfferTermsAndPolicy::OnCloseButtonClick() {
    ButtonPattern::Press(
        *this, "OnClose", [this] { OnClose(); }, kButton, kDelay);
}

void PersonalizeOfferTermsAndPolicy::OnClose() {
    ConsentSteps::CloseTop();
}

// --- TermsAndPolicyConfirmation ---

void TermsAndPolicyConfirmation::Bind(engine::Binder& binder) {
    binder.Handler("OnAgree", [this] { OnAgree(); });
    binder.Handler("OnGoBack", [this] { OnGoBack(); });
}

void TermsAndPolicyConfirmation::OnAgree() {
    ButtonPattern::Press(
        *this, "Agree", [this] { Agree(); }, kButton, kDelay);
}

void TermsAndPolicyConfirmation::OnGoBack() {
    ButtonPattern::Press(
        *this, "GoBack", [this] { GoBack(); }, kButton, kDelay);
}

void TermsAndPolicyConfirmation::Agree() {
    ConsentSteps::SetPersonalized(false);
    ConsentSteps::SaveRecord();
    // Must be set before the close, since OnDisable reads it to tell agreement from leaving.
    OnAgreeClick = true;
    ConsentSteps::CloseTop();
    Port<ConsentPort>().ApplyPersonalizeStatus();
}

void TermsAndPolicyConfirmation::GoBack() {
    ConsentSteps::CloseTop();
}

// Restoring the toggles here rather than in GoBack covers the back key as well, because either way
// out hides the window.
void TermsAndPolicyConfirmation::OnDisable() {
    if (OnAgreeClick)
        ConsentSteps::CloseTop();
    else if (TermsAndPolicyObj)
        TermsAndPolicyObj->OnBackFromConfirmation();
}

}  // namespace spotdiff
