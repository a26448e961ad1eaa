#include "platform/SocialLogin.h"

#include <iostream>

namespace engine {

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
    std::cerr << "social login: no social-network client on this device; it stays off\n";
    if (done)
        done();
}

void DesktopSocialLogin::ActivateApp() {
    std::cerr << "social login: no social-network client on this device; nothing reported\n";
}

}  // namespace engine
