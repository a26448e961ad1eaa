#pragma once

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

  protected:
    void Awake() override;

  private:
    bool initPending_ = false;
};

}  // namespace spotdiff
