/*
 * Starts the platform's social login client and reports logouts to listeners. InitFacebook either
 * finds the client started or waits for its answer, and both ways end in InitCallback. Logout
 * raises OnLoginResponse, which GDPRController listens to.
 */
#include "services/FacebookManager.h"

#include <iostream>
#include <string_view>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "platform/SocialLogin.h"

namespace spotdiff {

namespace {

void Log(std::string_view message) {
    engine::LogWarning("FacebookManager") << message;
}

}  // namespace

void FacebookManager::Awake() {
    Singleton<FacebookManager>::Awake();
    if (Existing() == this)
        engine::Object::DontDestroyOnLoad(gameObject());
}

void FacebookManager::InitFacebook() {
    platform::SocialLogin* client = platform::SocialLogin::Current();
    if (client == nullptr) {
        // Nothing failed: a device without the client skips it.
        engine::LogInfo("FacebookManager") << "no social-network client on this device";
        return;
    }
    if (client->IsInitialized()) {
        InitCallback();
        return;
    }
    if (initPending_)
        return;
    // Set before Init, so a client that answers inside the call leaves it false; set afterwards,
    // it would stay true and block later attempts.
    initPending_ = true;
    // The client may finish after this controller is gone.
    engine::Ref<FacebookManager> self(this);
    client->Init([self] {
        if (!self)
            return;
        // Cleared whatever the outcome, so InitFacebook can try again after a failed start.
        self->initPending_ = false;
        self->InitCallback();
    });
}

void FacebookManager::InitCallback() {
    platform::SocialLogin* client = platform::SocialLogin::Current();
    if (client == nullptr || !client->IsInitialized()) {
        Log("the social-network client did not start");
        return;
    }
    client->ActivateApp();
}

bool FacebookManager::IsUserLoggedIn() const {
    const platform::SocialLogin* client = platform::SocialLogin::Current();
    return client != nullptr && client->IsInitialized() && client->IsLoggedIn();
}

void FacebookManager::Logout() {
    // This test also proves that Current() is not null for the call below.
    if (!IsUserLoggedIn())
        return;
    platform::SocialLogin::Current()->Logout();
    OnLoginResponse.Raise(false);
}

}  // namespace spotdiff
