#include "frame/SDKInitializer.h"

#include "ads/AdMobController.h"
#include "cloud/AWSManager.h"
#include "cloud/IpAddressManager.h"
#include "engine/Engine.h"
#include "engine/SettingsStore.h"
#include "services/FacebookManager.h"
#include "services/FirebaseController.h"
#include "services/InAppUpdateController.h"

void SDKInitializer::OnEnable() {
    ipAddressFetched_ =
        IpAddressManager::OnIpAddressFetched.Subscribe([this] { OnIpAddressFetched(); });
}

void SDKInitializer::Start() {
    StartCoroutine("FirstRequest", FirstRequest());
}

void SDKInitializer::OnDisable() {
    ipAddressFetched_.Reset();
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
    return settings.GetInt(kConsentKey, 0) == 1 && settings.GetInt(kPersonalizeOfferKey, -1) == 1;
}

void SDKInitializer::InitializeSDKs(int /*flag*/) {
    if (isSDkInitializeCalled || !HasConsent())
        return;
    InitializeAllPlugins();
}

void SDKInitializer::InitializeAllPlugins() {
    isSDkInitializeCalled = true;
    StartCoroutine("InAppUpdateFlowInit", InAppUpdateFlowInit(0.0));
    Invoke("InitFacebook", kFacebookDelay, [this] { InitFacebook(); });
    Invoke("InitAWS", kAwsDelay, [this] { InitAWS(); });
    Invoke("InitFirebase", kFirebaseDelay, [this] { InitFirebase(); });
    Invoke("InitAdmob", kAdmobDelay, [this] { InitAdmob(); });
}

engine::Routine SDKInitializer::InAppUpdateFlowInit(double delay) {
    co_await engine::WaitForSeconds(delay);
    if (InAppUpdateController* controller = InAppUpdateController::Instance())
        controller->StartInAppUpdateFlow();
}

void SDKInitializer::InitFacebook() {
    if (FacebookManager* manager = FacebookManager::Instance())
        manager->InitFacebook();
}

void SDKInitializer::InitAWS() {
    if (AWSManager* manager = AWSManager::Instance())
        manager->callInitOfAwsData();
}

void SDKInitializer::InitFirebase() {
    if (FirebaseController* hub = FirebaseController::Existing())
        hub->InitializeFirebase();
}

void SDKInitializer::InitAdmob() {
    if (AdMobController* controller = AdMobController::Instance())
        controller->Init();
}
