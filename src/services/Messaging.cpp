/*
 * Registers for push messages once the service hub reports ready, and copies arriving tokens into
 * the player's record when there is one. The readiness subscription follows enable and disable,
 * while the push listeners stay until destruction, so a token can still arrive on a disabled
 * object.
 */
#include "services/Messaging.h"

#include "platform/PushMessages.h"
#include "profile/UserProfile.h"
#include "profile/UserProfileData.h"
#include "services/FirebaseController.h"

namespace spotdiff {

void Messaging::Awake() {
    ClaimIfFree(this);
}

void Messaging::OnEnable() {
    readiness_ = FirebaseController::OnFirebaseInitializedEvent.Subscribe(
        [this] { OnFirebaseInitialized(); });
}

void Messaging::OnDisable() {
    readiness_.Reset();
}

void Messaging::OnDestroy() {
    readiness_.Reset();
    platform::PushMessages* push = platform::PushMessages::Current();
    // The listeners capture this object, so they must go before it does; an instance that never
    // registered leaves another's listeners in place.
    if (push != nullptr && registered_) {
        push->SetTokenListener({});
        push->SetMessageListener({});
    }
}

void Messaging::OnFirebaseInitialized() {
    platform::PushMessages* push = platform::PushMessages::Current();
    if (push == nullptr)
        return;
    push->SetAutoInitEnabled(true);
    registered_ = true;
    push->SetTokenListener([this](const std::string& token) { OnTokenReceived(token); });
    push->SetMessageListener(
        [this](const platform::PushMessage& message) { OnMessageReceived(message); });
    push->Subscribe(topic);
}

void Messaging::OnTokenReceived(const std::string& token) {
    UserProfile* profile = UserProfile::Instance();
    if (profile == nullptr || !profile->_UserProfileData)
        return;
    profile->_UserProfileData->_PushNotificationId = token;
}

void Messaging::OnMessageReceived(const platform::PushMessage& /*message*/) {}

}  // namespace spotdiff
