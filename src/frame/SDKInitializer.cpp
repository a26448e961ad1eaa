/*
 * Holds back the outside services until consent is stored, then starts them in stages through
 * ServicesPort. The timed first request and the address notice both lead to InitializeSDKs, which
 * lets one request through to InitializeAllPlugins.
 */
#include "frame/SDKInitializer.h"

#include "engine/Engine.h"
#include "engine/SettingsStore.h"
#include "frame/Ports.h"
#include "frame/ServicesPort.h"

namespace spotdiff {

SDKInitializer::SDKInitializer() {
    ListenWhileEnabled([this] {
        return Port<ServicesPort>().JoinAddressFetched([this] { OnIpAddressFetched(); });
    });
}

void SDKInitializer::Start() {
    StartCoroutine("FirstRequest", FirstRequest());
}

engine::Routine SDKInitializer::FirstRequest() {
    co_await engine::WaitForSeconds(kFirstRequestDelay);
    InitializeSDKs(0);
}

void SDKInitializer::OnIpAddressFetched() {
    InitializeSDKs(0);
}

bool SDKInitializer::HasConsent() {
    engine::Engine* running = engine::Engine::Current();
    if (running == nullptr)
        return false;
    const engine::SettingsStore& settings = running->Settings();
    // The defaults 0 and -1 both differ from 1, so an answer that was never stored counts as no
    // consent.
    return settings.GetInt(kConsentKey, 0) == 1 && settings.GetInt(kPersonalizeOfferKey, -1) == 1;
}

void SDKInitializer::InitializeSDKs(int /*flag*/) {
    // A request refused for lack of consent leaves the flag clear, so a later one can still
    // succeed.
    if (isSDkInitializeCalled || !HasConsent())
        return;
    InitializeAllPlugins();
}

void SDKInitializer::InitializeAllPlugins() {
    // Set before anything is scheduled, so a further request during the delays cannot schedule the
    // services twice.
    isSDkInitializeCalled = true;
    StartCoroutine("InAppUpdateFlowInit", InAppUpdateFlowInit(0.0));
    Invoke("InitFacebook", kFacebookDelay, [this] { InitFacebook(); });
    Invoke("InitAWS", kAwsDelay, [this] { InitAWS(); });
    Invoke("InitFirebase", kFirebaseDelay, [this] { InitFirebase(); });
    Invoke("InitAdmob", kAdmobDelay, [this] { InitAdmob(); });
}

engine::Routine SDKInitializer::InAppUpdateFlowInit(double delay) {
    co_await engine::WaitForSeconds(delay);
    Port<ServicesPort>().StartInAppUpdateFlow();
}

void SDKInitializer::InitFacebook() {
    Port<ServicesPort>().InitFacebook();
}

void SDKInitializer::InitAWS() {
    Port<ServicesPort>().InitAws();
}

void SDKInitializer::InitFirebase() {
    Port<ServicesPort>().InitFirebase();
}

void SDKInitializer::InitAdmob() {
    Port<ServicesPort>().InitAdmob();
}

}  // namespace spotdiff
