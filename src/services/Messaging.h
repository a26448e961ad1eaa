#pragma once

#include <string>
#include <utility>

#include "engine/Behaviour.h"
#include "engine/Notice.h"
#include "frame/CurrentInstance.h"

namespace platform {
struct PushMessage;
}

namespace spotdiff {

// A push message's texts, as the push service gives them.
struct NotificationInfo {
    std::string pushToken;
    std::string title;
    std::string message;
    NotificationInfo(std::string token, std::string heading, std::string text)
        : pushToken(std::move(token)), title(std::move(heading)), message(std::move(text)) {}
};

// The push registrar on the service hub's holder. At the hub's readiness it switches automatic
// token registration on, listens to the push service's tokens and messages and subscribes to
// its topic. A token goes into the player record's PushNotificationId (in memory; the record
// carries it at its next save); received messages never change the game. The token is never
// logged.
//
// Main loop only.
class Messaging : public engine::Behaviour, public CurrentInstance<Messaging> {
  public:
    std::string topic = "default";
    bool NotificationManagedFlag = false;

    // The push registration (run by the hub's readiness notice).
    void OnFirebaseInitialized();
    // A token from the push service: into the current record, when there is one.
    void OnTokenReceived(const std::string& token);
    // A received message: no action, whatever it holds.
    void OnMessageReceived(const platform::PushMessage& message);

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    engine::Subscription readiness_;
    bool registered_ = false;
};

}  // namespace spotdiff
