/*
 * Registers and finds the current login client through CurrentInstance, and gives the desktop
 * client's answers, which log a line and do no more.
 */
#include "platform/SocialLogin.h"

#include <iostream>

#include "engine/Log.h"

namespace platform {

SocialLogin::SocialLogin() = default;

SocialLogin::~SocialLogin() = default;

SocialLogin* SocialLogin::Current() {
    return engine::CurrentInstance<SocialLogin>::Get();
}

void DesktopSocialLogin::Init(std::function<void()> done) {
    engine::LogInfo("DesktopSocialLogin")
        << "no social-network client on this device; it stays off";
    // An empty std::function throws when called, so a caller may pass none.
    if (done)
        done();
}

void DesktopSocialLogin::ActivateApp() {
    engine::LogInfo("DesktopSocialLogin")
        << "no social-network client on this device; nothing reported";
}

}  // namespace platform
