/*
 * Keeps the listeners, topics and token of a local push service in memory. Both setters that can
 * complete the registration end in HandOutToken, so they may be called in either order.
 */
#include "platform/PushMessages.h"

#include <random>
#include <utility>

namespace platform {

PushMessages::PushMessages() = default;

PushMessages::~PushMessages() = default;

PushMessages* PushMessages::Current() {
    return engine::CurrentInstance<PushMessages>::Get();
}

void LocalPushMessages::SetAutoInitEnabled(bool enabled) {
    autoInit_ = enabled;
    HandOutToken();
}

void LocalPushMessages::SetTokenListener(TokenListener listener) {
    tokenListener_ = std::move(listener);
    HandOutToken();
}

void LocalPushMessages::SetMessageListener(MessageListener listener) {
    messageListener_ = std::move(listener);
}

void LocalPushMessages::Subscribe(std::string_view topic) {
    // A topic subscribed twice is recorded twice.
    topics_.emplace_back(topic);
}

void LocalPushMessages::InjectMessage(const PushMessage& message) {
    if (messageListener_)
        messageListener_(message);
}

void LocalPushMessages::InjectToken(const std::string& token) {
    // Stored before the listener is looked at, so a listener set later still receives this token.
    token_ = token;
    if (tokenListener_)
        tokenListener_(token_);
}

void LocalPushMessages::HandOutToken() {
    if (!autoInit_ || !tokenListener_)
        return;
    // Drawn once; later calls hand out the same token again.
    if (token_.empty()) {
        static constexpr char kDigits[] = "0123456789abcdef";
        std::random_device device;
        std::uniform_int_distribution<int> pick(0, 15);
        for (int i = 0; i < 32; ++i)
            token_ += kDigits[pick(device)];
    }
    tokenListener_(token_);
}

}  // namespace platform
