/*
 * Runs the windows in which a player changes the personalised-advert choice after consent. Bind
 * ties the layout's handler names to press methods; these hand a named action to
 * ButtonPattern::Press, which runs it 0.3 s later. The actions work through ConsentSteps, which
 * holds the record and opens and closes windows, and the two that change the choice save and send
 * it first, close the window, then apply it to the adverts. Turning adverts off takes a second
 * window, whose hiding also closes the one beneath.
 */
#include "services/PersonalizeOfferWindows.h"

#include "engine/Engine.h"
#include "engine/SettingsStore.h"
#include "frame/Ports.h"
#include "frame/windows/ButtonPattern.h"
#include "services/ConsentPort.h"
#include "services/ConsentSteps.h"
#include "services/GDPRController.h"

namespace spotdiff {

namespace {

// The 0.5 s input block outlasts the 0.3 s action delay by 0.2 s, so a second press cannot come in
// before the action has run.
constexpr ButtonPattern::Options kButton{0.5f, ButtonPattern::Sound::Tap};
// Every action runs this long after its press.
constexpr float kDelay = 0.3f;
constexpr ButtonPattern::Options kLink{0.3f, ButtonPattern::Sound::Tap};
// PersonalizeOfferOff's close button closes no input.
constexpr ButtonPattern::Options kUnblocked{0.0f, ButtonPattern::Sound::Tap};

// Saves a choice made after consent, sends it to the cloud and applies it to the adverts.
void SaveAndSend(bool allowed) {
    // The record has to change before it is saved and sent, or the old choice would be stored.
    ConsentSteps::SetPersonalized(allowed);
    ConsentSteps::SaveRecord();
    Port<ConsentPort>().SendPersonalizeData();
}

}  // namespace

void BindPolicyLinks(engine::Behaviour& owner, engine::Binder& binder) {
    // The handlers keep this pointer and run long after the call returns, so the owner must live
    // as long as its bindings.
    engine::Behaviour* self = &owner;
    binder.Handler("onPrivacyPolicyClicked", [self] {
        // The flag picks the page: false is the privacy policy, true (in the handler below) the
        // terms.
        ButtonPattern::Press(
            *self, "OpenURL", [] { ConsentSteps::OpenPolicyPage(false); }, kLink, kDelay);
    });
    binder.Handler("onTermsPolicyClicked", [self] {
        ButtonPattern::Press(
            *self, "OpenTermsOfURL", [] { ConsentSteps::OpenPolicyPage(true); }, kLink, kDelay);
    });
}

// --- PersonalizeOfferOffConfirmation ---

void PersonalizeOfferOffConfirmation::Bind(engine::Binder& binder) {
    binder.Handler("OnAgree", [this] { OnAgree(); });
    binder.Handler("OnGoBack", [this] { OnGoBack(); });
}

void PersonalizeOfferOffConfirmation::OnAgree() {
    ButtonPattern::Press(
        *this, "Agree", [this] { Agree(); }, kButton, kDelay);
}

void PersonalizeOfferOffConfirmation::OnGoBack() {
    ButtonPattern::Press(
        *this, "GoBack", [this] { GoBack(); }, kButton, kDelay);
}

void PersonalizeOfferOffConfirmation::Agree() {
    // Cleared before the close, because OnDisable reads it when the window hides; still true, it
    // would leave the window beneath open.
    IsGoback = false;
    SaveAndSend(false);
    ConsentSteps::CloseTop();
    Port<ConsentPort>().ApplyPersonalizeStatus();
}

void PersonalizeOfferOffConfirmation::GoBack() {
    ConsentSteps::CloseTop();
}

void PersonalizeOfferOffConfirmation::OnDisable() {
    // The window beneath closes through the rule after this one (a close asked for while the
    // rule runs waits for it).
    if (!IsGoback)
        ConsentSteps::CloseTop();
}

// --- PersonalizeOfferOff ---

void PersonalizeOfferOff::Bind(engine::Binder& binder) {
    binder.Handler("OnOffButtonClick", [this] { OnOffButtonClick(); });
    binder.Handler("OnCloseButonClick", [this] { OnCloseButonClick(); });
    BindPolicyLinks(*this, binder);
}

void PersonalizeOfferOff::OnOffButtonClick() {
    ButtonPattern::Press(
        *this, "OnOffClick", [this] { OnOffClick(); }, kButton, kDelay);
}

void PersonalizeOfferOff::OnCloseButonClick() {
    ButtonPattern::Press(
        *this, "onClick", [this] { onClick(); }, kUnblocked, kDelay);
}

void PersonalizeOfferOff::OnOffClick() {
    // The name is spelled as the window is registered, not as the class is. This window stays open
    // below, so that an agreement there can close it.
    ConsentSteps::Open("PersonalizeOfferOffConfiration");
}

void PersonalizeOfferOff::onClick() {
    ConsentSteps::CloseTop();
}

// --- PersonalizeOfferOn ---

void PersonalizeOfferOn::Bind(engine::Binder& binder) {
    binder.Handler("OnPersonalizeOn", [this] { OnPersonalizeOn(); });
    binder.Handler("OnCloseButton", [this] { OnCloseButton(); });
    BindPolicyLinks(*this, binder);
}

void PersonalizeOfferOn::OnPersonalizeOn() {
    ButtonPattern::Press(
        *this, "PersonalizeOn", [this] { PersonalizeOn(); }, kButton, kDelay);
}

void PersonalizeOfferOn::OnCloseButton() {
    ButtonPattern::Press(
        *this, "OnClose", [this] { OnClose(); }, kButton, kDelay);
}

void PersonalizeOfferOn::PersonalizeOn() {
    // Turning on needs no confirmation, so a single close is enough here.
    SaveAndSend(true);
    ConsentSteps::CloseTop();
    Port<ConsentPort>().ApplyPersonalizeStatus();
}

void PersonalizeOfferOn::OnClose() {
    ConsentSteps::CloseTop();
}

// --- PersonalizeLegal ---

void PersonalizeLegal::Bind(engine::Binder& binder) {
    binder.Handler("OnDataRequestButtonPress", [this] { OnDataRequestButtonPress(); });
    binder.Handler("OnCloseButtonClick", [this] { OnCloseButtonClick(); });
    BindPolicyLinks(*this, binder);
}

void PersonalizeLegal::OnDataRequestButtonPress() {
    ButtonPattern::Press(
        *this, "DataRequest", [this] { DataRequest(); }, kButton, kDelay);
}

void PersonalizeLegal::OnCloseButtonClick() {
    ButtonPattern::Press(
        *this, "OnClose", [this] { OnClose(); }, kButton, kDelay);
}

void PersonalizeLegal::DataRequest() {
    engine::Engine* engine = engine::Engine::Current();
    // Only the presence of the key counts, not its value. Without an engine nothing is taken as
    // pending and the request window opens.
    const bool pending =
        engine != nullptr && engine->Settings().HasKey(GDPRController::kEraseEndKey);
    // Closing comes first: after Open the top window would be the new one, and the close would
    // take that instead.
    ConsentSteps::CloseTop();
    ConsentSteps::Open(pending ? "PersonalizeDataDeleteInfo" : "PersonalizeDataDeleteRequest");
}

void PersonalizeLegal::OnClose() {
    ConsentSteps::CloseTop();
}

}  // namespace spotdiff
