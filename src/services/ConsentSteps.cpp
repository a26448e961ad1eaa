/*
 * Lets the consent windows change the shared consent record, store settings and drive the window
 * stack. A choice takes two steps: SetPersonalized alters the record in memory, then SaveRecord
 * writes it to the settings store. Store, StartServices, CloseTop and Open do nothing while the
 * object they act on is absent.
 */
#include "services/ConsentSteps.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "frame/ChapterScreenPort.h"
#include "frame/Ports.h"
#include "frame/SDKInitializer.h"
#include "frame/windows/StackManager.h"
#include "platform/UrlOpener.h"
#include "services/GDPRController.h"

using Quillmoor::Controllers::StackManager;

namespace spotdiff::ConsentSteps {

void Store(const char* key, int value) {
    if (engine::Engine* engine = engine::Engine::Current())
        engine->Settings().SetInt(key, value);
}

// Changes memory only; a choice not followed by SaveRecord is gone when the game ends.
void SetPersonalized(bool allowed) {
    GDPRController::GDPR_Data& record = GDPRController::UserGDPR_Data();
    record.ads_personalized_status = allowed;
    record.ads_personalized_modified = true;
    record.ads_personalized_timeStamp = GDPRController::GetCurrentTime();
}

void SaveRecord() {
    GDPRController::SetGDPR_Data();
}

void StartServices() {
    if (SDKInitializer* gate = SDKInitializer::Existing())
        gate->InitializeSDKs(1);
}

void CloseTop() {
    if (StackManager* stack = StackManager::Instance())
        stack->OnBackButtonPressed(true);
}

void Open(const std::string& window) {
    if (StackManager* stack = StackManager::Instance())
        stack->SpawnUIScreen(window, false, true);
}

void RebuildLevelIndex() {
    Port<ChapterScreenPort>().RebuildLevelIndex();
}

// Both texts live on one page and only the fragment differs: terms = true ends in
// "privacypolicy.html#terms/".
std::string PolicyPage(bool terms) {
    std::string site = kDefaultPolicySite;
    if (engine::Engine* engine = engine::Engine::Current())
        site = engine->Settings().GetString(kPolicySiteKey, kDefaultPolicySite);
    // The empty test comes first because back() is undefined on an empty string.
    if (site.empty() || site.back() != '/')
        site += '/';
    return site + "privacypolicy.html" + (terms ? "#terms/" : "#privacy/");
}

bool OpenPolicyPage(bool terms) {
    platform::UrlOpener* opener = platform::UrlOpener::Current();
    if (opener == nullptr || !opener->Open(PolicyPage(terms))) {
        engine::LogWarning("Consent") << "the policy page could not be opened";
        return false;
    }
    return true;
}

}  // namespace spotdiff::ConsentSteps
