#include "platform/SocialLogin.h"

#include <iostream>

#include "engine/Log.h"

namespace platform {

namespace {

thread_local SocialLogin* current = nullptr;

}  // namespace

SocialLogin::SocialLogin() : previous_(current) {
    current = this;
}

SocialLogin::~SocialLogin() {
    if (current == this)
        current = previous_;
}

SocialLogin* SocialLogin::Current() {
    return current;
}

void DesktopSocialLogin::Init(std::function<void()> done) {
    engine::LogInfo("DesktopSocialLogin")
        << "social login: no social-network client on this device; it stays off";
    if (done)
        done();
}

void DesktopSocialLogin::ActivateApp() {
    engine::LogInfo("DesktopSocialLogin")
        << "social login: no social-network client on this device; nothing reported";
}

}  // namespace platform
