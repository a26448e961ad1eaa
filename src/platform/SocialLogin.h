#pragma once

#include <functional>

#include "engine/CurrentInstance.h"

namespace platform {

// The social network's login client: its start-up and the app-activation report the network
// counts installs and active users by. Logins themselves are not offered here yet.
//
// Main loop only. The most recently constructed client still alive is current on its thread;
// with none, there is no social network on this device and callers skip it.
class SocialLogin {
  public:
    SocialLogin();
    virtual ~SocialLogin();
    SocialLogin(const SocialLogin&) = delete;
    SocialLogin& operator=(const SocialLogin&) = delete;

    static SocialLogin* Current();

    // Whether the client's start-up has succeeded.
    virtual bool IsInitialized() const = 0;
    // Starts the client. `done` runs once, on the main loop (inside this call or in a later
    // frame), when the start-up has ended; IsInitialized then tells whether it succeeded.
    virtual void Init(std::function<void()> done) = 0;
    // Reports to the network that the app is in use.
    virtual void ActivateApp() = 0;
    // Whether a player is logged in (a login the client kept from an earlier launch counts);
    // false while the client is not initialised. A client without logins answers false.
    virtual bool IsLoggedIn() const { return false; }
    // Ends the login; nothing when nobody is logged in.
    virtual void Logout() {}

  private:
    engine::CurrentInstance<SocialLogin> current_{this};
};

// The desktop has no social-network client: the start-up writes one line to the error stream
// and ends at once without initialising; the activation only writes its line. Nobody is ever
// logged in, so there is nothing to log out.
class DesktopSocialLogin : public SocialLogin {
  public:
    bool IsInitialized() const override { return false; }
    void Init(std::function<void()> done) override;
    void ActivateApp() override;
};

}  // namespace platform
