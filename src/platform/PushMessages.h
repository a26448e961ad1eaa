#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/CurrentInstance.h"

namespace platform {

// One received push message: its title and body and its data pairs (any of them may be
// empty).
struct PushMessage {
    std::string title;
    std::string body;
    std::map<std::string, std::string> data;
};

// The push-message service: a device token for this installation, topics and received
// messages. The token is a personal value: implementations never log it.
//
// Main loop only: tokens and messages reach the listeners on the main loop. The most recently
// constructed service still alive is current on its thread; without one there are no push
// messages on this device.
class PushMessages {
  public:
    using TokenListener = std::function<void(const std::string& token)>;
    using MessageListener = std::function<void(const PushMessage& message)>;

    PushMessages();
    virtual ~PushMessages();
    PushMessages(const PushMessages&) = delete;
    PushMessages& operator=(const PushMessages&) = delete;

    static PushMessages* Current();

    // Whether the service registers for a token by itself once it is asked to listen.
    virtual void SetAutoInitEnabled(bool enabled) = 0;
    // The listeners, replacing earlier ones; an empty function leaves.
    virtual void SetTokenListener(TokenListener listener) = 0;
    virtual void SetMessageListener(MessageListener listener) = 0;
    virtual void Subscribe(std::string_view topic) = 0;

  private:
    engine::CurrentInstance<PushMessages> current_{this};
};

// This machine's stand-in: hands out a random token (32 hexadecimal digits, kept for the
// service's life) to the token listener as soon as automatic registration is on and a token
// listener is set, records subscribed topics and lets a caller (a test, a script) inject a
// message or a refreshed token.
class LocalPushMessages : public PushMessages {
  public:
    void SetAutoInitEnabled(bool enabled) override;
    void SetTokenListener(TokenListener listener) override;
    void SetMessageListener(MessageListener listener) override;
    void Subscribe(std::string_view topic) override;

    // Delivers to the current listener (nothing without one).
    void InjectMessage(const PushMessage& message);
    void InjectToken(const std::string& token);

    const std::vector<std::string>& Topics() const { return topics_; }
    bool AutoInitEnabled() const { return autoInit_; }
    const std::string& Token() const { return token_; }

  private:
    void HandOutToken();

    bool autoInit_ = false;
    std::string token_;
    TokenListener tokenListener_;
    MessageListener messageListener_;
    std::vector<std::string> topics_;
};

}  // namespace platform
