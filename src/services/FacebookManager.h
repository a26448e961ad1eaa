#pragma once

#include "engine/Notice.h"
#include "frame/Singleton.h"

namespace spotdiff {

// The game's side of the social-network login client: its start-up and the app-activation
// report. The client is the platform's current platform::SocialLogin, looked up at each use;
// without one (the desktop) every call writes one line and does nothing else.
//
// One per run; it survives scene loads. Main loop only.
class FacebookManager : public Singleton<FacebookManager> {
  public:
    // Starts the client, or, when it is already started, runs InitCallback at once. A start-up
    // still running is not asked for a second time.
    void InitFacebook();

    // The end of the client's start-up: a started client is told that the app is in use; a
    // client that failed to start is reported and left off.
    void InitCallback();

    // Whether the client reports a logged-in player (false without a started client).
    bool IsUserLoggedIn() const;
    // Ends the social login: while a player is logged in, the client logs out and
    // OnLoginResponse is raised with false; otherwise nothing happens.
    void Logout();

    // Raised with whether a social login is active after a login, a profile refresh or a
    // logout; its listeners join while they are active.
    static inline engine::Notice<bool> OnLoginResponse;

  protected:
    void Awake() override;

  private:
    bool initPending_ = false;
};

}  // namespace spotdiff
